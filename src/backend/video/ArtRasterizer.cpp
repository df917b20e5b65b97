/*
 * Turns vector art into pixels through cairo. rasterize() picks a scale that fits the limit, makes
 * an image aligned to whole pixels and sets up the transform; draw() sets the shared fill and line
 * rules and paints the items in order, later ones over earlier. For each item a path is built
 * first, then filled, then stroked. Everything below rasterize() works in art units, so the same
 * code serves whatever surface the context draws to.
 */
#include "backend/video/ArtRasterizer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace backend {
namespace {

void setColor(cairo_t* cr, const rt::Color& c, double opacity) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0 * opacity);
}

// Sets `paint` as the source; gradients live in the art's space, which is the current user space.
void setPaint(cairo_t* cr, const rt::Paint& paint) {
  using Kind = rt::Paint::Kind;
  // A gradient without stops has no colour to draw, so it falls back to the plain colour.
  if (paint.kind == Kind::Solid || paint.stops.empty()) {
    setColor(cr, paint.color, 1);
    return;
  }
  cairo_pattern_t* pattern = paint.kind == Kind::Linear
                                 ? cairo_pattern_create_linear(paint.x0, paint.y0, paint.x1, paint.y1)
                                 : cairo_pattern_create_radial(paint.x0, paint.y0, 0, paint.x0, paint.y0, paint.radius);
  for (const auto& s : paint.stops)
    cairo_pattern_add_color_stop_rgba(pattern, std::clamp(s.offset, 0.0, 1.0), s.color.r / 255.0, s.color.g / 255.0,
                                      s.color.b / 255.0, s.color.a / 255.0);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pattern);
  // The context holds its own reference to the pattern, so this only drops ours.
  cairo_pattern_destroy(pattern);
}

void roundedRect(cairo_t* cr, const rt::Rect& r, double radius) {
  // Corners may take at most half of each side: a 10 x 4 box with radius 5 gets radius 2, which
  // makes its short ends half circles.
  radius = std::min({radius, r.width / 2, r.height / 2});
  if (radius <= 0) {
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    return;
  }
  cairo_new_sub_path(cr);
  // cairo_arc draws a line from the current point to the arc's start, so the straight edges come
  // from the four arcs and the closing line.
  cairo_arc(cr, r.right() - radius, r.y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.right() - radius, r.bottom() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.x + radius, r.bottom() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.x + radius, r.y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, const rt::Rect& r) {
  // A zero size would give a scale that cannot be inverted, which puts the cairo context into a
  // lasting error state.
  if (r.width <= 0 || r.height <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, r.x + r.width / 2, r.y + r.height / 2);
  cairo_scale(cr, r.width / 2, r.height / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  // The path survives the restore while the scaling does not, so a later stroke keeps an even
  // width around the ellipse.
  cairo_restore(cr);
}

void path(cairo_t* cr, const std::vector<rt::PathCommand>& commands) {
  using Op = rt::PathCommand::Op;
  for (const auto& c : commands) {
    switch (c.op) {
      case Op::MoveTo: cairo_move_to(cr, c.p[0], c.p[1]); break;
      case Op::LineTo: cairo_line_to(cr, c.p[0], c.p[1]); break;
      case Op::CubicTo: cairo_curve_to(cr, c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]); break;
      case Op::QuadTo: {
        // p[0], p[1] is the control point and p[2], p[3] the end. From (0, 0) with control (3, 3)
        // and end (6, 0) the cubic gets controls (2, 2) and (4, 2). Without a current point the
        // end stands in for the start.
        double x0 = c.p[2], y0 = c.p[3];
        if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
        // The cubic with control points two thirds of the way to the quadratic's one.
        cairo_curve_to(cr, x0 + 2.0 / 3 * (c.p[0] - x0), y0 + 2.0 / 3 * (c.p[1] - y0),
                       c.p[2] + 2.0 / 3 * (c.p[0] - c.p[2]), c.p[3] + 2.0 / 3 * (c.p[1] - c.p[3]), c.p[2], c.p[3]);
        break;
      }
      case Op::Close: cairo_close_path(cr); break;
    }
  }
}

void drawPrimitive(cairo_t* cr, const rt::VectorPrimitive& item) {
  using Kind = rt::VectorPrimitive::Kind;
  bool stroke = item.stroke.visible() && item.strokeWidth > 0;
  if (!item.fill.visible() && !stroke) return;
  if (item.opacity <= 0) return;
  bool group = item.opacity < 1;
  // Fill and stroke fade together, so the stroke does not show through a half-transparent fill.
  if (group) cairo_push_group(cr);
  cairo_new_path(cr);
  switch (item.kind) {
    case Kind::Rect: roundedRect(cr, item.box, item.cornerRadius); break;
    case Kind::Ellipse: ellipse(cr, item.box); break;
    case Kind::Path: path(cr, item.path); break;
  }
  if (item.fill.visible()) {
    setPaint(cr, item.fill);
    // Filling normally consumes the path; it is preserved when the stroke still needs it.
    stroke ? cairo_fill_preserve(cr) : cairo_fill(cr);
  }
  if (stroke) {
    setPaint(cr, item.stroke);
    cairo_set_line_width(cr, item.strokeWidth);
    cairo_stroke(cr);
  }
  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, item.opacity);
  }
}

}  // namespace

void ArtRasterizer::draw(cairo_t* cr, const rt::VectorArt& art) {
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const auto& item : art.items()) drawPrimitive(cr, item);
  cairo_restore(cr);
}

Raster ArtRasterizer::rasterize(const rt::VectorArt& art, double scale, int maxPixels) {
  Raster out;
  const rt::Rect& b = art.bounds();
  if (b.isEmpty() || scale <= 0) return out;
  constexpr int kPad = 1;
  // Leaves room for the padding and for up to two more pixels from rounding outwards. With a limit
  // of 104 and art 200 units wide the scale is at most 100 / 200 = 0.5.
  scale = std::min(scale, (maxPixels - 2.0 * kPad - 2) / std::max(b.width, b.height));
  // A limit of 4 pixels or fewer leaves no room, so the result is empty.
  if (scale <= 0) return out;
  // Bounds from 10.3 to 15.3 at scale 2 span 20.6 to 30.6, so the raster runs from 19 to 32, 13
  // pixels wide.
  double x0 = std::floor(b.x * scale) - kPad, y0 = std::floor(b.y * scale) - kPad;
  double x1 = std::ceil(b.right() * scale) + kPad, y1 = std::ceil(b.bottom() * scale) + kPad;
  out.width = static_cast<int>(x1 - x0);
  out.height = static_cast<int>(y1 - y0);
  // Taken from the rounded pixel edges, not the art's bounds, so each texel keeps its exact place:
  // 19 to 32 at scale 2 gives 9.5 and a width of 6.5.
  out.local = {x0 / scale, y0 / scale, out.width / scale, out.height / scale};
  out.surface = makeImageSurface(out.width, out.height);
  if (!out.surface) return out;
  cairo_t* cr = cairo_create(out.surface.get());
  // The offset is in pixels, so it must come before the scale: a point p lands at p * scale - x0.
  cairo_translate(cr, -x0, -y0);
  cairo_scale(cr, scale, scale);
  draw(cr, art);
  cairo_destroy(cr);
  // Finishes pending drawing before the pixels are read directly.
  cairo_surface_flush(out.surface.get());
  return out;
}

}  // namespace backend
