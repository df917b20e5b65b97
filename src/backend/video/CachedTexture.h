#pragma once

#include <cstdint>

#include "runtime/Geometry.h"

struct SDL_Texture;

namespace backend {

struct CachedTexture {
  SDL_Texture* texture = nullptr;  // null when it could not be made: drawn as nothing
  rt::Rect local;                  // the area it covers in the object's own space
  uint64_t lastUsed = 0;
  uint64_t serial = 0;             // unique to this texture's pixels, never reused
};

}  // namespace backend
