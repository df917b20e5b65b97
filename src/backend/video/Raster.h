#pragma once

#include <memory>

#include "runtime/Geometry.h"

struct _cairo_surface;

namespace backend {

struct CairoSurfaceDeleter {
  void operator()(_cairo_surface* surface) const;
};
using CairoSurfacePtr = std::unique_ptr<_cairo_surface, CairoSurfaceDeleter>;

// Premultiplied ARGB32 pixels of an object drawn at some scale, and the area of the object's
// own space they cover.
struct Raster {
  CairoSurfacePtr surface;
  int width = 0;
  int height = 0;
  rt::Rect local;

  bool empty() const { return !surface || width <= 0 || height <= 0; }
};

// An image surface, or null when cairo cannot make one of that size.
CairoSurfacePtr makeImageSurface(int width, int height);

}  // namespace backend
