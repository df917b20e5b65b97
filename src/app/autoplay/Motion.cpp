/*
 * Plays a queue of pointer actions against the stage over game time. Pointer::run() spends a time
 * budget on the front action and keeps its progress for the next call, so one move can span
 * several calls. Presses and releases take no time and happen where the pointer was left. An aimed
 * press is checked against the stage when it is made, and if it fails the whole queue is dropped.
 */
#include "app/autoplay/Motion.h"

#include <algorithm>
#include <cmath>

#include "app/autoplay/Perception.h"

namespace autoplay {
namespace {

// Slow at both ends: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875.
double easeInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }

rt::Point lerp(rt::Point a, rt::Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

Pace Pace::human() {
  Pace p;
  p.speed = 1100;
  p.shortestMove = rt::Seconds(0.12);
  p.longestMove = rt::Seconds(0.9);
  p.rubStep = rt::Seconds(1.0 / 30);
  p.beforePress = rt::Seconds(0.25);
  p.afterRelease = rt::Seconds(0.3);
  p.idle = rt::Seconds(0.1);
  return p;
}

Pace Pace::instant() { return Pace{}; }

rt::Seconds travelTime(const Pace& pace, double distance) {
  if (pace.speed <= 0) return rt::Seconds(0);
  // At human pace 550 units take 0.5 s, 50 units are raised to 0.12 s and 2000 units are cut to
  // 0.9 s.
  return std::clamp(rt::Seconds(distance / pace.speed), pace.shortestMove, pace.longestMove);
}

Action Action::move(rt::Point to, rt::Seconds duration, int events) {
  Action a;
  a.kind = Kind::Move;
  a.to = to;
  a.duration = duration;
  // At least one, since the last event is the one that reaches the target.
  a.events = std::max(1, events);
  return a;
}

Action Action::down(std::weak_ptr<const rt::DisplayObject> onto) {
  Action a;
  a.kind = Kind::Down;
  // Must be read before the next line moves `onto` away.
  a.aimed = !onto.expired();
  a.onto = std::move(onto);
  return a;
}

Action Action::up() {
  Action a;
  a.kind = Kind::Up;
  return a;
}

Action Action::wait(rt::Seconds duration) {
  Action a;
  a.kind = Kind::Wait;
  a.duration = duration;
  return a;
}

void Pointer::emitMove(rt::Point p) {
  at_ = p;
  ++events_;
  stage_.pointerMove(p);
}

bool Pointer::runDown(const Action& a) {
  if (a.aimed) {
    auto target = a.onto.lock();
    // What the plan was for has gone, or nothing of it takes a press any more.
    if (!target) return false;
    if (&stage_.objectUnderPoint(at_) != target.get()) {
      auto p = pressPoint(stage_, *target);
      if (!p) return false;
      emitMove(*p);
    }
  }
  pressed_ = true;
  ++events_;
  stage_.pointerDown(at_);
  return true;
}

rt::Seconds Pointer::run(rt::Seconds budget) {
  while (!queue_.empty()) {
    Action& a = queue_.front();
    switch (a.kind) {
      case Action::Kind::Move: {
        // Zero progress marks the first call for this move.
        if (progress_ == rt::Seconds(0)) from_ = at_;
        if (a.duration <= rt::Seconds(0)) {
          // With 4 events the points lie at 1/4, 1/2, 3/4 and all of the way.
          for (int i = 1; i <= a.events; ++i) emitMove(lerp(from_, a.to, double(i) / a.events));
          break;
        }
        if (budget <= rt::Seconds(0)) return rt::Seconds(0);
        rt::Seconds step = std::min(budget, a.duration - progress_);
        progress_ += step;
        budget -= step;
        // One pointer event per call: a real pointer reports once per frame.
        emitMove(lerp(from_, a.to, easeInOut(std::min(1.0, progress_ / a.duration))));
        if (progress_ < a.duration) return rt::Seconds(0);
        break;
      }
      case Action::Kind::Wait: {
        rt::Seconds step = std::min(budget, a.duration - progress_);
        progress_ += step;
        budget -= step;
        if (progress_ < a.duration) return rt::Seconds(0);
        break;
      }
      case Action::Kind::Down:
        if (!runDown(a)) {
          // The next look decides again.
          clear();
          return budget;
        }
        break;
      case Action::Kind::Up:
        pressed_ = false;
        ++events_;
        stage_.pointerUp(at_);
        break;
    }
    queue_.pop_front();
    progress_ = rt::Seconds(0);
  }
  return budget;
}

}  // namespace autoplay
