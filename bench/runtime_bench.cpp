// Runtime costs without any rendering: one display frame over large trees, pointer dispatch
// through a deep tree, and reading the game's art (a start-up step).
#include <benchmark/benchmark.h>

#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "runtime/anim/Tween.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace {

using namespace rt;

// Builds display trees in memory and times two operations on them: advancing the runtime by one
// frame, and sending a mouse move to nested clips. For the frame benchmark, buildTree must run
// before startTweens, which finds its targets through the stage's first child. Setup stays outside
// the timed loops, so only advanceFrames and pointerMove are measured.
std::shared_ptr<const Timeline> playingTimeline() {
  auto t = std::make_shared<Timeline>();
  t->className = "Blink";
  t->totalFrames = 10;
  return t;
}

// `count` clips in groups of 50, one in ten with a playing 10-frame timeline, each with art.
void buildTree(Runtime& runtime, int count) {
  auto art = VectorArt::filledRect({0, 0, 20, 20}, {200, 100, 50, 255});
  auto blink = playingTimeline();
  auto root = std::make_shared<Clip>();
  runtime.stage().addChild(root);
  ClipPtr group;
  for (int i = 0; i < count; ++i) {
    if (i % 50 == 0) {
      group = std::make_shared<Clip>();
      root->addChild(group);
    }
    auto clip = i % 10 == 0 ? std::make_shared<Clip>(blink) : std::make_shared<Clip>();
    // Wraps after 1280 clips: i = 1300 lands at x 20, y 20.
    clip->setX(i % 1280);
    clip->setY((i / 1280) * 20);
    clip->addChild(std::make_shared<Shape>(art));
    group->addChild(clip);
    clip->initialize();
  }
}

void startTweens(Runtime& runtime, int count) {
  auto& kids = runtime.stage().children().front();
  auto& groups = static_cast<Clip&>(*kids).children();
  for (int i = 0; i < count; ++i) {
    // The modulo reuses groups when there are fewer than tweens: 1000 clips make 20 groups, so 100
    // tweens put five on each.
    auto& target = static_cast<Clip&>(*groups[i % groups.size()]);
    tween(runtime.juggler(), target, Prop::X, 0, 5000, Seconds(1e6), ease::strongOut);
  }
}

void BM_DisplayFrame(benchmark::State& state) {
  Runtime runtime({}, {});
  const int clips = static_cast<int>(state.range(0));
  buildTree(runtime, clips);
  startTweens(runtime, 100);
  // These delays equal the tweens' 1e6 seconds, so both stay pending in the juggler instead of
  // finishing early and making later frames cheaper.
  for (int i = 0; i < 500; ++i) runtime.juggler().delayedCall(Millis(1'000'000'000), [] {});
  for (auto _ : state) runtime.advanceFrames(1);
  // Counts leaf clips only; groups and shapes are left out of the rate.
  state.SetItemsProcessed(state.iterations() * clips);
  state.counters["clips"] = clips;
}
BENCHMARK(BM_DisplayFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PointerDispatchDeepTree(benchmark::State& state) {
  Runtime runtime({}, {});
  Clip* parent = &runtime.stage();
  int delivered = 0;
  for (int depth = 0; depth < 10; ++depth) {
    auto clip = std::make_shared<Clip>();
    clip->setX(5);
    clip->setY(5);
    clip->addEventListener(MouseEvent::MOUSE_MOVE, "count", [&delivered](Event&) { ++delivered; });
    parent->addChild(clip);
    parent = clip.get();
  }
  parent->addChild(std::make_shared<Shape>(VectorArt::filledRect({0, 0, 100, 100}, {0, 0, 0, 255})));
  // Ten offsets of 5 put the art at 50 to 150 on both axes, so (60, 80) and (61, 80) both hit it,
  // and consecutive moves differ in position.
  double x = 60;
  for (auto _ : state) {
    runtime.stage().pointerMove({x, 80});
    x = x == 60 ? 61 : 60;
  }
  benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_PointerDispatchDeepTree);

// Every file of the game's symbol library read, parsed, built into timelines and cross-checked,
// as the game does once before its window opens.
void BM_LoadSymbolLibrary(benchmark::State& state) {
  for (auto _ : state) {
    SymbolLibrary library;
    auto problems = library.loadDirectory(std::string(SUDSY_ASSETS_DIR) + "/symbols");
    if (!problems.empty()) state.SkipWithError(problems.front().c_str());
    benchmark::DoNotOptimize(library.has("x"));
  }
}
BENCHMARK(BM_LoadSymbolLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
