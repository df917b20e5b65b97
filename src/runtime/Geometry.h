#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rt {

// Which edges of the screen an object keeps to when the screen shows more than the stage:
// -1 the left (top) edge, 1 the right (bottom) edge, 0 the stage's own place. Meant for
// children of an unscaled parent at the stage's origin (the corner buttons of the game root).
struct Pin {
  int8_t horizontal = 0;
  int8_t vertical = 0;
  bool none() const { return horizontal == 0 && vertical == 0; }
};

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  bool operator==(const Rect&) const = default;
  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool contains(Point p) const { return p.x >= x && p.x <= right() && p.y >= y && p.y <= bottom(); }
  bool intersects(const Rect& o) const {
    return !isEmpty() && !o.isEmpty() && x <= o.right() && o.x <= right() && y <= o.bottom() &&
           o.y <= bottom();
  }
  // Union that treats an empty rect as "nothing", so bounds can be accumulated from zero.
  Rect united(const Rect& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix fromTransform(double x, double y, double scaleX, double scaleY, double rotationDeg) {
    // Skipping the trigonometry keeps b and c exactly zero for unrotated objects.
    if (rotationDeg == 0) return {scaleX, 0, 0, scaleY, x, y};
    double r = rotationDeg * M_PI / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    // Scales first, then rotates, then translates: with scaleX 2 and 90 degrees, the point (1, 0)
    // lands at about (x, y + 2).
    return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
  }
  // (*this) applied after `inner`: result maps inner space -> this's parent space.
  Matrix operator*(const Matrix& inner) const {
    return {a * inner.a + c * inner.b,       b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,       b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Matrix inverted() const {
    double det = a * d - b * c;
    // A zero scale has no inverse. This result sends every point to (-tx, -ty) instead of dividing
    // by zero.
    if (det == 0) return {0, 0, 0, 0, -tx, -ty};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is the inverted linear part applied to (-tx, -ty), which makes the two
    // matrices cancel out.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  Rect apply(const Rect& r) const {
    // Mapping an empty rect gives the zero rect, which united() then ignores.
    if (r.isEmpty()) return {};
    // Rotation can make any corner the extreme one, so all four are mapped and boxed. A 10 by 10
    // square turned 45 degrees yields a box about 14.14 wide.
    Point p[4] = {apply(Point{r.x, r.y}), apply(Point{r.right(), r.y}), apply(Point{r.x, r.bottom()}),
                  apply(Point{r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (auto& q : p) {
      l = std::min(l, q.x); t = std::min(t, q.y);
      rr = std::max(rr, q.x); bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
  }
};

}  // namespace rt
