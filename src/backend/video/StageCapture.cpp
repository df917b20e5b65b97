#include "backend/video/StageCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace backend {

void SdlSurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

StageCapture::StageCapture(SDL_Renderer* sdl, Renderer& renderer) : sdl_(sdl), renderer_(renderer), own_(sdl) {}

StageCapture::~StageCapture() = default;

SdlSurfacePtr StageCapture::capture(rt::Stage& stage, std::string& error) {
  int w = static_cast<int>(std::lround(stage.stageWidth())), h = static_cast<int>(std::lround(stage.stageHeight()));
  CompositionTarget& window = renderer_.windowTarget();
  bool shared = window.texture() && window.width() == w && window.height() == h;
  CompositionTarget& target = shared ? window : own_;
  renderer_.update(target, stage, w, h);
  if (!target.texture()) {
    error = std::string("cannot make a ") + std::to_string(w) + "x" + std::to_string(h) + " render target: " + SDL_GetError();
    return nullptr;
  }
  SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) {
    error = std::string("no memory for a screenshot: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, target.texture());
  int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch);
  SDL_SetRenderTarget(sdl_, previous);
  if (rc != 0) {
    error = std::string("cannot read the stage back: ") + SDL_GetError();
    return nullptr;
  }
  return surface;
}

std::string StageCapture::savePng(rt::Stage& stage, const std::string& path) {
  std::string error;
  SdlSurfacePtr surface = capture(stage, error);
  if (!surface) return error;
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) return "cannot write " + path + ": " + IMG_GetError();
  return {};
}

}  // namespace backend
