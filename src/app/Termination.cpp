/*
 * Turns termination signals into a call on a separate thread, using a pipe that the signal handler
 * writes and watch() polls. The first signal starts the grace period and calls the registered
 * handler; a second signal or the end of the period exits the process. The destructor sends kStop
 * through the same pipe to end the thread.
 */
#include "app/Termination.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace app {
namespace {

// Also marks that a watch exists: the constructor refuses to run while it is set.
int gPipe = -1;  // write end, for the handler
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction gPrevious[kSignalCount];
// No signal has the number 0, so this byte cannot be mistaken for one.
constexpr unsigned char kStop = 0;

// May interrupt any code, so it calls only write(), which is async-signal-safe, and restores errno
// for the code it interrupted. The pipe does not block, so a full one cannot hang it.
void onSignalRaised(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (gPipe >= 0) (void)!::write(gPipe, &byte, 1);
  errno = saved;
}

void say(const std::string& line) {
  const std::string text = line + "\n";
  (void)!::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

std::string signalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return std::to_string(signal);
  }
}

TerminationWatch::TerminationWatch(std::chrono::milliseconds grace) : grace_(grace) {
  if (gPipe >= 0) throw std::logic_error("only one TerminationWatch at a time");
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error(std::string("cannot make the signal pipe: ") + std::strerror(errno));
  gPipe = pipe_[1];
  struct sigaction action {};
  action.sa_handler = onSignalRaised;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &action, &gPrevious[i]);
  thread_ = std::thread([this] { watch(); });
}

TerminationWatch::~TerminationWatch() {
  // The old handlers return before the pipe is closed, and the thread is joined before its read
  // end goes away.
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
  (void)!::write(pipe_[1], &kStop, 1);
  thread_.join();
  gPipe = -1;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void TerminationWatch::onSignal(std::function<void(int)> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void TerminationWatch::watch() {
  auto deadline = std::chrono::steady_clock::time_point::max();
  for (;;) {
    int timeout = -1;
    if (deadline != std::chrono::steady_clock::time_point::max()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Clamped because poll() takes a negative timeout as no limit. With a grace of 3000 ms and
      // 1200 ms gone, it waits 1800.
      timeout = static_cast<int>(std::max<int64_t>(0, left.count()));
    }
    pollfd p{pipe_[0], POLLIN, 0};
    int ready = ::poll(&p, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      say("sudsy: the game did not end within " + std::to_string(grace_.count()) + " ms of " + signalName(signal_) +
          " (stuck in a frame); ending it now");
      ::_exit(128 + signal_);
    }
    unsigned char byte = kStop;
    // Empties the pipe, since several signals may have arrived; the read fails without blocking
    // once nothing is left.
    while (::read(pipe_[0], &byte, 1) == 1) {
      if (byte == kStop) return;
      const int signal = byte;
      int expected = 0;
      // Succeeds only for the first signal. SIGINT followed by SIGTERM exits with 128 + 2 = 130,
      // the first signal's status.
      if (!signal_.compare_exchange_strong(expected, signal)) {
        say("sudsy: " + signalName(signal) + " again; ending now");
        ::_exit(128 + signal_);
      }
      deadline = std::chrono::steady_clock::now() + grace_;
      // Called under the lock, so that once onSignal(nullptr) returns no call is under way.
      std::lock_guard lock(mutex_);
      if (!handler_) ::_exit(128 + signal);  // nothing of the game runs that could wind down
      handler_(signal);
    }
  }
}

}  // namespace app
