/*
 * Turns a text field into a cairo image by laying it out with pango and painting the layout in the
 * field's colour, scaled and clipped to its box. The layout is made in unscaled field units, and
 * the cairo transform alone applies the scale, so line breaks don't depend on it. Glyphs the fonts
 * lack are traced and handed back to the caller.
 */
#include "backend/video/TextRasterizer.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "runtime/Trace.h"

namespace backend {

rt::TextLayoutRequest layoutRequestFor(const rt::TextField& field) {
  rt::TextLayoutRequest r;
  r.text = field.layoutSource();
  r.html = field.isHtml();
  r.styleSheet = field.styleSheet();
  r.format = &field.defaultTextFormat();
  r.boxWidth = field.width() - 2 * rt::TextField::kGutter;
  r.wordWrap = field.wordWrap();
  r.multiline = field.multiline();
  r.lang = field.lang().empty() ? std::string_view(rt::TextField::defaultLang()) : std::string_view(field.lang());
  return r;
}

void TextRasterizer::reportMissing(std::string_view name, std::string_view lang, const MissingGlyphs& missing) {
  // Inserting into the set is the test itself: it succeeds only for a new pair of name and
  // language, so a field redrawn at other scales is not traced again.
  if (missing.count <= 0 || !reported_.insert(std::string(name) + "|" + std::string(lang)).second) return;
  rt::trace("text: the fonts lack " + std::to_string(missing.count) + " glyphs of \"" + std::string(name) + "\" (" +
            std::string(lang) + "): " + missing.excerpt);
}

Raster TextRasterizer::rasterize(const rt::TextField& field, double scale, int maxPixels, std::string_view name,
                                 MissingGlyphs* missing) {
  Raster out;
  double boxW = field.width(), boxH = field.height();
  if (boxW <= 0 || boxH <= 0 || scale <= 0) return out;
  // Lowers the scale so that the longer side fits even after rounding up. A box 1000 wide at scale
  // 8 with a limit of 4096 gets 4095 / 1000 = 4.095, and so 4095 pixels.
  scale = std::min(scale, (maxPixels - 1.0) / std::max(boxW, boxH));
  rt::TextLayoutRequest request = layoutRequestFor(field);
  LaidOutText text = metrics_.layOut(request);
  if (text.plain.empty()) return out;

  if (int count = pango_layout_get_unknown_glyphs_count(text.layout.get()); count > 0) {
    MissingGlyphs lacking;
    lacking.count = count;
    size_t cut = std::min<size_t>(text.plain.size(), 40);
    while (cut < text.plain.size() && (static_cast<unsigned char>(text.plain[cut]) & 0xC0) == 0x80) --cut;
    // The cut at 40 bytes has been moved back off UTF-8 continuation bytes, so the excerpt never
    // ends inside a character.
    lacking.excerpt = text.plain.substr(0, cut);
    reportMissing(name, request.lang, lacking);
    if (missing) *missing = std::move(lacking);
  }

  out.width = std::max(1, static_cast<int>(std::ceil(boxW * scale)));
  out.height = std::max(1, static_cast<int>(std::ceil(boxH * scale)));
  // Uses the rounded pixel size, not the box, so texels keep their exact scale: a box 10.5 wide at
  // scale 1 gives 11 pixels covering 11 units.
  out.local = {0, 0, out.width / scale, out.height / scale};
  out.surface = makeImageSurface(out.width, out.height);
  // The size stays set without a surface, which is how TextureCache::upload() tells a failed
  // allocation from a field with nothing to draw.
  if (!out.surface) return out;

  constexpr double g = rt::TextField::kGutter;
  double x = g;
  if (!text.wrapped) {
    double room = boxW - 2 * g;
    double f = text.align == rt::TextAlign::Center ? 0.5 : text.align == rt::TextAlign::Right ? 1.0 : 0.0;
    // Unwrapped text is aligned here by sharing out the free room: with room 100 and text 40 wide,
    // centring adds 30 and right alignment 60. Subtracting logicalX cancels the layout's own left
    // offset.
    x = g + (room - text.extent.width) * f - text.logicalX;
  }
  const rt::TextFormat& format = field.defaultTextFormat();
  cairo_t* cr = cairo_create(out.surface.get());
  cairo_scale(cr, scale, scale);
  cairo_rectangle(cr, 0, 0, boxW, boxH);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, ((format.color >> 16) & 0xFF) / 255.0, ((format.color >> 8) & 0xFF) / 255.0,
                       (format.color & 0xFF) / 255.0);
  cairo_move_to(cr, x, g);
  pango_cairo_show_layout(cr, text.layout.get());
  cairo_destroy(cr);
  // Completes pending drawing before anyone reads the surface's pixels directly.
  cairo_surface_flush(out.surface.get());
  return out;
}

}  // namespace backend
