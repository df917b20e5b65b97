/*
 * Animates numeric properties of a display object on a shared clock. Each channel writes its
 * starting value when added; advanceTime() then sets every channel from the same eased progress
 * and, on the last step, marks the tween done and runs the callback. The free tween() functions
 * build one and give it to the juggler.
 */
#include "runtime/anim/Tween.h"

namespace rt {

double getProperty(const DisplayObject& obj, Prop prop) {
  switch (prop) {
    case Prop::X: return obj.x();
    case Prop::Y: return obj.y();
    case Prop::ScaleX: return obj.scaleX();
    case Prop::ScaleY: return obj.scaleY();
    case Prop::Alpha: return obj.alpha();
    case Prop::Rotation: return obj.rotation();
  }
  return 0;
}

void setProperty(DisplayObject& obj, Prop prop, double value) {
  switch (prop) {
    case Prop::X: obj.setX(value); break;
    case Prop::Y: obj.setY(value); break;
    case Prop::ScaleX: obj.setScaleX(value); break;
    case Prop::ScaleY: obj.setScaleY(value); break;
    case Prop::Alpha: obj.setAlpha(value); break;
    case Prop::Rotation: obj.setRotation(value); break;
  }
}

Tween::Tween(DisplayObject& target, Prop prop, double to, Seconds duration, Easing easing)
    : Tween(target, prop, getProperty(target, prop), to, duration, easing) {}

// The target must be owned by a shared_ptr, or the weak reference is empty and nothing moves. A
// null easing means linear.
Tween::Tween(DisplayObject& target, Prop prop, double from, double to, Seconds duration, Easing easing)
    : target_(target.weak_from_this()), duration_(duration), easing_(easing ? easing : ease::linear) {
  animate(prop, from, to);
}

void Tween::animate(Prop prop, double from, double to) {
  channels_.push_back({prop, from, to});
  if (auto obj = target_.lock()) setProperty(*obj, prop, from);
}

void Tween::advanceTime(Seconds dt) {
  if (done_) return;
  auto obj = target_.lock();
  if (!obj) {
    done_ = true;
    return;
  }
  // A zero duration counts as finished on the first step that does not go backwards, so the
  // division by it below is not reached.
  elapsed_ += dt;
  // Frame steps of 1/30 s do not sum exactly to whole seconds; allow for the rounding.
  bool last = elapsed_.count() >= duration_.count() - 1e-9;
  double p = last ? 1 : easing_(elapsed_ / duration_);
  // The last step writes `to` itself, as from + (to - from) can miss it by a rounding error.
  for (const Channel& c : channels_) setProperty(*obj, c.prop, last ? c.to : c.from + (c.to - c.from) * p);
  if (!last) return;
  done_ = true;
  // Moved out first: the callback may stop this tween or start another one.
  auto fn = std::move(onComplete_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  onComplete_ = nullptr;
  if (fn) fn();
}

TaskId tween(Juggler& juggler, DisplayObject& target, Prop prop, double to, Seconds duration, Easing easing,
             std::function<void()> onComplete) {
  // The starting value is read now, at the call, not on the first frame.
  return tween(juggler, target, prop, getProperty(target, prop), to, duration, easing, std::move(onComplete));
}

TaskId tween(Juggler& juggler, DisplayObject& target, Prop prop, double from, double to, Seconds duration,
             Easing easing, std::function<void()> onComplete) {
  auto t = std::make_shared<Tween>(target, prop, from, to, duration, easing);
  t->setOnComplete(std::move(onComplete));
  return juggler.add(std::move(t));
}

}  // namespace rt
