// sudsy-icongen ICON.json OUTDIR NAME SIZE...: the icon drawing (class "SudsyIcon", a 256 x 256
// box) as OUTDIR/NxN/apps/NAME.png for each size, and OUTDIR/scalable/apps/NAME.svg for the size
// "scalable", in the layout of the hicolor icon theme.
#include <cairo-svg.h>
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "backend/video/ArtRasterizer.h"
#include "runtime/Shape.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace fs = std::filesystem;

namespace {

// Side of the square the icon is drawn in, in drawing units. It is a double so that size / kBox
// keeps its fraction.
constexpr double kBox = 256;
constexpr int kMaxSize = 1024;

int fail(const std::string& message) {
  std::cerr << "sudsy-icongen: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name, three fixed arguments and at least one size make five, so the sizes start at
  // argv[4].
  if (argc < 5) return fail("usage: sudsy-icongen ICON.json OUTDIR NAME SIZE...");
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Inserting rdbuf() leaves the state of `in` alone, so this catches a file that did not open; an
  // empty one goes on to loadJson.
  if (!in) return fail(std::string("cannot read ") + argv[1]);
  rt::SymbolLibrary library;
  std::string problems;
  for (const auto& p : library.loadJson(text.str(), argv[1])) problems += "\n  " + p;
  if (!problems.empty()) return fail(std::string(argv[1]) + " is broken:" + problems);
  rt::ClipPtr icon = library.create("SudsyIcon");
  // Only the first child is looked at, and the cast gives null if it is no Shape. The pointer is
  // borrowed, so `icon` must outlive the loop.
  auto* shape = icon->children().empty() ? nullptr : dynamic_cast<rt::Shape*>(icon->children().front().get());
  if (!shape || !shape->art()) return fail("the class SudsyIcon must hold one drawing");

  for (int i = 4; i < argc; ++i) {
    if (std::string(argv[i]) == "scalable") {
      fs::path dir = fs::path(argv[2]) / "scalable" / "apps";
      fs::create_directories(dir);
      fs::path file = dir / (std::string(argv[3]) + ".svg");
      cairo_surface_t* svg = cairo_svg_surface_create(file.c_str(), kBox, kBox);
      cairo_t* cr = cairo_create(svg);
      backend::ArtRasterizer::draw(cr, *shape->art());
      cairo_destroy(cr);
      // Finishing writes out what is still pending, so the status is read after it and before the
      // surface is destroyed.
      cairo_surface_finish(svg);
      const bool ok = cairo_surface_status(svg) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(svg);
      if (!ok) return fail("cannot write " + file.string());
      continue;
    }
    // Text that is no number gives 0, which the lower bound refuses.
    int size = std::atoi(argv[i]);
    if (size < 8 || size > kMaxSize) return fail(std::string("no icon size ") + argv[i]);
    // Size 64 gives 64 / 256 = 0.25, and the largest, 1024, gives 4.
    double scale = size / kBox;
    backend::Raster raster = backend::ArtRasterizer::rasterize(*shape->art(), scale, kMaxSize + 8);
    backend::CairoSurfacePtr out = backend::makeImageSurface(size, size);
    if (raster.empty() || !out) return fail("cannot draw the icon at " + std::to_string(size));
    cairo_t* cr = cairo_create(out.get());
    // The raster's origin is in drawing units, so it is scaled to pixels: at size 64, a local.x of
    // 16 lands at pixel 4.
    cairo_set_source_surface(cr, raster.surface.get(), raster.local.x * scale, raster.local.y * scale);
    cairo_paint(cr);
    cairo_destroy(cr);
    fs::path dir = fs::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    fs::create_directories(dir);
    fs::path file = dir / (std::string(argv[3]) + ".png");
    // A failure ends the run here, and icons of earlier sizes stay on disk.
    if (cairo_surface_write_to_png(out.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
      return fail("cannot write " + file.string());
  }
  return 0;
}
