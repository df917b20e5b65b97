#pragma once

#include "app/AppOptions.h"

namespace app {

// Sets up the runtime, its services and the game, then runs the window, or the QA script
// headless. Returns the process exit status.
int run(const AppOptions& options, const std::string& programPath);

}  // namespace app
