#include "backend/video/StageCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace backend {

void SdlSurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

StageCapture::StageCapture(SDL_Renderer* sdl, Renderer& renderer) : sdl_(sdl), renderer_(renderer) {}

StageCapture::~StageCapture() {
  if (target_) SDL_DestroyTexture(target_);
}

SdlSurfacePtr StageCapture::capture(rt::Stage& stage, std::string& error) {
  int w = static_cast<int>(std::lround(stage.stageWidth())), h = static_cast<int>(std::lround(stage.stageHeight()));
  if (!target_ || w != width_ || h != height_) {
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    width_ = w;
    height_ = h;
    if (!target_) {
      error = std::string("cannot make a ") + std::to_string(w) + "x" + std::to_string(h) + " render target: " + SDL_GetError();
      return nullptr;
    }
  }
  SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) {
    error = std::string("no memory for a screenshot: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, target_);
  renderer_.draw(stage, w, h);
  int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch);
  SDL_SetRenderTarget(sdl_, previous);
  // The window's back buffer may have been disturbed; draw it again on the next frame.
  renderer_.invalidate();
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
