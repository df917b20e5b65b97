// A level on the headless OpenGL path (SDL's offscreen driver, Mesa's software GL): main-thread
// time a frame, that is the game's frame (animations, the level's per-frame work: props, hints,
// the layers over a rub) and the damage-tracked compose, presented with a pixel read back.
//   LevelIdle       level 1 waiting for its first tool: the puppy blinking and glancing, bubbles
//   LatherWholeRub  level 1's sponge over its spot from dirty to clean, a pointer move a frame,
//                   then the lather popping and the sparkles flying (60 frames a round)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "ComposeHarness.h"
#include "HeadlessGame.h"

namespace {

const backend::PangoTextMetrics& metrics() {
  static backend::PangoTextMetrics m;
  return m;
}

constexpr const char* kIntoLevel1 =
    "wait 5000\nwait 1600\nclick playscreen.playBut\nwait 1900\nclick level1Mc\nexpect-label level1\nwait 1500\n";

// Stage 1 of level 1 played as its QA walk plays it, up to the sponge in the hand.
constexpr const char* kToTheSponge =
    "drag panel001.ic01 dust022\nwait 600\ndrag dust022.hit01 dust022.hit02\nwait 1000\n"
    "drag dust022 scene1.binmat\nwait 600\ndrag ic001 dust021\nwait 600\ndrag dust021.hit01 dust021.hit02\n"
    "wait 1000\ndrag dust021 trash01\nwait 600\ndrag ic001 dust023\nwait 600\n"
    "drag dust023.hit01 dust023.hit02\nwait 1000\ndrag dust023 trash01\nwait 2200\nclick panel001.ic02\n";

double composeFrame(screens::HeadlessGame& game) {
  auto t0 = std::chrono::steady_clock::now();
  game.frame();
  if (game.renderer().compose(game.stage(), 1280, 768)) SDL_RenderPresent(game.sdl());
  benchharness::readPixel(game.sdl());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void LevelIdle(benchmark::State& state) {
  screens::HeadlessGame game(metrics());
  game.run(kIntoLevel1);
  composeFrame(game);  // every texture exists
  for (auto _ : state) state.SetIterationTime(composeFrame(game));
}

void LatherWholeRub(benchmark::State& state) {
  constexpr int kRound = 60;
  std::unique_ptr<screens::HeadlessGame> game;
  int frame = kRound;
  rt::Point at{};
  double worst = 0;
  for (auto _ : state) {
    if (frame == kRound) {
      state.PauseTiming();
      game.reset();
      game = std::make_unique<screens::HeadlessGame>(metrics());
      game->run(kIntoLevel1);
      game->run(kToTheSponge);
      at = game->centreOf("arrowMc.hit");
      game->stage().pointerDown(at);
      composeFrame(*game);
      frame = 0;
      state.ResumeTiming();
    }
    // Round and round the spot, a pointer move a frame; lifted once it is clean.
    const double a = 0.35 * frame;
    if (frame < 40) game->stage().pointerMove({at.x + 60 * std::cos(a), at.y + 30 * std::sin(a)});
    else if (frame == 40) game->stage().pointerUp(game->stage().pointer());
    const double t = composeFrame(*game);
    worst = std::max(worst, t);
    state.SetIterationTime(t);
    ++frame;
  }
  state.counters["worst_ms"] = worst * 1000;
}

BENCHMARK(LevelIdle)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);
BENCHMARK(LatherWholeRub)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(240);

}  // namespace

BENCHMARK_MAIN();
