/*
 * Shows one game's icon as a tappable tile: `load` fetches the picture into `thumb_`, and a
 * release anywhere on the tile calls `tap_` if set.
 */
#include "crosspromo/construct/Frame1.h"

#include "runtime/Bitmap.h"

namespace crosspromo {

Frame1::Frame1(rt::Runtime& runtime, Values values) : values_(std::move(values)), loader_(runtime) {
  setName("game" + values_.game_id);
  thumb_ = std::make_shared<rt::Clip>();
  thumb_->setName("thumb");
  thumb_->setButtonMode(true);
  thumb_->setUseHandCursor(true);
  addChild(thumb_);
  setMouseChildren(false);
  addEventListener(rt::MouseEvent::MOUSE_UP, "Frame1.tap", [this](rt::Event&) {
    if (tap_) tap_(*this);
  });
}

void Frame1::load(std::function<void()> arrived) {
  loader_.load(values_.icon, thumb_, false, false, values_.size, std::move(arrived));
}

void Frame1::setSize(double size) {
  // Stored even without a picture, so a later `load` uses it; a picture already there is resized
  // at once.
  values_.size = size;
  if (auto& picture = loader_.picture()) {
    picture->setWidth(size);
    picture->setHeight(size);
  }
}

void Frame1::detach() {
  if (parent()) parent()->removeChild(*this);
}

}  // namespace crosspromo
