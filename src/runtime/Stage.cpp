/*
 * Routes pointer input into the display tree, fits the stage to its screen and moves playing clips
 * forward. The three pointer calls share one path: the position is clamped and stored, the dragged
 * clip follows it, the object under it is looked up, hover is brought up to date, and the event
 * itself goes out last. The pressed, hovered and dragged objects are held weakly, so the stage
 * keeps none of them alive. Removal from the tree clears the first two through objectRemoved,
 * while updateDrag lets go of the third.
 */
#include "runtime/Stage.h"

#include <algorithm>
#include <cmath>

namespace rt {

Stage::Stage(double width, double height, double frameRate)
    : width_(width), height_(height), frameRate_(frameRate), screenW_(width), screenH_(height), screen_{0, 0, width, height} {
  ownClassName_ = "Stage";
  setName("stage");
}

void Stage::setScreenSize(double widthPx, double heightPx) {
  // A minimised window (no pixels) keeps the layout it had.
  if (widthPx <= 0 || heightPx <= 0 || (widthPx == screenW_ && heightPx == screenH_)) return;
  screenW_ = widthPx;
  screenH_ = heightPx;
  placeScreen();
}

void Stage::setScaleMode(ScaleMode mode) {
  if (mode == scaleMode_) return;
  scaleMode_ = mode;
  placeScreen();
}

void Stage::placeScreen() {
  Rect r{0, 0, width_, height_};
  // A 1280x768 stage on a 1920x1080 screen gives s = min(1.5, 1.40625), so the rect is about
  // 1365.3 by 768 with x near -42.7. The size checks keep s from dividing by zero.
  if (scaleMode_ == ScaleMode::ShowAll && width_ > 0 && height_ > 0) {
    double s = std::min(screenW_ / width_, screenH_ / height_);
    r.width = screenW_ / s;
    r.height = screenH_ / s;
    r.x = (width_ - r.width) / 2;
    r.y = (height_ - r.height) / 2;
  }
  // Under ExactFit the rect stays the stage whatever the screen's size, so a new size alone
  // dispatches nothing.
  if (r.x == screen_.x && r.y == screen_.y && r.width == screen_.width && r.height == screen_.height) return;
  screen_ = r;
  invalidateDisplay();
  Event e{std::string(Event::RESIZE)};
  dispatchEvent(e);
}

DisplayObject& Stage::objectUnderPoint(Point p) {
  DisplayObject* hit = Clip::pointerTarget(p);
  return hit ? *hit : *this;
}

void Stage::dispatchPointer(DisplayObject& target, std::string_view type) {
  MouseEvent e(std::string(type), pointer_.x, pointer_.y);
  target.dispatchEvent(e);
}

void Stage::updateHover(DisplayObject& target) {
  auto previous = hovered_.lock();
  bool hand = false;
  for (DisplayObject* o = &target; o; o = o->parent()) {
    auto* c = dynamic_cast<Clip*>(o);
    if (c && c->buttonMode() && c->useHandCursor()) {
      hand = true;
      break;
    }
  }
  // Set before the early return: button mode can change while the pointer rests on the same
  // object.
  handCursor_ = hand;
  if (previous.get() == &target) return;
  // Stored before the dispatches, so that a listener that causes another pointer call is compared
  // with the new target.
  hovered_ = target.weak_from_this();
  if (previous) dispatchPointer(*previous, MouseEvent::MOUSE_OUT);
  dispatchPointer(target, MouseEvent::MOUSE_OVER);
}

Point Stage::onStage(Point p) const {
  // A drag held outside the window goes on past the stage's edges (a long page scrolls on), but
  // a script or the platform can give any number, and code that turns pointer positions into
  // integers must never see an infinite or huge one.
  auto clamp = [](double v) { return std::isfinite(v) ? std::clamp(v, -kPointerReach, kPointerReach) : 0.0; };
  return {clamp(p.x), clamp(p.y)};
}

void Stage::pointerDown(Point p) {
  p = onStage(p);
  pointer_ = p;
  // The dragged clip moves before the lookup, so the target is found in the tree as it now stands.
  updateDrag();
  // Holds the target while hover listeners run, as they may take it off the stage.
  auto target = objectUnderPoint(p).shared_from_this();
  updateHover(*target);
  pressed_ = target;
  dispatchPointer(*target, MouseEvent::MOUSE_DOWN);
}

void Stage::pointerMove(Point p) {
  p = onStage(p);
  pointer_ = p;
  updateDrag();
  auto target = objectUnderPoint(p).shared_from_this();
  updateHover(*target);
  dispatchPointer(*target, MouseEvent::MOUSE_MOVE);
}

void Stage::pointerUp(Point p) {
  p = onStage(p);
  pointer_ = p;
  updateDrag();
  auto target = objectUnderPoint(p).shared_from_this();
  updateHover(*target);
  auto pressed = pressed_.lock();
  // Forgotten before any listener hears of the release; the local copy is enough to decide on the
  // click.
  pressed_.reset();
  dispatchPointer(*target, MouseEvent::MOUSE_UP);
  // A click needs press and release on the same object, still on this stage after the MOUSE_UP
  // listeners ran.
  if (pressed && pressed == target && target->stage() == this) dispatchPointer(*target, MouseEvent::CLICK);
}

void Stage::beginDrag(Clip& clip, bool lockCenter) {
  dragged_ = clip.weak_from_this();
  dragLockCenter_ = lockCenter;
  Point local = clip.parent() ? clip.parent()->globalToLocal(pointer_) : pointer_;
  // The offset keeps the grabbed spot under the pointer: a clip at x 100 grabbed at 130 gets -30,
  // and a move to 150 puts it at 120.
  dragOffset_ = {clip.x() - local.x, clip.y() - local.y};
  updateDrag();
}

void Stage::endDrag(Clip& clip) {
  if (dragged_.lock().get() == &clip) dragged_.reset();
}

Clip* Stage::dragged() const { return dynamic_cast<Clip*>(dragged_.lock().get()); }

void Stage::updateDrag() {
  auto d = dragged_.lock();
  if (!d) return;
  if (d->stage() != this) {
    dragged_.reset();
    return;
  }
  Point local = d->parent() ? d->parent()->globalToLocal(pointer_) : pointer_;
  if (dragLockCenter_) {
    d->setX(local.x);
    d->setY(local.y);
  } else {
    d->setX(local.x + dragOffset_.x);
    d->setY(local.y + dragOffset_.y);
  }
}

void Stage::objectRemoved(DisplayObject& obj) {
  auto* clip = dynamic_cast<Clip*>(&obj);
  // Also covers what sits inside a removed clip, so a pressed child gets no click later.
  for (auto* weak : {&pressed_, &hovered_}) {
    auto o = weak->lock();
    if (o && (o.get() == &obj || (clip && clip->contains(*o)))) weak->reset();
  }
}

void Stage::collectPlaying(Clip& clip, std::vector<std::weak_ptr<DisplayObject>>& out) {
  // A stopped clip or one with a single frame is left out, but its children are still searched.
  if (clip.isPlaying() && clip.totalFrames() > 1) out.push_back(clip.weak_from_this());
  for (const auto& c : clip.children())
    if (c->kind() == Kind::Clip) collectPlaying(static_cast<Clip&>(*c), out);
}

void Stage::advancePlayheads() {
  std::vector<std::weak_ptr<DisplayObject>> playing;
  collectPlaying(*this, playing);
  // A clip destroyed while an earlier one advances is skipped here.
  for (auto& w : playing)
    if (auto o = w.lock()) static_cast<Clip*>(o.get())->advancePlayhead();
}

}  // namespace rt
