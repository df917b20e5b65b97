#include "runtime/Juggler.h"

#include <algorithm>

#include "runtime/Trace.h"

namespace rt {

void Juggler::schedule(TaskId id, Micros due) { queue_.push({due, seq_++, id}); }

TaskId Juggler::delayedCall(Millis delay, std::function<void()> fn) {
  TaskId id = nextId_++;
  Micros due = now_ + std::max(Micros(0), std::chrono::duration_cast<Micros>(delay));
  tasks_[id] = Task{due, Micros(0), std::move(fn)};
  schedule(id, due);
  return id;
}

TaskId Juggler::repeatingCall(Millis interval, std::function<void()> fn) {
  TaskId id = nextId_++;
  // A zero interval would spin forever within one instant; the platform clamps it too.
  Micros step = std::max(Micros(1000), std::chrono::duration_cast<Micros>(interval));
  tasks_[id] = Task{now_ + step, step, std::move(fn)};
  schedule(id, now_ + step);
  return id;
}

bool Juggler::cancel(TaskId id) { return tasks_.erase(id) != 0; }

Micros Juggler::nextDue() const {
  // Cancelled entries stay queued until popped; skip over them lazily.
  auto& q = const_cast<std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<>>&>(queue_);
  while (!q.empty()) {
    auto it = tasks_.find(q.top().id);
    if (it != tasks_.end() && it->second.due == q.top().due) return q.top().due;
    q.pop();
  }
  return Micros::max();
}

void Juggler::runDue(Micros t) {
  // The clock stands at each call's own instant while it runs, so now() and the delays it
  // schedules count from there, not from `t`.
  while (nextDue() <= t) {
    QueueEntry e = queue_.top();
    queue_.pop();
    now_ = std::max(now_, e.due);
    auto it = tasks_.find(e.id);
    std::function<void()> fn;
    if (it->second.interval.count() > 0) {
      it->second.due += it->second.interval;
      schedule(e.id, it->second.due);
      fn = it->second.fn;  // copy: the call may cancel the task
    } else {
      fn = std::move(it->second.fn);
      tasks_.erase(it);
    }
    guarded("timed call", fn);
  }
  now_ = std::max(now_, t);
}

TaskId Juggler::add(std::shared_ptr<Animatable> animatable) {
  TaskId id = nextId_++;
  animatables_.emplace_back(id, std::move(animatable));
  return id;
}

bool Juggler::remove(TaskId id) {
  for (auto& [aid, a] : animatables_)
    if (aid == id && a) {
      a.reset();
      return true;
    }
  return false;
}

size_t Juggler::animatableCount() const {
  return static_cast<size_t>(std::count_if(animatables_.begin(), animatables_.end(),
                                           [](const auto& p) { return p.second != nullptr; }));
}

void Juggler::advanceFrame(Seconds dt) {
  std::erase_if(animatables_, [](const auto& p) { return p.second == nullptr; });
  // Index loop: callbacks may append; those start on the next frame.
  size_t count = animatables_.size();
  for (size_t i = 0; i < count; ++i) {
    auto a = animatables_[i].second;  // keep alive across the call
    if (!a) continue;
    guarded("animation", [&] { a->advanceTime(dt); });
    if (a->isComplete() && i < animatables_.size() && animatables_[i].second == a) animatables_[i].second.reset();
  }
}

}  // namespace rt
