/*
 * Owns the target texture and keeps the record of what it shows in step with it: whenever the
 * texture is replaced or dropped, lose() clears the tracker, the shown revision and the pending
 * damage.
 */
#include "backend/video/CompositionTarget.h"

#include <SDL.h>

#include "runtime/Trace.h"

namespace backend {

CompositionTarget::~CompositionTarget() {
  if (texture_) SDL_DestroyTexture(texture_);
}

SDL_Texture* CompositionTarget::prepare(int width, int height) {
  bool sameSize = width == width_ && height == height_;
  // A failed size is remembered too, so null is returned without another attempt or trace until
  // the size changes or discard() is called.
  if (sameSize && (texture_ || failed_)) return texture_;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  width_ = width;
  height_ = height;
  failed_ = !texture_;
  if (failed_) {
    rt::trace("render: no " + std::to_string(width) + "x" + std::to_string(height) +
              " composition target, composing every frame whole: " + SDL_GetError());
  } else {
    // Copied 1:1 to the window and read back as it is.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }
  // A new texture's contents are undefined, so nothing recorded about the old one may survive.
  lose();
  return texture_;
}

void CompositionTarget::discard() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  failed_ = false;
  width_ = height_ = 0;
  lose();
}

void CompositionTarget::lose() {
  tracker_.reset();
  current_ = false;
  unpresented = false;
  sinceCopy = {};
}

}  // namespace backend
