#pragma once

#include <cstdint>

#include "runtime/Geometry.h"

struct SDL_Texture;

namespace backend {

// Texels [x0, x1) x [y0, y1) of a texture.
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct CachedTexture {
  SDL_Texture* texture = nullptr;  // null when it could not be made: drawn as nothing
  rt::Rect local;                  // the area it covers in the object's own space
  uint64_t lastUsed = 0;
  uint64_t serial = 0;             // unique to this texture's pixels, never reused
  int width = 0, height = 0;       // in texels
  TexelRect opaque;                // texels known to be fully opaque (often none)
};

// A large rectangle of fully opaque texels of the ARGB `pixels` (alpha in the top byte), grown
// from the middle row and the middle column; empty when neither holds a long opaque run.
TexelRect opaqueArea(const uint32_t* pixels, int width, int height, int stride);

}  // namespace backend
