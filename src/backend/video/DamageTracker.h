#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace backend {

// Output pixels [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
  bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  PixelRect united(const PixelRect& o) const;
  PixelRect clipped(int width, int height) const;
  bool operator==(const PixelRect&) const = default;
};

// Everything that decides the pixels of one blit: which texture (a serial, never reused), the
// unit square's mapping to the output, the alpha, and the output rectangle it is cut to (empty:
// not cut).
struct DrawLook {
  uint64_t texture = 0;
  double a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
  uint8_t alpha = 0;
  PixelRect clip;
  bool operator==(const DrawLook&) const = default;
};

struct DrawnItem {
  const void* key = nullptr;  // the object drawn, to match it with the last frame's
  DrawLook look;
  PixelRect bounds;           // every output pixel the blit may touch
};

struct Damage {
  bool full = false;            // recompose everything
  std::vector<PixelRect> rects;  // otherwise these (none: the frame looks as the last one)
};

// Finds the areas of the output whose pixels differ from the last frame's by comparing the
// frame's blits with the last frame's: a blit that appeared, went away, or changed its look or
// its place in the drawing order damages its old and new bounds. Outside the damage every pixel
// is drawn by the same blits, with the same look, in the same order, as before.
class DamageTracker {
 public:
  // More rectangles are merged (a few large clipped passes beat many small ones).
  static constexpr size_t kMaxRects = 32;
  // Above this share of the output, one whole recomposition is cheaper than clipping.
  static constexpr double kFullShare = 0.6;

  // `items` in drawing order. The first frame, a new output size and a frame after reset()
  // are full.
  Damage update(std::vector<DrawnItem> items, int width, int height);
  // The output's pixels are unknown (a lost or new target): the next frame is full.
  void reset() { valid_ = false; }

  // Merges rectangles that overlap or nearly touch, then the cheapest pairs until at most
  // `maxRects` remain; clipped to the output, empties dropped.
  static std::vector<PixelRect> merge(std::vector<PixelRect> rects, int width, int height, size_t maxRects);

 private:
  std::vector<DrawnItem> last_;
  int width_ = 0, height_ = 0;
  bool valid_ = false;
};

}  // namespace backend
