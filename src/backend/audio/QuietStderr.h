#pragma once

namespace backend {

// Sends the process's standard error to nowhere for the lifetime of the object. The audio
// libraries below the mixer write their own error lines there while a device is probed; the game
// traces one clear line of its own instead. Only for short calls on the main thread.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace backend
