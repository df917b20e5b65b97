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
  explicit Bitmap(BitmapDataPtr data = nullptr) : DisplayObject(Kind::Bitmap), data_(std::move(data)) {}

  const BitmapDataPtr& bitmapData() const { return data_; }
  // `samePixelsAs`: the id of an earlier picture whose pixels these are (the same file read
  // again), so what was made of that one for the screen serves this one too; 0 when none.
  void setBitmapData(BitmapDataPtr data, uint64_t samePixelsAs = 0) {
    data_ = std::move(data);
    samePixelsAs_ = data_ ? samePixelsAs : 0;
    invalidate();
  }
  // Names the pixels shown: the earlier picture's id when they are the same, else the picture's.
  uint64_t pixelsId() const { return samePixelsAs_ ? samePixelsAs_ : data_ ? data_->id() : 0; }
  // Filtered scaling when on; nearest pixels when off.
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool on) { if (on != smoothing_) { smoothing_ = on; invalidate(); } }

  Rect contentBounds() const override;
  DisplayObject* pointerTarget(Point local) override;

 protected:
  bool hitsContent(Point local) const override { return contentBounds().contains(local); }

 private:
  BitmapDataPtr data_;
  uint64_t samePixelsAs_ = 0;
  bool smoothing_ = false;
};

}  // namespace rt
