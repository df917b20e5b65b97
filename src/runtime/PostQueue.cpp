#include "runtime/PostQueue.h"

namespace rt {

bool PostQueue::post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (!closed_) {
      queue_.push_back(std::move(fn));
      return true;
    }
  }
  return false;  // `fn` goes here, outside the lock: its captures may take locks of their own
}

std::vector<std::function<void()>> PostQueue::take() {
  std::vector<std::function<void()>> batch;
  std::lock_guard lock(mutex_);
  batch.swap(queue_);
  return batch;
}

bool PostQueue::empty() const {
  std::lock_guard lock(mutex_);
  return queue_.empty();
}

std::vector<std::function<void()>> PostQueue::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  std::vector<std::function<void()>> left;
  left.swap(queue_);
  return left;
}

bool PostQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace rt
