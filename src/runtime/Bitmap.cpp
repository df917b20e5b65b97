/*
 * Holds shared pixel data under process-unique ids and places it in the display tree as a
 * rectangle.
 */
#include "runtime/Bitmap.h"

#include <atomic>

namespace rt {
namespace {
std::atomic<uint64_t> nextBitmapId{1};
}

BitmapData::BitmapData(int width, int height, std::vector<uint32_t> pixels)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(pixels)), id_(nextBitmapId++) {
  pixels_.resize(static_cast<size_t>(width_) * height_, 0);
}

Rect Bitmap::contentBounds() const {
  if (!data_) return {};
  return {0, 0, double(data_->width()), double(data_->height())};
}

// Skips the mouseEnabled check: Clip::pointerTarget replaces a bitmap hit with the clip around it.
DisplayObject* Bitmap::pointerTarget(Point local) {
  if (!visible()) return nullptr;
  return hitsContent(local) ? this : nullptr;
}

}  // namespace rt
