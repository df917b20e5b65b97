#include "app/App.h"
#include "app/InstallLayout.h"
#include "app/LegacyPlaces.h"
#include "app/LibraryCheck.h"
#include "app/ProcessUse.h"
#include "app/ScriptFile.h"
#include "app/StartupSplit.h"
#include "app/autoplay/Autoplay.h"
#include "app/autoplay/Monkey.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <random>
#include <sstream>

#include "backend/audio/MixerSoundOutput.h"
#include "backend/extension/DesktopDeviceId.h"
#include "backend/net/NetlinkMonitor.h"
#include "backend/net/NetworkState.h"
#include "backend/images/SdlImageCodec.h"
#include "backend/net/CurlHttpClient.h"
#include "backend/net/SyncCommand.h"
#include "backend/net/SystemUrlOpener.h"
#include "backend/text/PangoTextMetrics.h"
#include "backend/text/PrivateFonts.h"
#include "backend/video/HeadlessHost.h"
#include "backend/video/HeadlessVideo.h"
#include "backend/video/Host.h"
#include "app/wiring/Wiring.h"
#include "crosspromo/LumiVex.h"
#include "crosspromo/ParentalGate.h"
#include "crosspromo/utils/Path.h"
#include "game/Game.h"
#include "gameplay/Gameplay.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/Trace.h"
#include "runtime/net/RecordingUrlOpener.h"
#include "runtime/qa/ScriptRunner.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The system's font caches (made by fc-cache when the font packages were installed) serve; a
// directory whose cache is missing or stale is scanned and its cache kept in the user's cache,
// which comes first since fontconfig writes into the first cache folder it can. Caches shipped
// with the game made no first start faster (README: Fonts) and would describe the build
// machine's fonts, so there are none.
void useFontCaches(const AppOptions& o) {
  backend::PrivateFonts::setCacheDirs({o.cacheDir + "/fontconfig", "/var/cache/fontconfig"});
}

// Only an absolute home is one: "." (no $HOME) would read the working directory.
LegacyPlaces legacyPlaces(const AppOptions& o) {
  LegacyPlaces legacy;
  if (o.userHome.empty() || o.userHome.front() != '/') return legacy;
  if (o.readLegacyDocuments) legacy.documents = documentsFolder(o.documentsVariable, o.configHome, o.userHome);
  if (o.readLegacyHome) legacy.home = o.userHome;
  return legacy;
}

// The data folder is made first, so that the probe goes there and never into the home.
void traceStoragePlaces(const rt::FileStorage& files) {
  std::error_code ec;
  fs::create_directories(files.root(rt::StoragePlace::Application), ec);
  if (!files.writable(rt::StoragePlace::Application))
    rt::trace("storage: " + files.root(rt::StoragePlace::Application).string() +
              " cannot be written, so the game's records are not kept this time");
}

// On a desktop the main content file is the program itself.
std::string appDescriptor(const std::string& programPath) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  // Only the last part of the path goes in: /opt/games/sudsy gives "sudsy".
  const std::string content = (ec ? fs::path(programPath) : exe).filename().string();
  return "<application><id>app.sudsy</id><name>Sudsy</name><versionNumber>" SUDSY_VERSION
         "</versionNumber><initialWindow><content>" +
         content + "</content></initialWindow></application>";
}

// The services on their way to the runtime, with plain pointers to the two that must be attached
// to it later. The unique_ptrs in services own both objects; moving those leaves the objects where
// they are, so http and images stay valid for as long as the runtime keeps its services.
struct Setup {
  rt::RuntimeServices services;
  backend::CurlHttpClient* http = nullptr;
  backend::SdlImageCodec* images = nullptr;
};

// A headless run gets recorders in place of the sound output and the URL opener, so it needs no
// audio device and opens no browser. The HTTP client is the real one in both modes.
Setup makeServices(const AppOptions& o, const fs::path& assets, const std::string& programPath) {
  Setup s;
  if (o.headless)
    s.services.sound = std::make_unique<rt::RecordingSoundOutput>();
  else
    s.services.sound = std::make_unique<backend::MixerSoundOutput>((assets / "sounds").string());
  auto http = std::make_unique<backend::CurlHttpClient>();
  // Taken before the move below, which leaves the local pointer null. The image codec is handled
  // the same way.
  s.http = http.get();
  s.services.http = std::move(http);
  if (o.headless)
    s.services.urls = std::make_unique<rt::RecordingUrlOpener>();
  else
    s.services.urls = std::make_unique<backend::SystemUrlOpener>();
  s.services.records = std::make_unique<rt::LocalRecords>(fs::path(o.dataDir) / "records");
  s.services.files = std::make_unique<rt::FileStorage>(o.dataDir, o.documentsDir, o.homeDir);
  s.services.embedded = std::make_unique<rt::EmbeddedData>(assets);
  auto images = std::make_unique<backend::SdlImageCodec>();
  s.images = images.get();
  s.services.images = std::move(images);
  s.services.device.language = o.lang;
  s.services.device.manufacturer = manufacturerFor(o.platform);
  s.services.device.appDescriptor = appDescriptor(programPath);
  return s;
}

// The bot and the monkey link the runtime only; they are told the game's levels.
std::vector<autoplay::LevelSign> levelSigns() {
  std::vector<autoplay::LevelSign> signs;
  for (const game::LevelSlot& slot : gameplay::slots(gameplay::catalog())) signs.push_back({slot.label, slot.button});
  return signs;
}

int runScript(rt::Runtime& runtime, rt::Clip& root, rt::ScriptHost& host, backend::CurlHttpClient& http,
              const std::string& path, const std::string& script) {
  rt::ScriptRunner runner(runtime, root, &host, std::cout);
  backend::addSyncCommand(runner, runtime, http);
  // The bot plays on from wherever the script is, as a player would, until the screen shows.
  runner.addCommand("autoplay-until", [&runtime, &root](const std::vector<std::string>& args, std::string_view) {
    if (args.size() != 1) throw std::runtime_error("usage: autoplay-until LABEL");
    std::ostringstream screens, failure;
    autoplay::Options options = autoplay::Options::headless();
    options.levels = levelSigns();
    options.until = args[0];
    options.out = &screens;
    options.err = &failure;
    if (autoplay::runHeadless(runtime, root, options) != 0) throw std::runtime_error(failure.str());
  });
  // Answers the grown-up's gate that is up, as a parent would: the number's two digits.
  runner.addCommand("answer-gate", [](const std::vector<std::string>& args, std::string_view) {
    if (!args.empty()) throw std::runtime_error("usage: answer-gate");
    const int n = crosspromo::ParentalGate::answer();
    if (n == 0) throw std::runtime_error("answer-gate: no gate is up");
    crosspromo::ParentalGate::press(n / 10);
    crosspromo::ParentalGate::press(n % 10);
  });
  if (auto failure = runner.run(script, path)) {
    std::cerr << failure->message << "\n";
    return 1;
  }
  return 0;
}

// The shell with every level installed, over the ad SDKs chosen.
std::shared_ptr<game::GameRoot> startGame(rt::Runtime& runtime, const AppOptions& o) {
  game::StartOptions options{gameServices(o)};
  options.installers.push_back(gameplay::install);
  return game::start(runtime, std::move(options));
}

// With --autoplay-games the bot plays game after game; each end reports the memory the process
// holds and the processor time so far, one line for a soak run to read.
autoplay::Options forGames(autoplay::Options options, const AppOptions& o) {
  if (o.autoplayDetours) options.detours = autoplay::Detour::curiousPlayer();
  options.levels = levelSigns();
  options.games = o.autoplayGames;
  if (o.autoplayGames > 1)
    options.gameDone = [games = o.autoplayGames](int game) {
      const ProcessUse u = processUse();
      char cpu[32];
      std::snprintf(cpu, sizeof cpu, "%.2f", u.cpuSeconds);
      std::cout << "autoplay: game " << game << " of " << games << " done, resident " << u.residentKb
                << " kB, heap " << u.heapKb << " kB, cpu " << cpu << " s" << std::endl;
    };
  return options;
}

// While it lives, SIGTERM, SIGINT and SIGHUP post the application's exit to the main thread.
class ExitOnSignal {
 public:
  ExitOnSignal(TerminationWatch& watch, rt::Runtime& runtime) : watch_(watch) {
    watch_.onSignal([post = runtime.poster(), &runtime](int signal) {
      post([&runtime, signal] {
        rt::trace("signal: " + signalName(signal) + ", ending the game");
        runtime.app().exit();
      });
    });
  }
  ~ExitOnSignal() { watch_.onSignal(nullptr); }
  ExitOnSignal(const ExitOnSignal&) = delete;
  ExitOnSignal& operator=(const ExitOnSignal&) = delete;

 private:
  TerminationWatch& watch_;
};

// The work in flight ends between two of the monkey's frames, so that a seed replays the same;
// when it takes too long the run goes on and says so.
std::function<void()> monkeySettle(rt::Runtime& runtime, backend::CurlHttpClient& http) {
  // Work counts as settled when no request is pending, nothing is posted and no image is being
  // decoded; hasImages is asked first because a runtime may have no codec. The returned function
  // holds references to the runtime and the client, so it must not outlive them.
  return [&runtime, &http] {
    const bool idle = http.pending() == 0 && !runtime.hasPosted() && (!runtime.hasImages() || runtime.images().pending() == 0);
    if (idle) return;
    // settleWork is given up to 10 seconds and returns a description of what is still left, empty
    // when all of it ended.
    if (std::string left = backend::settleWork(runtime, http, std::chrono::seconds(10)); !left.empty())
      rt::trace("monkey: " + left + "; this run may not replay exactly");
  };
}

// One launch of the game: the window, a QA script, the bot or (given `monkey`) the monkey.
int runGame(const AppOptions& o, const std::string& programPath, TerminationWatch& termination,
            autoplay::Monkey* monkey) {
  if (o.headless && o.script.empty() && !o.autoplay && !monkey) {
    std::cerr << "sudsy: --headless needs --script FILE, --autoplay or --monkey SECONDS\n";
    return 2;
  }
  std::string script;
  if (!o.script.empty()) {
    std::string error;
    auto text = readScriptFile(o.script, error);
    if (!text) {
      std::cerr << "sudsy: --script " << o.script << ": " << error << "\n";
      return 2;
    }
    script = std::move(*text);
  }
  const InstallLayout layout = programLayout(programPath);
  const fs::path assets = o.assetsDir.empty() ? layout.assets : fs::path(o.assetsDir);
  // The art is read and parsed on a worker while the fonts, the services, SDL's video and OpenGL
  // start (a fifth of the start-up); the main thread adds and checks it before the game is
  // built on it. Every way out of this function waits for the worker (the future's end).
  startupSplit::ThreadTimer artTime;
  std::future<rt::SymbolFiles> art = std::async(std::launch::async, [dir = (assets / "symbols").string(), &artTime] {
    artTime = {};
    auto files = rt::SymbolLibrary::readDirectory(dir);
    artTime.stop();
    return files;
  });
  // False, having said why, when the art is broken.
  const auto artSound = [&art, &assets, &artTime](rt::SymbolLibrary& library) {
    auto problems = addAndCheckLibrary(library, art.get());
    startupSplit::beside("symbol-library-read", artTime);
    if (problems.empty()) return true;
    std::cerr << "sudsy: the symbol library in " << (assets / "symbols").string() << " is broken:\n";
    for (const auto& p : problems) std::cerr << "  " << p << "\n";
    return false;
  };

  startupSplit::mark("options");
  useFontCaches(o);
  backend::PangoTextMetrics metrics;
  rt::TextField::setMetrics(&metrics);
  if (int scanned = static_cast<int>(backend::PrivateFonts::installedNotoDirs().size()) - metrics.fonts().cachedDirCount();
      scanned > 0)
    rt::trace("fonts: " + std::to_string(scanned) + " font directories had no valid cache and were scanned");

  if (!o.service.empty()) {
    if (std::string error = crosspromo::Path::setBase(o.service); !error.empty()) {
      std::cerr << "sudsy: --service: " << error << "\n";
      return 2;
    }
  }

  startupSplit::mark("fonts");
  Setup setup = makeServices(o, assets, programPath);
  traceStoragePlaces(*setup.services.files);
  readLegacyPlacesOnce(*setup.services.files, legacyPlaces(o));
  rt::Runtime runtime({}, std::move(setup.services));
  // One place decides: every address the game opens, whoever asks, waits for the grown-up's gate.
  if (crosspromo::ParentalGate::enabled())
    runtime.setUrlGate([&runtime](std::function<void()> passed) {
      crosspromo::ParentalGate::beforeStore(runtime, std::move(passed));
    });
  struct GateDown {
    ~GateDown() { crosspromo::ParentalGate::close(); }
  } gateDown;  // before the runtime it listens on goes
  setup.http->attach(runtime);
  backend::DesktopDeviceId::provide(runtime.extensions(), runtime.files());
  ExitOnSignal exitOnSignal(termination, runtime);
  setup.images->attach(runtime);
  startupSplit::mark("services");

  int status = 0;
  if (o.headless) {
    backend::HeadlessHost host(runtime, metrics, o.windowWidth, o.windowHeight);
    host.window().describeScreen(runtime.device());
    startupSplit::mark("video");
    if (!artSound(runtime.library())) return 3;
    startupSplit::mark("symbol-library");
    auto root = startGame(runtime, o);
    startupSplit::mark("game-set-up");
    if (monkey) status = monkey->play(runtime, *root, monkeySettle(runtime, *setup.http));
    else if (o.autoplay) status = autoplay::runHeadless(runtime, *root, forGames(autoplay::Options::headless(), o));
    else status = runScript(runtime, *root, host, *setup.http, o.script, script);
    startupSplit::mark("run");
    if (quickExit() && !monkey) host.window().leaveToProcessEnd();
  } else {
    backend::WindowOptions window;
    window.width = o.windowWidth;
    window.height = o.windowHeight;
    window.desktopId = SUDSY_APP_ID;
    window.iconFile = (layout.icons / "128x128" / "apps" / (SUDSY_APP_ID ".png")).string();
    backend::Host host(runtime, metrics, window);
    host.window().describeScreen(runtime.device());
    // A broken art closes the window it just opened.
    if (!artSound(runtime.library())) return 3;
    // Headless runs stay deterministic: only the window hears the system's network changes.
    backend::NetlinkMonitor network;
    runtime.app().setNetworkAvailable(backend::systemHasNetwork());
    if (std::string error = network.start(runtime.poster(),
                                          [&runtime] {
                                            runtime.app().setNetworkAvailable(backend::systemHasNetwork());
                                            runtime.app().networkChange();
                                          });
        !error.empty())
      rt::trace("[network] no change notifications: " + error);
    auto root = startGame(runtime, o);
    if (o.autoplay) {
      autoplay::Autoplay bot(runtime, *root, forGames(autoplay::Options::window(), o));
      bot.attach();
      host.run();
      status = bot.end();
    } else if (!o.script.empty()) {
      status = runScript(runtime, *root, host, *setup.http, o.script, script);
    } else {
      host.run();
    }
    if (quickExit() && !monkey) host.window().leaveToProcessEnd();
  }
  crosspromo::LumiVex::release();
  rt::TextField::setMetrics(nullptr);
  return status;
}

// --monkey: launch after launch over the same storage, as long as the monkey makes the game quit.
int runMonkey(const AppOptions& o, const std::string& programPath, TerminationWatch& termination) {
  autoplay::MonkeyOptions options;
  options.levels = levelSigns();
  options.seed = o.seed ? *o.seed : (uint64_t{std::random_device{}()} << 32 | std::random_device{}());
  options.duration = rt::Micros(static_cast<int64_t>(o.monkeySeconds * 1e6));
  std::cout << "monkey: seed " << options.seed << ", " << o.monkeySeconds << " s of game time" << std::endl;
  autoplay::Monkey monkey(options);
  backend::HeadlessVideo video;  // one GL driver load for every launch
  int status = 0;
  do {
    status = runGame(o, programPath, termination, &monkey);
    // One line per launch for a soak run to read: what the process still holds once a launch
    // has ended and everything it made should be gone.
    const ProcessUse u = processUse();
    rt::trace("monkey: launch " + std::to_string(monkey.launches()) + " ended, resident " +
              std::to_string(u.residentKb) + " kB, heap " + std::to_string(u.heapKb) + " kB");
  } while (status == 0 && monkey.relaunch() && !termination.signal());
  return status;
}

}  // namespace

bool quickExit() {
#if SUDSY_QUICK_EXIT
  return true;
#else
  return false;
#endif
}

void exitNow(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(status);
}

int run(const AppOptions& o, const std::string& programPath, TerminationWatch& termination) {
  int status = o.monkeySeconds > 0 ? runMonkey(o, programPath, termination) : runGame(o, programPath, termination, nullptr);
  // A signal overrides whatever status the game ended with: SIGINT (2) gives 130 and SIGTERM (15)
  // gives 143.
  return termination.signal() ? 128 + termination.signal() : status;
}

}  // namespace app
