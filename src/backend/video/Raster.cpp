/*
 * Creates cairo image surfaces and ties their release to a smart pointer.
 */
#include "backend/video/Raster.h"

#include <cairo.h>

namespace backend {

void CairoSurfaceDeleter::operator()(_cairo_surface* surface) const { cairo_surface_destroy(surface); }

CairoSurfacePtr makeImageSurface(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    // Cairo reports failure through an error surface, not null, and it must be released too.
    cairo_surface_destroy(s);
    return nullptr;
  }
  return CairoSurfacePtr(s);
}

}  // namespace backend
