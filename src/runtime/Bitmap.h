#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/DisplayObject.h"

namespace rt {

// Decoded pixels: premultiplied ARGB in native-endian 32-bit words (what cairo calls ARGB32),
// rows packed. Immutable once made, so any thread may read it and the renderer caches one
// texture per id.
class BitmapData {
 public:
  // Pixels beyond width x height are dropped; missing ones are transparent.
  BitmapData(int width, int height, std::vector<uint32_t> pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // Unique for the process lifetime.
  uint64_t id() const { return id_; }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
  uint64_t id_;
};

using BitmapDataPtr = std::shared_ptr<const BitmapData>;

// A leaf that shows decoded pixels at (0, 0) .. (width, height) of its own space, scaled by its
// transform. Like a shape it takes no pointer events itself: a hit targets the holding clip.
class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(BitmapDataPtr data = nullptr) : data_(std::move(data)) {}

  const BitmapDataPtr& bitmapData() const { return data_; }
  void setBitmapData(BitmapDataPtr data) { data_ = std::move(data); invalidate(); }
  // Filtered scaling when on; nearest pixels when off.
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool on) { if (on != smoothing_) { smoothing_ = on; invalidate(); } }

  Rect contentBounds() const override;
  DisplayObject* pointerTarget(Point local) override;

 protected:
  bool hitsContent(Point local) const override { return contentBounds().contains(local); }

 private:
  BitmapDataPtr data_;
  bool smoothing_ = false;
};

}  // namespace rt
