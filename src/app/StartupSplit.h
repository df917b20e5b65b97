#pragma once

#include <string_view>

namespace app {

// Where one launch's start-up goes: the wall and processor time of each step of the launch,
// kept only when the environment variable SUDSY_STARTUP_SPLIT names a file ("-": standard
// error), which gets one line a step as the program ends:
//   startup-split STEP WALL_MS CPU_MS
// The first step, "before main", has the processor time spent before main (the dynamic loader,
// static constructors); its wall time is not known inside the process. bench/startup-split.sh
// takes medians over many launches. Off, a mark costs one test of a flag.
namespace startupSplit {

// Reads the variable; called first thing in main.
void begin();
// Ends the step running since the previous mark (or begin()) under the name `step`.
void mark(std::string_view step);
// Writes the steps; called last thing in main.
void end();

}  // namespace startupSplit
}  // namespace app
