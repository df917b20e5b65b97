#pragma once

// What the composition benchmarks share: a frame presented and a pixel read back (so the GL
// work is finished inside the timing), and the bare compositor, SDL_RenderCopy over the very
// textures of one composed frame with nothing else, which frame costs are measured against.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "backend/video/HeadlessHost.h"

namespace benchharness {

inline void readPixel(SDL_Renderer* renderer) {
  uint32_t px = 0;
  SDL_Rect at{640, 384, 1, 1};
  SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  benchmark::DoNotOptimize(px);
}

// compose(), presented when it drew, then a pixel read back; whether it drew.
inline bool composeAndPresent(backend::HeadlessHost& host, rt::Stage& stage) {
  bool composed = host.renderer().compose(stage, 1280, 768);
  if (composed) SDL_RenderPresent(host.window().sdlRenderer());
  readPixel(host.window().sdlRenderer());
  return composed;
}

// The blits of the stage composed whole, as they were submitted.
inline std::vector<backend::DrawCommand> recordWholeFrame(backend::HeadlessHost& host, rt::Stage& stage) {
  backend::Renderer& r = host.renderer();
  r.setRecordDraws(true);
  rt::DisplayObject::invalidateDisplay();
  r.invalidate();
  composeAndPresent(host, stage);
  std::vector<backend::DrawCommand> draws = r.recordedDraws();
  r.setRecordDraws(false);
  return draws;
}

// One frame of the bare compositor: clear, the blits, present, a pixel read back.
inline void bareFrame(SDL_Renderer* renderer, const std::vector<backend::DrawCommand>& draws) {
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  SDL_RenderClear(renderer);
  for (const auto& d : draws) {
    SDL_SetTextureColorMod(d.texture, d.alpha, d.alpha, d.alpha);
    SDL_SetTextureAlphaMod(d.texture, d.alpha);
    backend::submitDraw(renderer, d);
  }
  SDL_RenderPresent(renderer);
  readPixel(renderer);
}

// The bare compositor over the textures of the stage as it is now.
inline void runBareBlits(benchmark::State& state, backend::HeadlessHost& host, rt::Stage& stage) {
  std::vector<backend::DrawCommand> draws = recordWholeFrame(host, stage);
  for (auto _ : state) bareFrame(host.window().sdlRenderer(), draws);
  state.counters["blits"] = static_cast<double>(draws.size());
}

}  // namespace benchharness
