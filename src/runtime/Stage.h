#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "runtime/Clip.h"

namespace rt {

// The top of the display tree. Turns pointer input (in stage units) into pointer events on the
// object under the pointer, keeps the dragged clip on the pointer, and drives per-frame work.
class Stage : public Clip {
 public:
  Stage(double width, double height, double frameRate);

  double stageWidth() const { return width_; }
  double stageHeight() const { return height_; }
  double frameRate() const { return frameRate_; }

  // Positions are clamped to ±kPointerReach (a non-finite one goes to 0).
  static constexpr double kPointerReach = 1e6;
  void pointerDown(Point p);
  void pointerMove(Point p);
  void pointerUp(Point p);
  Point pointer() const { return pointer_; }
  double mouseX() const { return pointer_.x; }
  double mouseY() const { return pointer_.y; }

  // The object that would receive a press at `p`: the stage itself when nothing else is there.
  DisplayObject& objectUnderPoint(Point p);
  // Whether the pointer is over a clip in button mode (hand cursor).
  bool handCursor() const { return handCursor_; }
  bool systemPointerVisible() const { return pointerVisible_; }
  void showPointer() { pointerVisible_ = true; }
  void hidePointer() { pointerVisible_ = false; }

  void beginDrag(Clip& clip, bool lockCenter);
  void endDrag(Clip& clip);
  Clip* dragged() const;

  // Playing clips advance one frame, in tree order as the tree stood at the start: a clip
  // created meanwhile starts moving on the next frame.
  void advancePlayheads();

  // Called by clips when an object leaves the tree.
  void objectRemoved(DisplayObject& obj);

  Rect contentBounds() const override { return {0, 0, width_, height_}; }

 private:
  Point onStage(Point p) const;
  void updateDrag();
  void updateHover(DisplayObject& target);
  void dispatchPointer(DisplayObject& target, std::string_view type);
  void collectPlaying(Clip& clip, std::vector<std::weak_ptr<DisplayObject>>& out);

  double width_, height_, frameRate_;
  Point pointer_;
  bool pointerVisible_ = true;
  bool handCursor_ = false;
  std::weak_ptr<DisplayObject> pressed_;
  std::weak_ptr<DisplayObject> hovered_;
  std::weak_ptr<DisplayObject> dragged_;
  bool dragLockCenter_ = true;
  Point dragOffset_;
};

}  // namespace rt
