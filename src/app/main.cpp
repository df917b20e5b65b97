#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/App.h"
#include "app/AppOptions.h"
#include "app/InstallLayout.h"
#include "app/StartupSplit.h"
#include "runtime/Trace.h"

int main(int argc, char** argv) {
  app::startupSplit::begin();
  // A closed stderr or trace pipe (`sudsy 2>&1 | head`) makes writes fail, not the game end.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = app::parseOptions(args, [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  });
  if (!parsed.error.empty()) {
    std::cerr << "sudsy: " << parsed.error << "\n" << app::usage();
    return 2;
  }
  const app::AppOptions& o = parsed.options;
  if (o.help) {
    std::cout << app::usage();
    return 0;
  }
  if (o.version) {
    std::cout << "sudsy " SUDSY_VERSION "\n";
    return 0;
  }
  if (o.trace == "-") rt::setTraceSink(rt::stdoutTraceSink());
  else if (!o.trace.empty()) rt::setTraceSink(rt::fileTraceSink(o.trace));
  else if (!app::programLayout(argc > 0 ? argv[0] : "sudsy").buildTree)
    // An installed game keeps its trace to itself (a desktop launch sends stderr to the system
    // journal), small enough to send with a bug report.
    if (auto sink = rt::rotatingTraceSink(o.stateDir + "/trace.log", app::kTraceFileBytes)) rt::setTraceSink(std::move(sink));
  int status = 0;
  {
    app::TerminationWatch termination;
    status = app::run(o, argc > 0 ? argv[0] : "sudsy", termination);
  }
  app::startupSplit::mark("teardown");
  app::startupSplit::end();
  // Records are written and workers joined: what is left is the system's to free.
  if (app::quickExit()) app::exitNow(status);
  return status;
}
