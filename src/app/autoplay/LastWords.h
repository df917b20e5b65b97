#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "app/autoplay/EventLog.h"

namespace autoplay {

// While it lives, a crash or a hang still says what led to it: on SIGSEGV, SIGBUS, SIGFPE,
// SIGILL or SIGABRT (an exception nobody caught ends in abort) it prints `header`, the signal and
// the log to stderr, then the signal ends the process as it would have; when the run makes no
// progress() for `hangAfter` of wall time (a handler that loops), it prints the same and exits
// with status 1. Only one may exist at a time.
class LastWords {
 public:
  LastWords(std::string header, const EventLog& log, std::chrono::milliseconds hangAfter);
  ~LastWords();
  LastWords(const LastWords&) = delete;
  LastWords& operator=(const LastWords&) = delete;

  // The run moved on (an event or a frame ended): the hang clock starts again.
  void progress() { ticks_.fetch_add(1, std::memory_order_relaxed); }

 private:
  void watch();

  const std::string header_;
  const EventLog& log_;
  const std::chrono::milliseconds hangAfter_;
  std::atomic<uint64_t> ticks_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace autoplay
