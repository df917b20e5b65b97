#pragma once

#include <memory>
#include <string>

#include "backend/video/CompositionTarget.h"
#include "backend/video/Renderer.h"

struct SDL_Surface;
struct SDL_Texture;

namespace backend {

struct SdlSurfaceDeleter {
  void operator()(SDL_Surface* s) const;
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// Reads back what the screen shows (Stage::screenRect: the stage, and beyond its edges on a
// screen of another shape) at the stage's resolution, one stage unit a pixel (1280 x 768 for
// the stage alone), from the damage-tracked composition the window shows: its very target
// when the window's output has that size, otherwise a target of that size composed by the
// same code.
class StageCapture {
 public:
  StageCapture(SDL_Renderer* sdl, Renderer& renderer);
  ~StageCapture();
  StageCapture(const StageCapture&) = delete;
  StageCapture& operator=(const StageCapture&) = delete;

  // ARGB8888 pixels of the screen, or null with `error` set.
  SdlSurfacePtr capture(rt::Stage& stage, std::string& error);
  // Writes the screen as PNG; returns an error message, empty on success.
  std::string savePng(rt::Stage& stage, const std::string& path);

 private:
  SDL_Renderer* sdl_;
  Renderer& renderer_;
  CompositionTarget own_;
};

}  // namespace backend
