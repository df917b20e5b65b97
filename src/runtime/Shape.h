#pragma once

#include "runtime/DisplayObject.h"
#include "runtime/VectorArt.h"

namespace rt {

// A leaf that draws one piece of vector art. Like the platform's shapes it takes no pointer
// events itself: a hit on it targets the clip that holds it.
class Shape : public DisplayObject {
 public:
  explicit Shape(std::shared_ptr<const VectorArt> art = nullptr) : DisplayObject(Kind::Shape), art_(std::move(art)) {}

  const std::shared_ptr<const VectorArt>& art() const { return art_; }
  void setArt(std::shared_ptr<const VectorArt> art) { art_ = std::move(art); invalidate(); }

  Rect contentBounds() const override { return art_ ? art_->bounds() : Rect{}; }
  DisplayObject* pointerTarget(Point local) override;

 protected:
  bool hitsContent(Point local) const override { return art_ && art_->hitTest(local); }

 private:
  std::shared_ptr<const VectorArt> art_;
};

}  // namespace rt
