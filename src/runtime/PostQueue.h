#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace rt {

// Work handed to the main thread from other threads. Once closed it refuses every post, so a
// worker that still holds the queue (through Runtime::poster()) posts into nothing instead of
// into freed memory. A refused closure is destroyed on the posting thread: posters hand over
// only data and weak references, never the receiver's handlers.
class PostQueue {
 public:
  // Thread-safe. False, and `fn` dropped, once the queue is closed.
  bool post(std::function<void()> fn);
  // Thread-safe. What was posted since the last take, in order.
  std::vector<std::function<void()>> take();
  bool empty() const;
  // Refuses posts from now on and returns what was waiting, for the caller to drop.
  std::vector<std::function<void()>> close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  bool closed_ = false;
};

}  // namespace rt
