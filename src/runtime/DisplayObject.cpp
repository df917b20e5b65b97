/*
 * Answers where a display object lies, how big it is and whether it shows by walking parent links
 * to the top of its tree, and sends events up the same links. Matrices and bounds are rebuilt on
 * each query, so a changed ancestor needs no notice to its descendants.
 */
#include "runtime/DisplayObject.h"

#include <vector>

#include "runtime/Clip.h"
#include "runtime/Stage.h"

namespace rt {

DisplayObject::DisplayObject(Kind kind) : kind_(kind) {}
DisplayObject::~DisplayObject() = default;

Stage* DisplayObject::stage() const {
  const DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  // A detached tree ends in something other than a Stage, so the cast gives null.
  return dynamic_cast<Stage*>(const_cast<DisplayObject*>(top));
}

bool DisplayObject::visibleOnScreen() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->visible_) return false;
  return true;
}

Matrix DisplayObject::transformMatrix() const {
  Matrix m = Matrix::fromTransform(x_, y_, scaleX_, scaleY_, rotation_);
  if (pin_.none()) return m;
  // Pinned: the stage's edge moves out to the screen's, on top of x and y (tweens and
  // expectations keep working in stage units).
  if (const Stage* s = stage()) {
    Rect screen = s->screenRect();
    // With a stage 800 wide and a screen from -100 to 900, a left pin adds -100 and a right pin
    // 900 - 800 = 100.
    if (pin_.horizontal) m.tx += pin_.horizontal < 0 ? screen.left() : screen.right() - s->stageWidth();
    if (pin_.vertical) m.ty += pin_.vertical < 0 ? screen.top() : screen.bottom() - s->stageHeight();
  }
  return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = transformMatrix();
  // The parent goes on the left so the child's matrix applies first: child x 10 under a parent at
  // x 100, scale 2, lands at 120.
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->transformMatrix() * m;
  return m;
}

Rect DisplayObject::getBounds(const DisplayObject* space) const {
  Matrix toGlobal = concatenatedMatrix();
  // Goes up to the top of the tree and down into `space`, which therefore need not be an ancestor
  // but must share the tree.
  Matrix m = space ? space->concatenatedMatrix().inverted() * toGlobal : toGlobal;
  return m.apply(contentBounds());
}

double DisplayObject::width() const { return transformMatrix().apply(contentBounds()).width; }
double DisplayObject::height() const { return transformMatrix().apply(contentBounds()).height; }

void DisplayObject::setClipRect(std::optional<Rect> r) {
  if (r == clipRect_) return;
  clipRect_ = r;
  invalidate();
}

void DisplayObject::setWidth(double w) {
  double base = contentBounds().width;
  // Content 200 wide set to 100 gets scale 0.5; empty content keeps its scale, as there is nothing
  // to divide by.
  if (base > 0) setScaleX(w / base);
}

void DisplayObject::setHeight(double h) {
  double base = contentBounds().height;
  if (base > 0) setScaleY(h / base);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
  return getBounds().intersects(other.getBounds());
}

DisplayObject* DisplayObject::pointerTarget(Point local) {
  if (!visible_ || !mouseEnabled_) return nullptr;
  return hitsContent(local) ? this : nullptr;
}

bool DisplayObject::dispatchEvent(Event& event) {
  // Keep the whole chain alive: a listener may remove any of these objects from the tree.
  std::vector<std::shared_ptr<DisplayObject>> chain;
  // Throws std::bad_weak_ptr unless a shared_ptr owns this object.
  chain.push_back(shared_from_this());
  if (event.bubbles())
    for (Clip* p = parent_; p; p = p->parent_) chain.push_back(p->shared_from_this());
  setTarget(event, this);
  for (auto& obj : chain) {
    obj->notifyListeners(event);
    // Tested between objects, so after stopPropagation the current object's other listeners still
    // run.
    if (event.propagationStopped()) break;
  }
  return !event.isDefaultPrevented();
}

}  // namespace rt
