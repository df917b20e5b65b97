#pragma once

#include <set>
#include <string>
#include <string_view>

#include "backend/text/PangoTextMetrics.h"
#include "backend/video/Raster.h"
#include "runtime/TextField.h"

namespace backend {

// The layout request a text field makes of its metrics (same box, gutter and language).
rt::TextLayoutRequest layoutRequestFor(const rt::TextField& field);

// Glyphs the fonts lack in a laid-out text, and the start of that text for the trace.
struct MissingGlyphs {
  int count = 0;
  std::string excerpt;
};

// Draws text fields with pango: the field's box at some scale, the text placed by its format
// (colour, alignment inside the box, the gutter) and clipped to the box as fields show it.
class TextRasterizer {
 public:
  explicit TextRasterizer(const PangoTextMetrics& metrics) : metrics_(metrics) {}

  // `name` identifies the field in the trace when the fonts lack some of its glyphs (what they
  // lack goes into `missing` too, when given).
  Raster rasterize(const rt::TextField& field, double scale, int maxPixels, std::string_view name,
                   MissingGlyphs* missing = nullptr);
  // Traces what the fonts lack, once per field name and language.
  void reportMissing(std::string_view name, std::string_view lang, const MissingGlyphs& missing);

 private:
  const PangoTextMetrics& metrics_;
  std::set<std::string> reported_;  // fields already traced for missing glyphs
};

}  // namespace backend
