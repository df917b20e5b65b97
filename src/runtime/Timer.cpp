#include "runtime/Timer.h"

namespace rt {

Timer::Timer(Juggler& juggler, Millis delay, int repeatCount)
    : juggler_(juggler), delay_(delay), repeatCount_(repeatCount) {}

Timer::~Timer() {
  *alive_ = false;
  stop();
}

void Timer::start() {
  if (running()) return;
  task_ = juggler_.repeatingCall(delay_, [this] { tick(); });
}

void Timer::stop() {
  if (task_) juggler_.cancel(task_);
  task_ = 0;
}

void Timer::reset() {
  stop();
  count_ = 0;
}

void Timer::setDelay(Millis d) {
  delay_ = d;
  if (running()) {
    stop();
    start();
  }
}

void Timer::tick() {
  ++count_;
  TaskId task = task_;
  std::shared_ptr<bool> alive = alive_;
  TimerEvent e{std::string(TimerEvent::TIMER)};
  dispatchEvent(e);
  if (!*alive) return;
  // Checked after the tick's listeners: they may raise the count (even on the last tick), or
  // stop or restart the timer, which then does not complete.
  if (task_ != task || repeatCount_ <= 0 || count_ < repeatCount_) return;
  stop();
  TimerEvent done{std::string(TimerEvent::TIMER_COMPLETE)};
  dispatchEvent(done);
}

}  // namespace rt
