/*
 * Draws the PNG files the demo service offers: one icon for each game in kGames and two banner
 * backgrounds. drawIcons prepares the folder and calls drawIcon and drawBackground, which pass a
 * paint function to drawPng, the owner of the cairo surface and context. Shape helpers only add to
 * the current path; a fill or stroke then paints and clears it, so shapes added before that call
 * are painted together. Errors travel as strings, empty meaning success, and the first one ends
 * the run.
 */
#include "Icons.h"

#include <cairo.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "Catalogue.h"

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Splits 0xRRGGBB into cairo's 0 to 1 range: 0x4FC3F7 gives about 0.31, 0.76 and 0.97.
void rgb(cairo_t* cr, unsigned c, double alpha = 1) {
  cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, alpha);
}

// Only the four corner arcs are drawn; cairo joins each to the next with a straight edge. The
// radius must not exceed half the shorter side, or the arcs would overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, double x, double y, double r) {
  // Without a new sub-path, cairo would draw a line from the current point to the start of the
  // arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// A thick dark outline under a filled shape: the chunky look of the game's own art.
void fillOutlined(cairo_t* cr, unsigned fill) {
  cairo_set_line_width(cr, 10);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  rgb(cr, 0x37474F);
  // The stroke straddles the edge, and the fill then covers its inner half, leaving 5 of the 10
  // units visible. The path has to be preserved for that fill.
  cairo_stroke_preserve(cr);
  rgb(cr, fill);
  cairo_fill(cr);
}

// The point (x, y) lies midway between the eyes, and s scales all sizes. As y grows downwards, the
// mouth's arc passes through its lowest point and reads as a smile.
void face(cairo_t* cr, double x, double y, double s) {
  rgb(cr, 0x263238);
  circle(cr, x - 14 * s, y, 6 * s);
  circle(cr, x + 14 * s, y, 6 * s);
  cairo_fill(cr);
  cairo_set_line_width(cr, 5 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, x, y + 8 * s, 12 * s, 0.15 * kPi, 0.85 * kPi);
  cairo_stroke(cr);
}

// Coordinates assume the 256 x 256 icon. Later shapes cover earlier ones, so the order within a
// case matters. Motif 7 and any unlisted number take the default branch.
void motif(cairo_t* cr, const Game& g) {
  const unsigned a = g.accent;
  switch (g.motif) {
    case 0:  // bubbles
      circle(cr, 120, 140, 62);
      fillOutlined(cr, a);
      circle(cr, 190, 80, 30);
      fillOutlined(cr, a);
      circle(cr, 70, 64, 20);
      fillOutlined(cr, a);
      face(cr, 120, 140, 1.4);
      break;
    case 1:  // a drop over a puddle
      cairo_save(cr);
      cairo_translate(cr, 128, 206);
      cairo_scale(cr, 1, 0.3);
      circle(cr, 0, 0, 96);
      // The scale flattens the circle to half-axes 96 and 28.8. It is undone before the outline is
      // stroked, since line width would otherwise be squashed too.
      cairo_restore(cr);
      fillOutlined(cr, 0x4FC3F7);
      cairo_move_to(cr, 128, 36);
      cairo_curve_to(cr, 180, 110, 196, 140, 196, 160);
      // The arc runs along the bottom from (196, 160) to (60, 160), exactly where the two side
      // curves end and begin.
      cairo_arc(cr, 128, 160, 68, 0, kPi);
      cairo_curve_to(cr, 60, 140, 76, 110, 128, 36);
      fillOutlined(cr, a);
      face(cr, 128, 160, 1.3);
      break;
    case 2:  // paw
      circle(cr, 128, 158, 54);
      fillOutlined(cr, a);
      for (int i = 0; i < 4; ++i) {
        // Gives about 207, 249, 291 and 333 degrees, which lie above the centre because y points
        // down, so the toes fan over the pad.
        const double ang = kPi * (1.15 + 0.233 * i);
        circle(cr, 128 + 86 * std::cos(ang), 150 + 86 * std::sin(ang), 24);
        fillOutlined(cr, a);
      }
      break;
    case 3:  // tractor
      roundedRect(cr, 50, 96, 120, 70, 14);
      fillOutlined(cr, a);
      roundedRect(cr, 120, 56, 60, 60, 10);
      fillOutlined(cr, 0xFFFFFF);
      circle(cr, 82, 176, 40);
      fillOutlined(cr, 0x37474F);
      circle(cr, 82, 176, 16);
      fillOutlined(cr, 0xFFD54F);
      circle(cr, 184, 186, 28);
      fillOutlined(cr, 0x37474F);
      circle(cr, 184, 186, 11);
      fillOutlined(cr, 0xFFD54F);
      break;
    case 4:  // tooth
      cairo_move_to(cr, 70, 80);
      cairo_curve_to(cr, 70, 30, 186, 30, 186, 80);
      cairo_curve_to(cr, 186, 130, 170, 210, 150, 210);
      cairo_curve_to(cr, 136, 210, 136, 160, 128, 160);
      cairo_curve_to(cr, 120, 160, 120, 210, 106, 210);
      cairo_curve_to(cr, 86, 210, 70, 130, 70, 80);
      fillOutlined(cr, a);
      face(cr, 128, 100, 1.1);
      rgb(cr, 0xFFF59D);
      circle(cr, 200, 52, 12);
      circle(cr, 52, 190, 8);
      cairo_fill(cr);
      break;
    case 5: {  // comet
      cairo_move_to(cr, 40, 210);
      cairo_line_to(cr, 150, 80);
      cairo_line_to(cr, 176, 106);
      cairo_close_path(cr);
      // The translucent tail is painted first so that the star covers its upper end.
      rgb(cr, 0xFFFFFF, 0.6);
      cairo_fill(cr);
      cairo_new_path(cr);
      for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart, alternate between radius 66 and 30, starting straight up,
        // which makes a five-pointed star.
        const double r = i % 2 ? 30 : 66;
        const double ang = -kPi / 2 + i * kPi / 5;
        cairo_line_to(cr, 164 + r * std::cos(ang), 92 + r * std::sin(ang));
      }
      cairo_close_path(cr);
      fillOutlined(cr, a);
      face(cr, 164, 96, 0.9);
      break;
    }
    case 6:  // snowflake
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      // All arms are stroked dark at width 24, then again in the accent at 12, leaving a 6-unit
      // border on each side. Finishing an arm at a time would let dark strokes cut across accent
      // ones at the centre.
      for (int pass = 0; pass < 2; ++pass) {
        cairo_set_line_width(cr, pass ? 12 : 24);
        rgb(cr, pass ? a : 0x37474F);
        for (int i = 0; i < 6; ++i) {
          const double ang = i * kPi / 3;
          const double cx = 128 + 86 * std::cos(ang), cy = 128 + 86 * std::sin(ang);
          cairo_move_to(cr, 128, 128);
          cairo_line_to(cr, cx, cy);
          const double mx = 128 + 54 * std::cos(ang), my = 128 + 54 * std::sin(ang);
          cairo_move_to(cr, mx, my);
          // Each arm carries two twigs 26 long, starting 54 from the centre and turned 0.8
          // radians, about 46 degrees, to either side.
          cairo_line_to(cr, mx + 26 * std::cos(ang + 0.8), my + 26 * std::sin(ang + 0.8));
          cairo_move_to(cr, mx, my);
          cairo_line_to(cr, mx + 26 * std::cos(ang - 0.8), my + 26 * std::sin(ang - 0.8));
        }
        cairo_stroke(cr);
      }
      circle(cr, 128, 128, 30);
      fillOutlined(cr, a);
      break;
    default:  // pebbles and a brush
      circle(cr, 80, 180, 36);
      fillOutlined(cr, 0xFFB74D);
      circle(cr, 150, 196, 28);
      fillOutlined(cr, 0x81C784);
      circle(cr, 196, 160, 22);
      fillOutlined(cr, 0xF06292);
      cairo_move_to(cr, 60, 60);
      cairo_line_to(cr, 150, 130);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(cr, 34);
      rgb(cr, 0x37474F);
      // The line is kept for a second, narrower stroke: 34 under 22 leaves a 6-unit dark border.
      cairo_stroke_preserve(cr);
      cairo_set_line_width(cr, 22);
      rgb(cr, a);
      cairo_stroke(cr);
      break;
  }
}

// A picture of w x h drawn by `paint` into a fresh surface and written as PNG.
std::string drawPng(int w, int h, const std::filesystem::path& file, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  paint(cr);
  cairo_destroy(cr);
  // Cairo reports a failed creation through an error object instead of null, so the status
  // returned here also covers a surface that could not be made.
  const cairo_status_t st = cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
  return st == CAIRO_STATUS_SUCCESS ? std::string() : file.string() + ": " + cairo_status_to_string(st);
}

// A rounded tile filled with a top-to-bottom or corner-to-corner gradient, outlined in the art's
// dark line colour.
void tile(cairo_t* cr, double w, double h, double inset, double radius, cairo_pattern_t* gradient) {
  roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, radius);
  cairo_set_source(cr, gradient);
  cairo_fill_preserve(cr);
  // The tile takes over the caller's reference to the gradient. The context holds its own, so
  // releasing it here is fine, but the caller must not use the pattern afterwards.
  cairo_pattern_destroy(gradient);
  cairo_set_line_width(cr, 8);
  rgb(cr, 0x37474F);
  cairo_stroke(cr);
}

std::string drawIcon(const Game& g, const std::filesystem::path& file) {
  return drawPng(256, 256, file, [&g](cairo_t* cr) {
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, 0, 256);
    const double r = ((g.background >> 16) & 255) / 255.0, gr = ((g.background >> 8) & 255) / 255.0,
                 b = (g.background & 255) / 255.0;
    // The top is lightened, capped at 1, and the bottom darkened: a red of 0.31 runs from 0.46
    // down to 0.25.
    cairo_pattern_add_color_stop_rgb(grad, 0, std::min(1.0, r + 0.15), std::min(1.0, gr + 0.15),
                                     std::min(1.0, b + 0.15));
    cairo_pattern_add_color_stop_rgb(grad, 1, r * 0.8, gr * 0.8, b * 0.8);
    tile(cr, 256, 256, 8, 48, grad);
    motif(cr, g);
    // Gloss over the upper half.
    roundedRect(cr, 24, 20, 208, 70, 34);
    // Painted last, so the faint white also lies over the motif.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
  });
}

std::string drawBackground(int w, int h, const std::filesystem::path& file) {
  return drawPng(w, h, file, [w, h](cairo_t* cr) {
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(grad, 0, 0.55, 0.85, 1.0);
    cairo_pattern_add_color_stop_rgb(grad, 1, 0.35, 0.6, 0.95);
    tile(cr, w, h, 4, 36, grad);
    // Soap bubbles scattered along the edges.
    const double spots[][3] = {{0.08, 0.15, 18}, {0.92, 0.2, 24}, {0.12, 0.88, 14}, {0.85, 0.9, 20}, {0.5, 0.06, 10}};
    // Positions are fractions of the picture but radii are in pixels, so one table suits both
    // formats and the bubbles stay round. At 780 x 300 the first is centred at (62.4, 45).
    for (const auto& sp : spots) {
      circle(cr, sp[0] * w, sp[1] * h, sp[2]);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
      cairo_fill(cr);
    }
  });
}

}  // namespace

std::string drawIcons(const std::string& dir) {
  // A folder that already exists is not an error. The file names come from the catalogue, as do
  // those in the service's answers, so the two agree.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return dir + ": " + ec.message();
  for (const Game& g : kGames)
    if (std::string e = drawIcon(g, std::filesystem::path(dir) / iconFile(g)); !e.empty()) return e;
  if (std::string e = drawBackground(780, 300, std::filesystem::path(dir) / kBackgroundH); !e.empty()) return e;
  return drawBackground(300, 780, std::filesystem::path(dir) / kBackgroundV);
}

}  // namespace demo
