#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/EventDispatcher.h"
#include "runtime/Geometry.h"

namespace rt {

class Clip;
class Stage;

// Base of everything on the display list. Objects are owned by their parent through shared_ptr;
// tweens, drags and redraw lists hold weak_ptrs so a destroyed clip simply counts as gone.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
 public:
  // Which of the leaf kinds (or a clip) an object is, for walks of the tree that visit every
  // object each frame, where a type test per object shows.
  enum class Kind : uint8_t { Clip, Shape, Bitmap, Text };

  explicit DisplayObject(Kind kind);
  Kind kind() const { return kind_; }
  ~DisplayObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  double x() const { return x_; }
  double y() const { return y_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  double rotation() const { return rotation_; }
  double alpha() const { return alpha_; }
  bool visible() const { return visible_; }
  void setX(double v) { if (v != x_) { x_ = v; invalidate(); } }
  void setY(double v) { if (v != y_) { y_ = v; invalidate(); } }
  void setScaleX(double v) { if (v != scaleX_) { scaleX_ = v; invalidate(); } }
  void setScaleY(double v) { if (v != scaleY_) { scaleY_ = v; invalidate(); } }
  void setRotation(double v) { if (v != rotation_) { rotation_ = v; invalidate(); } }
  void setAlpha(double v) { if (v != alpha_) { alpha_ = v; invalidate(); } }
  void setVisible(bool v) { if (v != visible_) { visible_ = v; invalidate(); } }
  // Drawn only inside this rectangle of its own space, children too (a scrolled view in a
  // window); taps are not cut by it.
  const std::optional<Rect>& clipRect() const { return clipRect_; }
  void setClipRect(std::optional<Rect> r);

  // Width and height of the bounds in the parent's space; setting them scales the object.
  virtual double width() const;
  virtual double height() const;
  virtual void setWidth(double w);
  virtual void setHeight(double h);

  Pin pin() const { return pin_; }
  void setPin(Pin p) {
    pin_ = p;
    invalidate();
  }

  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }

  Clip* parent() const { return parent_; }
  Stage* stage() const;
  bool onStage() const { return stage() != nullptr; }
  // True when this object and all its ancestors are visible.
  bool visibleOnScreen() const;

  Matrix transformMatrix() const;
  // Maps this object's space to the space of the top of its tree (the stage when on it).
  Matrix concatenatedMatrix() const;
  Point localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
  Point globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

  // Bounds of the object's own content and descendants in its own space, visible or not.
  virtual Rect contentBounds() const = 0;
  // Bounds in `space`'s coordinates; null means the top of the tree (the stage).
  Rect getBounds(const DisplayObject* space = nullptr) const;
  // Whether the two objects' bounding boxes on the stage intersect, whatever their visibility.
  bool hitTestObject(const DisplayObject& other) const;

  // The deepest object that takes pointer events at `local` (this object's space), or null.
  // Invisible objects and their descendants are never hit.
  virtual DisplayObject* pointerTarget(Point local);

  // Dispatches to this object, then bubbles through the ancestors fixed before any listener runs.
  bool dispatchEvent(Event& event) override;

  // Bumped on every change that can alter what is drawn; a renderer skips a frame when unchanged.
  static uint64_t displayRevision() { return revision_; }
  static void invalidateDisplay() { ++revision_; }

  std::shared_ptr<DisplayObject> self() { return shared_from_this(); }

 protected:
  void invalidate() { ++revision_; }
  // True when the object's own content (not its children) is under `local`.
  virtual bool hitsContent(Point local) const = 0;

 private:
  friend class Clip;
  std::string name_;
  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  bool mouseEnabled_ = true;
  Kind kind_;
  std::optional<Rect> clipRect_;
  Pin pin_;
  Clip* parent_ = nullptr;
  int timelineIndex_ = -1;  // entry of the parent's timeline that made this object, or -1
  static inline uint64_t revision_ = 1;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace rt
