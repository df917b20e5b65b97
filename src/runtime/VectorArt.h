#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Geometry.h"

namespace rt {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color&) const = default;
};

struct GradientStop {
  double offset = 0;
  Color color;
};

// How a primitive is filled or stroked. Gradient coordinates are in the art's own space.
struct Paint {
  enum class Kind { None, Solid, Linear, Radial };
  Kind kind = Kind::None;
  Color color;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // linear: from/to; radial: centre (x0, y0)
  double radius = 0;                      // radial only
  std::vector<GradientStop> stops;

  bool visible() const { return kind != Kind::None; }
  static Paint solid(Color c) { Paint p; p.kind = Kind::Solid; p.color = c; return p; }
};

struct PathCommand {
  enum class Op { MoveTo, LineTo, CubicTo, QuadTo, Close };
  Op op;
  double p[6] = {0, 0, 0, 0, 0, 0};  // end point last: MoveTo/LineTo (x,y), QuadTo (cx,cy,x,y), CubicTo (c1,c2,end)
};

struct VectorPrimitive {
  enum class Kind { Path, Rect, Ellipse };
  Kind kind = Kind::Path;
  Rect box;              // Rect and Ellipse
  double cornerRadius = 0;  // Rect
  std::vector<PathCommand> path;
  Paint fill;
  Paint stroke;
  double strokeWidth = 0;
  double opacity = 1;

  // Control-point bounds, widened by half the stroke.
  Rect bounds() const;
};

// Immutable vector drawing of one shape. Shared between every instance of a symbol, so the
// renderer can cache its rasterised texture per art object.
class VectorArt {
 public:
  explicit VectorArt(std::vector<VectorPrimitive> items);

  const std::vector<VectorPrimitive>& items() const { return items_; }
  const Rect& bounds() const { return bounds_; }
  // Unique for the process lifetime; a rebuilt drawing gets a new id.
  uint64_t id() const { return id_; }
  // Shape-level hit test in the art's own coordinates (primitive boxes; ellipses exactly).
  bool hitTest(Point p) const;

  static std::shared_ptr<const VectorArt> filledRect(Rect r, Color c);

 private:
  std::vector<VectorPrimitive> items_;
  Rect bounds_;
  uint64_t id_;
};

}  // namespace rt
