// Composition costs on the headless OpenGL path (SDL offscreen driver, Mesa's software GL):
//   EmptyStage     clear and present an empty stage: the floor of a frame
//   BareBlits      SDL_RenderCopy over the very textures of the busy screen: the compositor floor
//   ComposeBusy    the busy screen composed from its display tree, one clip moved per frame
//   ComposeStill   the busy screen with nothing changing
// Every frame reads a pixel back, so the GL work is finished inside the timing.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "ComposeHarness.h"
#include "backend/video/HeadlessHost.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"

namespace {

using Prim = rt::VectorPrimitive;

// The picture depends on i alone, so equal numbers give equal drawings. Multiples of 3 are
// ellipses and the others rectangles, while odd numbers take a linear fill and even ones a radial
// one. The casts wrap modulo 256: for i = 19 red is 40 + 247 = 287, stored as 31, and green is 200
// - 133 = 67.
std::shared_ptr<const rt::VectorArt> artNumber(int i) {
  std::vector<Prim> items;
  rt::Color c{static_cast<uint8_t>(40 + 13 * i), static_cast<uint8_t>(200 - 7 * i), static_cast<uint8_t>(90 + 11 * i), 255};
  Prim body;
  body.kind = i % 3 == 0 ? Prim::Kind::Ellipse : Prim::Kind::Rect;
  body.box = {0, 0, 160, 120};
  body.cornerRadius = 24;
  body.fill.kind = i % 2 ? rt::Paint::Kind::Linear : rt::Paint::Kind::Radial;
  body.fill.x0 = 80;
  body.fill.y0 = 60;
  body.fill.x1 = 160;
  body.fill.y1 = 120;
  body.fill.radius = 90;
  body.fill.stops = {{0, {255, 255, 255, 255}}, {1, c}};
  body.stroke = rt::Paint::solid({30, 30, 60, 255});
  body.strokeWidth = 4;
  items.push_back(body);
  Prim bubble;
  bubble.kind = Prim::Kind::Path;
  bubble.fill = rt::Paint::solid({255, 255, 255, 180});
  bubble.path = {{rt::PathCommand::Op::MoveTo, {40, 30}},
                 {rt::PathCommand::Op::CubicTo, {70, 0, 110, 0, 120, 40}},
                 {rt::PathCommand::Op::QuadTo, {90, 70, 40, 30}},
                 {rt::PathCommand::Op::Close}};
  items.push_back(bubble);
  return std::make_shared<const rt::VectorArt>(std::move(items));
}

// 60 clips (20 drawings, faded and scaled) over a full-stage background, and ten text fields.
struct BusyScreen {
  // Members are destroyed in reverse order, so the host goes before the metrics and the runtime it
  // was built on. Keep this order.
  rt::Runtime runtime{{}, {}};
  std::unique_ptr<backend::PangoTextMetrics> metrics;
  std::unique_ptr<backend::HeadlessHost> host;
  std::vector<rt::ClipPtr> clips;

  BusyScreen() {
    // Must precede the host: SDL reads the variable when its video subsystem starts. The 1
    // replaces a value already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    metrics = std::make_unique<backend::PangoTextMetrics>();
    // One pointer shared by all text fields; this screen keeps ownership, so the pointer must be
    // changed before the screen dies if fields are still to be used.
    rt::TextField::setMetrics(metrics.get());
    host = std::make_unique<backend::HeadlessHost>(runtime, *metrics);
    rt::Stage& stage = runtime.stage();
    auto bg = std::make_shared<rt::Clip>();
    bg->addChild(std::make_shared<rt::Shape>(rt::VectorArt::filledRect({0, 0, 1280, 768}, {250, 240, 220, 255})));
    stage.addChild(bg);
    // The background takes index 0, which lets ComposeBusy leave it still by counting from 1.
    clips.push_back(bg);
    for (int i = 1; i < 60; ++i) {
      auto c = std::make_shared<rt::Clip>();
      c->addChild(std::make_shared<rt::Shape>(artNumber(i % 20)));
      // The remainders scatter the clips: i = 23 gives x = 2231 % 1120 = 1111, and at its scale of
      // 1.3 the 160-wide body runs past the right edge at 1280. Alpha stays between 0.55 and 0.95,
      // so each of these clips is blended.
      c->setX((i * 97) % 1120);
      c->setY((i * 53) % 640);
      double s = 0.6 + 0.1 * (i % 8);
      c->setScaleX(s);
      c->setScaleY(s);
      c->setAlpha(0.55 + 0.05 * (i % 9));
      stage.addChild(c);
      clips.push_back(c);
    }
    static const char* kTexts[] = {"Play",    "Clean the puppy", "العب الآن", "เล่นเลย",  "खेलें",
                                   "あそぶ", "开始游戏",        "놀자!",      "Level 3", "More games"};
    for (int i = 0; i < 10; ++i) {
      auto t = std::make_shared<rt::TextField>();
      rt::TextFormat f;
      f.size = 28;
      f.bold = i % 2 == 0;
      f.align = rt::TextAlign::Center;
      t->setTextFormat(f);
      t->setWidth(240);
      t->setHeight(50);
      // The indices follow the order of kTexts; reordering the texts means changing this chain
      // too.
      t->setLang(i == 2 ? "ar" : i == 3 ? "th" : i == 4 ? "hi" : i == 5 ? "ja" : i == 6 ? "zh" : i == 7 ? "ko" : "en");
      t->setText(kTexts[i]);
      // Two rows of five: i = 7 lands at x = 40 + 2 * 250 = 540, y = 680.
      t->setX(40 + (i % 5) * 250);
      t->setY(i < 5 ? 40 : 680);
      stage.addChild(t);
    }
  }

  SDL_Renderer* sdl() { return host->window().sdlRenderer(); }
  bool composeAndPresent() { return benchharness::composeAndPresent(*host, runtime.stage()); }
};

// Built on the first call and then shared, so clips moved by one benchmark stay moved for the
// next.
BusyScreen& screen() {
  static BusyScreen s;
  return s;
}

double peakRssMb() {
  // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process, including benchmarks
  // run earlier.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

void EmptyStage(benchmark::State& state) {
  BusyScreen& s = screen();
  for (auto _ : state) {
    SDL_SetRenderDrawColor(s.sdl(), 255, 255, 255, 255);
    SDL_RenderClear(s.sdl());
    SDL_RenderPresent(s.sdl());
    benchharness::readPixel(s.sdl());
  }
}

void BareBlits(benchmark::State& state) {
  BusyScreen& s = screen();
  benchharness::runBareBlits(state, *s.host, s.runtime.stage());
}

void ComposeBusy(benchmark::State& state) {
  BusyScreen& s = screen();
  rt::DisplayObject::invalidateDisplay();
  s.composeAndPresent();  // warm: every texture exists
  auto before = s.host->renderer().cache().stats();
  int i = 0;
  for (auto _ : state) {
    // Cycles through clips 1 to 59. As 59 is odd, a clip's next turn has the opposite sign: clip 1
    // goes left at i = 0 and right at i = 59, so positions don't drift.
    s.clips[1 + i % 59]->setX(s.clips[1 + i % 59]->x() + (i % 2 ? 1 : -1));
    ++i;
    if (!s.composeAndPresent()) state.SkipWithError("a changed frame was not composed");
  }
  auto after = s.host->renderer().cache().stats();
  // A total over the whole run, not per frame; the warm-up frame is left out because `before` was
  // taken after it.
  state.counters["rasterised"] =
      static_cast<double>(after.artRasterizations + after.textRasterizations - before.artRasterizations -
                          before.textRasterizations);
  state.counters["blits"] = static_cast<double>(s.host->renderer().lastDrawCount());
}

void ComposeStill(benchmark::State& state) {
  BusyScreen& s = screen();
  // Composing once here uses up changes left by earlier benchmarks, so the timed calls find
  // nothing to draw. They still read a pixel back, but don't present.
  rt::DisplayObject::invalidateDisplay();
  s.composeAndPresent();
  for (auto _ : state)
    if (s.composeAndPresent()) state.SkipWithError("an unchanged frame was composed");
  state.counters["peak_rss_MB"] = peakRssMb();
}

// From nothing to the first presented frame of the busy screen: fonts, window, GL context,
// every rasterisation and upload.
void StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    {
      BusyScreen fresh;
      fresh.composeAndPresent();
      // Taken before `fresh` is destroyed, so teardown isn't counted.
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      // The constructor of `fresh` pointed the text fields at its own metrics. They go back to the
      // shared screen's while `fresh` still lives, or the pointer would dangle after this block.
      rt::TextField::setMetrics(screen().metrics.get());
    }
  }
}

BENCHMARK(EmptyStage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareBlits)->Unit(benchmark::kMicrosecond);
BENCHMARK(ComposeBusy)->Unit(benchmark::kMicrosecond);
BENCHMARK(ComposeStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
