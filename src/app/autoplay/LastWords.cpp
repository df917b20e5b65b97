/*
 * Prints a header, a reason and the event log to stderr when a fatal signal arrives or a watcher
 * thread sees no progress. A signal handler receives no object, so header and log reach it through
 * file-level pointers, set before the handlers go in and cleared after the earlier ones are back.
 * The watcher compares a counter raised by progress() and sleeps on a condition variable that the
 * destructor wakes.
 */
#include "app/autoplay/LastWords.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace autoplay {
namespace {

constexpr std::array<int, 5> kFatal = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const LastWords* gActive = nullptr;
const std::string* gHeader = nullptr;
const EventLog* gLog = nullptr;
std::array<struct sigaction, kFatal.size()> gPrevious;
stack_t gPreviousStack;
// A stack overflow leaves no stack to print on: the handler runs on this one.
alignas(16) char gStack[64 * 1024];

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "a fatal signal";
  }
}

void sayLastWords(std::string_view why, std::string_view detail = {}) {
  writeAll(STDERR_FILENO, *gHeader);
  writeAll(STDERR_FILENO, why);
  writeAll(STDERR_FILENO, detail);
  writeAll(STDERR_FILENO, "; the last events:\n");
  gLog->write(STDERR_FILENO);
}

void onFatal(int signal) {
  // SA_RESETHAND has put the default action back: raising again ends the process as the signal would.
  if (gHeader && gLog) {
    sayLastWords("the game crashed: ", signalName(signal));
  }
  ::raise(signal);
}

}  // namespace

LastWords::LastWords(std::string header, const EventLog& log, std::chrono::milliseconds hangAfter)
    : header_(std::move(header)), log_(log), hangAfter_(hangAfter) {
  if (gActive) throw std::logic_error("only one LastWords at a time");
  gActive = this;
  gHeader = &header_;
  gLog = &log_;
  stack_t stack{};
  stack.ss_sp = gStack;
  stack.ss_size = sizeof gStack;
  ::sigaltstack(&stack, &gPreviousStack);
  struct sigaction action {};
  action.sa_handler = onFatal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  // The earlier actions are saved here so the destructor can put them back.
  for (size_t i = 0; i < kFatal.size(); ++i) ::sigaction(kFatal[i], &action, &gPrevious[i]);
  thread_ = std::thread([this] { watch(); });
}

LastWords::~LastWords() {
  {
    // Set under the mutex, so the watcher cannot miss it between testing stop_ and falling asleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  for (size_t i = 0; i < kFatal.size(); ++i) ::sigaction(kFatal[i], &gPrevious[i], nullptr);
  ::sigaltstack(&gPreviousStack, nullptr);
  gHeader = nullptr;
  gLog = nullptr;
  gActive = nullptr;
}

void LastWords::watch() {
  std::unique_lock lock(mutex_);
  uint64_t seen = ticks_.load(std::memory_order_relaxed);
  auto since = std::chrono::steady_clock::now();
  // A limit of 30 s is looked at each second, one of 500 ms each 500 ms, so a hang is noticed
  // roughly one step late at most.
  const auto step = std::min(hangAfter_, std::chrono::milliseconds(1000));
  while (!wake_.wait_for(lock, step, [this] { return stop_; })) {
    const uint64_t now = ticks_.load(std::memory_order_relaxed);
    if (now != seen) {
      seen = now;
      // This is when the change was noticed, not when the tick came.
      since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - since >= hangAfter_) {
      // The main thread is stuck inside one event, so the log stands still while it is printed.
      sayLastWords("the game hung: no event ended for " + std::to_string(hangAfter_.count() / 1000) +
                   " s of wall time");
      ::_exit(1);
    }
  }
}

}  // namespace autoplay
