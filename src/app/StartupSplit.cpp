/*
 * Records how long each step of the launch takes and appends the lines to a file or standard error
 * at the end. The calls share one Split: begin() switches it on and takes the first clock
 * readings, each mark() measures from the previous ones, and end() writes the steps. No lock
 * guards it, so threads time themselves with a ThreadTimer and leave the recording to the main
 * thread.
 */
#include "app/StartupSplit.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace app::startupSplit {
namespace {

struct Step {
  std::string name;
  double wallMs;
  double cpuMs;
  bool beside = false;
};

struct Split {
  bool on = false;
  std::string path;
  double lastWall = 0;
  double lastCpu = 0;
  std::vector<Step> steps;
};

Split& split() {
  static Split s;
  return s;
}

double clockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

void begin() {
  Split& s = split();
  const char* path = std::getenv("SUDSY_STARTUP_SPLIT");
  if (!path || !*path) return;
  s.on = true;
  s.path = path;
  s.steps.reserve(16);
  s.lastWall = clockMs(CLOCK_MONOTONIC);
  // Every thread's time: the loader's and the constructors' so far, later the workers' too.
  s.lastCpu = clockMs(CLOCK_PROCESS_CPUTIME_ID);
  // The process clock starts from zero, so its first reading is already the time spent before
  // main.
  s.steps.push_back({"before-main", 0, s.lastCpu});
}

void mark(std::string_view step) {
  Split& s = split();
  if (!s.on) return;
  const double wall = clockMs(CLOCK_MONOTONIC), cpu = clockMs(CLOCK_PROCESS_CPUTIME_ID);
  // With marks at 100 ms and 130 ms of wall time, the second step gets 30.
  s.steps.push_back({std::string(step), wall - s.lastWall, cpu - s.lastCpu});
  s.lastWall = wall;
  s.lastCpu = cpu;
}

void end() {
  Split& s = split();
  if (!s.on) return;
  FILE* out = s.path == "-" ? stderr : std::fopen(s.path.c_str(), "a");
  if (!out) return;
  for (const Step& step : s.steps)
    std::fprintf(out, "startup-split %s %.3f %.3f%s\n", step.name.c_str(), step.wallMs, step.cpuMs, step.beside ? " beside" : "");
  if (out != stderr) std::fclose(out);
}

// Until stop() the fields hold start readings, not durations. The thread clock belongs to the
// calling thread, so stop() must run on the same one.
ThreadTimer::ThreadTimer() : wall_(clockMs(CLOCK_MONOTONIC)), cpu_(clockMs(CLOCK_THREAD_CPUTIME_ID)) {}

void ThreadTimer::stop() {
  wall_ = clockMs(CLOCK_MONOTONIC) - wall_;
  cpu_ = clockMs(CLOCK_THREAD_CPUTIME_ID) - cpu_;
}

// Leaves lastWall and lastCpu alone, so the main thread's next step is still measured from its own
// last mark.
void beside(std::string_view step, const ThreadTimer& timer) {
  Split& s = split();
  if (s.on) s.steps.push_back({std::string(step), timer.wallMs(), timer.cpuMs(), true});
}

}  // namespace app::startupSplit
