#pragma once

#include <memory>
#include <string>

#include "backend/video/Renderer.h"

struct SDL_Surface;
struct SDL_Texture;

namespace backend {

struct SdlSurfaceDeleter {
  void operator()(SDL_Surface* s) const;
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// Composes the stage at its own resolution (1280 x 768) into a render target of the same
// renderer that draws the window, and reads it back: screenshots look like the window.
class StageCapture {
 public:
  StageCapture(SDL_Renderer* sdl, Renderer& renderer);
  ~StageCapture();
  StageCapture(const StageCapture&) = delete;
  StageCapture& operator=(const StageCapture&) = delete;

  // ARGB8888 pixels of the stage, or null with `error` set.
  SdlSurfacePtr capture(rt::Stage& stage, std::string& error);
  // Writes the stage as PNG; returns an error message, empty on success.
  std::string savePng(rt::Stage& stage, const std::string& path);

 private:
  SDL_Renderer* sdl_;
  Renderer& renderer_;
  SDL_Texture* target_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace backend
