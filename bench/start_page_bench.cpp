// A frame of the start page, its bubbles and sparkles moving, on the headless OpenGL path (SDL's
// offscreen driver, Mesa's software GL), over the same frames of the game's own animations:
//   StartPageDamageTracked  what the window does: the damaged areas straight into its back
//                           buffer (the offscreen driver's keeps the last frame)
//   StartPageThroughTarget  what it does where the back buffer's age is unknown: the damaged
//                           areas into its persistent target, the changed areas copied over
//   StartPageWhole          the same frames composed whole into the window
// Every frame is presented and a pixel read back, so the GL work is finished inside the timing;
// advancing the game is left out.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "ComposeHarness.h"
#include "HeadlessGame.h"

namespace {

constexpr int kFrames = 300;  // ten seconds of the start page

const backend::PangoTextMetrics& metrics() {
  static backend::PangoTextMetrics m;
  return m;
}

void runStartPage(benchmark::State& state, bool tracked, const std::function<void(screens::HeadlessGame&)>& frame) {
  screens::HeadlessGame game(metrics());
  game.run("wait 5000\nwait 1600\nexpect-label startpage\n");
  frame(game);  // every texture exists
  double pixels = 0, covered = 0;
  for (auto _ : state) {
    game.frame();
    uint64_t composed = game.renderer().composedFrames();
    auto t0 = std::chrono::steady_clock::now();
    frame(game);
    benchharness::readPixel(game.sdl());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    const backend::Damage& d = game.renderer().lastDamage();
    if (game.renderer().composedFrames() == composed) continue;  // nothing changed
    covered += static_cast<double>(game.renderer().lastCoveredPixels());
    if (!tracked || d.full) pixels += 1280.0 * 768;
    else
      for (const auto& r : d.rects) pixels += static_cast<double>(r.area());
  }
  state.counters["blits"] = static_cast<double>(game.renderer().lastDrawCount());
  state.counters["redrawn_share"] = pixels / (1280.0 * 768 * static_cast<double>(state.iterations()));
  // Blits drawn over each redrawn pixel, on average.
  state.counters["overdraw"] = pixels > 0 ? covered / pixels : 0;
}

void StartPageDamageTracked(benchmark::State& state) {
  runStartPage(state, true, [](screens::HeadlessGame& game) {
    if (game.renderer().compose(game.stage(), 1280, 768)) SDL_RenderPresent(game.sdl());
  });
}

void StartPageThroughTarget(benchmark::State& state) {
  runStartPage(state, true, [](screens::HeadlessGame& game) {
    game.renderer().setDrawIntoBackBuffer(false);
    if (game.renderer().compose(game.stage(), 1280, 768)) SDL_RenderPresent(game.sdl());
  });
}

void StartPageWhole(benchmark::State& state) {
  runStartPage(state, false, [](screens::HeadlessGame& game) {
    game.renderer().draw(game.stage(), 1280, 768);
    SDL_RenderPresent(game.sdl());
  });
}

BENCHMARK(StartPageDamageTracked)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kFrames);
BENCHMARK(StartPageThroughTarget)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kFrames);
BENCHMARK(StartPageWhole)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kFrames);

}  // namespace

BENCHMARK_MAIN();
