#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace app {

// Ends the game on SIGTERM, SIGINT and SIGHUP (the terminal closed) the way closing the window does. The signal handler only
// writes the signal to a pipe; a watching thread hands it to `onSignal` (which posts the exit to
// the main thread, where the game winds down between two frames). A main thread that does not
// finish within `grace` is stuck in one long frame: the watcher then ends the process at once,
// which loses nothing, since every record is written atomically the moment it changes. A second
// signal ends it at once too. Only one watch may exist at a time.
class TerminationWatch {
 public:
  static constexpr std::chrono::milliseconds kDefaultGrace{3000};

  explicit TerminationWatch(std::chrono::milliseconds grace = kDefaultGrace);
  // Restores the handlers that were there before.
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

  // Called on the watching thread with the signal number; must only hand the work on. With no
  // handler a signal ends the process at once. Once this returns, the old handler is not called.
  void onSignal(std::function<void(int signal)> handler);
  // The first signal that came, 0 while none has.
  int signal() const { return signal_.load(); }

 private:
  void watch();

  std::chrono::milliseconds grace_;
  int pipe_[2] = {-1, -1};
  std::atomic<int> signal_{0};
  std::mutex mutex_;
  std::function<void(int)> handler_;
  std::thread thread_;
};

// "SIGTERM", "SIGINT", "SIGHUP", or the number.
std::string signalName(int signal);

}  // namespace app
