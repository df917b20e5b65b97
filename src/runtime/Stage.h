#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "runtime/Clip.h"

namespace rt {

// How the stage fills a screen of another shape. ExactFit stretches each axis on its own;
// ShowAll scales both alike until the stage just fits, and the screen shows stage space beyond
// the stage's edges on the two sides that are left over (the art there is the screens'
// backgrounds, drawn wider and taller than the stage).
enum class ScaleMode { ExactFit, ShowAll };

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

  // The screen the stage is shown on, in its pixels (the stage's size until a host says; a
  // size of no pixels is ignored). A change that moves what the screen shows dispatches RESIZE
  // on the stage.
  void setScreenSize(double widthPx, double heightPx);
  void setScaleMode(ScaleMode mode);
  ScaleMode scaleMode() const { return scaleMode_; }
  double screenWidthPx() const { return screenW_; }
  double screenHeightPx() const { return screenH_; }
  // The part of stage space the screen shows: the stage itself under ExactFit, else a rect
  // of the screen's shape around it, centred.
  Rect screenRect() const { return screen_; }
  // Screen pixels per stage unit, vertically.
  double screenScale() const { return screen_.height > 0 ? screenH_ / screen_.height : 1; }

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
  void placeScreen();

  double width_, height_, frameRate_;
  ScaleMode scaleMode_ = ScaleMode::ExactFit;
  double screenW_, screenH_;
  Rect screen_;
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
