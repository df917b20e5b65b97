// sudsy-demo-service: the cross-promotion service for a machine without the maker's, on the
// loopback only. Prints "listening http://127.0.0.1:PORT/" once it takes requests.
#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "DemoService.h"
#include "Icons.h"

namespace {

const char* kUsage =
    "Usage: sudsy-demo-service [options]\n"
    "  --port N             port on 127.0.0.1 (default 0: a free one)\n"
    "  --port-file FILE     write the port there once listening\n"
    "  --log FILE           append every request as a JSON line\n"
    "  --uploads DIR        a folder served below images/uploads/ (repeatable; first match wins)\n"
    "  --data DIR           folder of privacy-policy.html\n"
    "  --fault NAME         none, slow, hold, empty, notjson, fail, nomoreapps, huge, textids\n"
    "  --slow-ms N          delay of the slow fault (default 3000)\n"
    "  --banner-version N   banner_version in the auth answer (0: left out)\n"
    "  --banner-align N     banner_align in the auth answer (0: left out)\n"
    "  --pictures MODE      hostile pictures: normal, bomb, gzip, scans, redirect (see Hostile.h)\n"
    "  --games N            lists and campaigns of N games (0: the catalogue's eight)\n"
    "  --draw-icons DIR     draw the catalogue's icons and backgrounds as PNG into DIR, then exit\n";

// Accepts a whole decimal integer from -1000000 to 1000000 and otherwise leaves out untouched.
// Since end must reach the terminator, "80x" is refused; an empty string would pass that test,
// hence its own check. A value too big for long is clamped by strtol and then fails the range.
bool number(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  demo::Options options;
#ifdef SUDSY_DEMO_DATA_DIR
  options.dataDir = SUDSY_DEMO_DATA_DIR;
#endif
  std::vector<std::string> uploads;
  std::string portFile;
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "sudsy-demo-service: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    auto numeric = [&](int& into) {
      if (!number(value(), into)) {
        std::cerr << "sudsy-demo-service: " << a << " needs a number\n";
        std::exit(2);
      }
    };
    if (a == "--port")
      numeric(port);
    else if (a == "--port-file")
      portFile = value();
    else if (a == "--log")
      options.logFile = value();
    else if (a == "--uploads")
      uploads.push_back(value());
    else if (a == "--data")
      options.dataDir = value();
    else if (a == "--slow-ms")
      numeric(options.slowMs);
    else if (a == "--banner-version")
      numeric(options.bannerVersion);
    else if (a == "--banner-align")
      numeric(options.bannerAlign);
    else if (a == "--games") {
      numeric(options.games);
      options.games = std::clamp(options.games, 0, 10'000);
    } else if (a == "--pictures") {
      if (!demo::parsePictures(value(), options.pictures)) {
        std::cerr << "sudsy-demo-service: unknown pictures mode\n" << kUsage;
        return 2;
      }
    } else if (a == "--fault") {
      if (!demo::parseFault(value(), options.fault)) {
        std::cerr << "sudsy-demo-service: unknown fault\n" << kUsage;
        return 2;
      }
    } else if (a == "--draw-icons") {
      if (std::string error = demo::drawIcons(value()); !error.empty()) {
        std::cerr << "sudsy-demo-service: " << error << "\n";
        return 1;
      }
      return 0;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "sudsy-demo-service: unknown option '" << a << "'\n" << kUsage;
      return 2;
    }
  }
  if (uploads.empty()) {
#ifdef SUDSY_DEMO_ICONS_DIR
    uploads.push_back(SUDSY_DEMO_ICONS_DIR);
#endif
    if (!options.dataDir.empty()) uploads.push_back(options.dataDir + "/uploads");
  }
  options.uploads = uploads;

  // Ends with whoever started it, and on SIGTERM or SIGINT.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  demo::DemoService service(options);
  const int bound = service.bind(port);
  if (bound <= 0) {
    std::cerr << "sudsy-demo-service: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    service.stop();
  });
  if (!portFile.empty()) std::ofstream(portFile) << bound << "\n";
  std::cout << "listening http://127.0.0.1:" << bound << "/" << std::endl;
  service.listen();
  // The stopper may still be inside stop() as listen() returns, and listen() also returns when it
  // fails, with the stopper still waiting: wake it, and let it end before the service goes.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return 0;
}
