#pragma once

#include <cairo.h>

#include "backend/video/Raster.h"
#include "runtime/VectorArt.h"

namespace backend {

// Draws vector art with cairo. Slow (around a millisecond for a large shape), so the renderer
// calls it only when a texture for that art and scale is missing.
class ArtRasterizer {
 public:
  // `scale` is device pixels per art unit; the raster is padded by a pixel for antialiasing and
  // shrunk to fit `maxPixels` on each side. Empty when the art has no area.
  static Raster rasterize(const rt::VectorArt& art, double scale, int maxPixels);
  // Draws the art in art units onto `cr` as it stands (an image, or a vector surface such as SVG).
  static void draw(cairo_t* cr, const rt::VectorArt& art);
};

}  // namespace backend
