#pragma once

#include <memory>

#include "runtime/EventDispatcher.h"
#include "runtime/Juggler.h"

namespace rt {

// A repeating timer: fires "timer" every `delay`, and "timerComplete" after `repeatCount`
// ticks (0 = forever). The repeat count may be raised while it runs.
class Timer : public EventDispatcher {
 public:
  Timer(Juggler& juggler, Millis delay, int repeatCount = 0);
  ~Timer() override;

  void start();
  void stop();
  // Stops and sets the count back to 0.
  void reset();
  bool running() const { return task_ != 0; }
  int currentCount() const { return count_; }
  int repeatCount() const { return repeatCount_; }
  void setRepeatCount(int n) { repeatCount_ = n; }
  Millis delay() const { return delay_; }
  void setDelay(Millis d);

 private:
  void tick();

  Juggler& juggler_;
  Millis delay_;
  int repeatCount_;
  int count_ = 0;
  TaskId task_ = 0;
  // Cleared by the destructor, so a tick whose listener destroyed the timer stops at once.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rt
