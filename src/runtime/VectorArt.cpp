/*
 * Works out the bounds of vector drawings and tests points against them. A drawing unites its
 * primitives' bounds once when built, while a hit test asks each visible primitive for its own
 * box.
 */
#include "runtime/VectorArt.h"

#include <atomic>

namespace rt {

Rect VectorPrimitive::bounds() const {
  Rect r;
  if (kind == Kind::Path) {
    bool any = false;
    double l = 0, t = 0, rr = 0, b = 0;
    for (const auto& c : path) {
      // Points carried by the command. Curves lie within the hull of their control points, so the
      // box may be too large but not too small.
      int n = c.op == PathCommand::Op::Close ? 0 : c.op == PathCommand::Op::CubicTo ? 3
              : c.op == PathCommand::Op::QuadTo ? 2 : 1;
      for (int i = 0; i < n; ++i) {
        double x = c.p[2 * i], y = c.p[2 * i + 1];
        if (!any) { l = rr = x; t = b = y; any = true; }
        l = std::min(l, x); rr = std::max(rr, x);
        t = std::min(t, y); b = std::max(b, y);
      }
    }
    if (!any) return {};
    r = {l, t, rr - l, b - t};
  } else {
    r = box;
  }
  if (stroke.visible() && strokeWidth > 0) {
    // A stroke straddles the outline: width 4 turns a 10 × 10 box at 0,0 into 14 × 14 at -2,-2.
    double h = strokeWidth / 2;
    r = {r.x - h, r.y - h, r.width + strokeWidth, r.height + strokeWidth};
  }
  return r;
}

VectorArt::VectorArt(std::vector<VectorPrimitive> items) : items_(std::move(items)) {
  static std::atomic<uint64_t> next{1};
  id_ = next++;
  for (const auto& p : items_) bounds_ = bounds_.united(p.bounds());
}

bool VectorArt::hitTest(Point p) const {
  for (const auto& item : items_) {
    if (!item.fill.visible() && !item.stroke.visible()) continue;
    Rect b = item.bounds();
    if (!b.contains(p)) continue;
    if (item.kind == VectorPrimitive::Kind::Ellipse && b.width > 0 && b.height > 0) {
      // Scales the ellipse to a unit circle. In a 20 × 10 box at 0,0 the point 18,9 gives 0.8 and
      // 0.8, sum 1.28: a miss.
      double nx = (p.x - (b.x + b.width / 2)) / (b.width / 2);
      double ny = (p.y - (b.y + b.height / 2)) / (b.height / 2);
      if (nx * nx + ny * ny > 1) continue;
    }
    return true;
  }
  return false;
}

std::shared_ptr<const VectorArt> VectorArt::filledRect(Rect r, Color c) {
  VectorPrimitive p;
  p.kind = VectorPrimitive::Kind::Rect;
  p.box = r;
  p.fill = Paint::solid(c);
  return std::make_shared<const VectorArt>(std::vector<VectorPrimitive>{p});
}

}  // namespace rt
