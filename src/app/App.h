#pragma once

#include "app/AppOptions.h"
#include "app/Termination.h"

namespace app {

// Sets up the runtime, its services and the game, then runs the window, or the QA script
// headless. Returns the process exit status: 128 + the signal's number when `termination`
// saw SIGTERM or SIGINT (the game then ended as a closed window ends it).
int run(const AppOptions& options, const std::string& programPath, TerminationWatch& termination);

// Whether this build ends the game without freeing what the system frees with the process (the
// window, its GL context and driver, static objects): a release build's. Sanitizer and debug
// builds free everything, so that their leak and race checks see the whole teardown.
bool quickExit();
// Ends the process with `status` at once, its output flushed. Only once run() has returned:
// every record is written and every worker joined by then.
[[noreturn]] void exitNow(int status);

}  // namespace app
