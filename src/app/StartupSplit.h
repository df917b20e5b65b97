#pragma once

#include <string_view>

namespace app {

// Where one launch's start-up goes: the wall and processor time of each step of the launch,
// kept only when the environment variable SUDSY_STARTUP_SPLIT names a file ("-": standard
// error), which gets one line a step as the program ends:
//   startup-split STEP WALL_MS CPU_MS
// The first step, "before main", has the processor time spent before main (the dynamic loader,
// static constructors); its wall time is not known inside the process. Work on another thread
// beside the main thread's steps gets a line of its own, ending in "beside": its processor time
// is also in the steps it ran beside. bench/startup-split.sh takes medians over many launches.
// Off, a mark costs one test of a flag.
namespace startupSplit {

// Reads the variable; called first thing in main.
void begin();
// Ends the step running since the previous mark (or begin()) under the name `step`.
void mark(std::string_view step);
// Writes the steps; called last thing in main.
void end();

// Times work on the thread that makes it, until stop(); then beside() notes it, on the main
// thread once the work was handed over.
class ThreadTimer {
 public:
  ThreadTimer();
  void stop();
  double wallMs() const { return wall_; }
  double cpuMs() const { return cpu_; }

 private:
  double wall_ = 0, cpu_ = 0;
};
void beside(std::string_view step, const ThreadTimer& timer);

}  // namespace startupSplit
}  // namespace app
