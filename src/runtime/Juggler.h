#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "runtime/Time.h"

namespace rt {

// Something that moves with display frames (tweens, transitions).
class Animatable {
 public:
  virtual ~Animatable() = default;
  virtual void advanceTime(Seconds dt) = 0;
  virtual bool isComplete() const = 0;
};

// Handles are ids: a stale handle cannot reach a reused object.
using TaskId = uint64_t;

// Owns everything that moves with time: one-shot delays and repeating calls on the millisecond
// clock, and animatables advanced once per display frame. Only the runtime advances it.
class Juggler {
 public:
  Micros now() const { return now_; }
  // Milliseconds since start, as the game's clock reads it.
  int64_t timerMs() const { return now_.count() / 1000; }

  TaskId delayedCall(Millis delay, std::function<void()> fn);
  // Calls `fn` every `interval` until cancelled.
  TaskId repeatingCall(Millis interval, std::function<void()> fn);
  bool cancel(TaskId id);
  bool pending(TaskId id) const { return tasks_.count(id) != 0; }
  size_t pendingCount() const { return tasks_.size(); }

  TaskId add(std::shared_ptr<Animatable> animatable);
  bool remove(TaskId id);
  size_t animatableCount() const;

  // Earliest due time of a timed call, or Micros::max() when none.
  Micros nextDue() const;
  // Moves the clock to `t` (never backwards) and runs every timed call due by then, in order.
  void runDue(Micros t);
  // Advances animatables by one display frame. The list may change meanwhile: removal only
  // empties a slot, and the list is compacted at the start of the next frame.
  void advanceFrame(Seconds dt);

 private:
  struct Task {
    Micros due;
    Micros interval;  // zero for one-shot
    std::function<void()> fn;
  };
  struct QueueEntry {
    Micros due;
    uint64_t seq;
    TaskId id;
    bool operator>(const QueueEntry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  void schedule(TaskId id, Micros due);

  Micros now_{0};
  TaskId nextId_ = 1;
  uint64_t seq_ = 0;
  std::unordered_map<TaskId, Task> tasks_;
  std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<>> queue_;
  std::vector<std::pair<TaskId, std::shared_ptr<Animatable>>> animatables_;
};

}  // namespace rt
