#pragma once

#include "app/AppOptions.h"
#include "app/Termination.h"

namespace app {

// Sets up the runtime, its services and the game, then runs the window, or the QA script
// headless. Returns the process exit status: 128 + the signal's number when `termination`
// saw SIGTERM or SIGINT (the game then ended as a closed window ends it).
int run(const AppOptions& options, const std::string& programPath, TerminationWatch& termination);

}  // namespace app
