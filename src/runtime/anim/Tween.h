#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Juggler.h"
#include "runtime/Time.h"
#include "runtime/anim/Easing.h"

namespace rt {

// The numeric properties of a display object that tweens can move.
enum class Prop { X, Y, ScaleX, ScaleY, Alpha, Rotation };

double getProperty(const DisplayObject& obj, Prop prop);
void setProperty(DisplayObject& obj, Prop prop, double value);

// Moves a property of a display object to a target over a duration and lands exactly on the
// target. The object is held weakly: once it is destroyed the tween ends without its callback.
class Tween : public Animatable {
 public:
  // From the property's value now.
  Tween(DisplayObject& target, Prop prop, double to, Seconds duration, Easing easing = ease::linear);
  // From `from`, which the property takes at once.
  Tween(DisplayObject& target, Prop prop, double from, double to, Seconds duration,
        Easing easing = ease::linear);

  // Moves one more property of the same object on the same clock; it takes `from` at once.
  void animate(Prop prop, double from, double to);
  // Runs once, after the last frame has set the targets.
  void setOnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }
  // Ends where it stands, without the callback.
  void stop() { done_ = true; }

  Seconds duration() const { return duration_; }
  Seconds elapsed() const { return elapsed_; }

  void advanceTime(Seconds dt) override;
  bool isComplete() const override { return done_; }

 private:
  struct Channel {
    Prop prop;
    double from, to;
  };
  std::weak_ptr<DisplayObject> target_;
  std::vector<Channel> channels_;
  Seconds duration_;
  Seconds elapsed_{0};
  Easing easing_;
  std::function<void()> onComplete_;
  bool done_ = false;
};

// Starts a tween on `juggler`; the id stops it through Juggler::remove.
TaskId tween(Juggler& juggler, DisplayObject& target, Prop prop, double to, Seconds duration, Easing easing,
             std::function<void()> onComplete = {});
TaskId tween(Juggler& juggler, DisplayObject& target, Prop prop, double from, double to, Seconds duration,
             Easing easing, std::function<void()> onComplete = {});

}  // namespace rt
