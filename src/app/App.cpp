#include "app/App.h"
#include "app/LibraryCheck.h"
#include "app/autoplay/Autoplay.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "backend/audio/MixerSoundOutput.h"
#include "backend/net/CurlHttpClient.h"
#include "backend/net/SystemUrlOpener.h"
#include "backend/text/PangoTextMetrics.h"
#include "backend/video/HeadlessHost.h"
#include "backend/video/Host.h"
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

fs::path defaultAssets(const std::string& programPath) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(programPath);
  return exe.parent_path() / "assets";
}

std::string appDescriptor() {
  return "<application><id>app.sudsy</id><name>Sudsy</name><versionNumber>" SUDSY_VERSION
         "</versionNumber></application>";
}

struct Setup {
  rt::RuntimeServices services;
  backend::CurlHttpClient* http = nullptr;
};

Setup makeServices(const AppOptions& o, const fs::path& assets) {
  Setup s;
  if (o.headless)
    s.services.sound = std::make_unique<rt::RecordingSoundOutput>();
  else
    s.services.sound = std::make_unique<backend::MixerSoundOutput>((assets / "sounds").string());
  auto http = std::make_unique<backend::CurlHttpClient>();
  s.http = http.get();
  s.services.http = std::move(http);
  if (o.headless)
    s.services.urls = std::make_unique<rt::RecordingUrlOpener>();
  else
    s.services.urls = std::make_unique<backend::SystemUrlOpener>();
  s.services.records = std::make_unique<rt::LocalRecords>(fs::path(o.dataDir) / "records");
  s.services.files = std::make_unique<rt::FileStorage>(o.dataDir, o.documentsDir, o.homeDir);
  s.services.embedded = std::make_unique<rt::EmbeddedData>(assets);
  s.services.device.language = o.lang;
  s.services.device.manufacturer = manufacturerFor(o.platform);
  s.services.device.appDescriptor = appDescriptor();
  return s;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int runScript(rt::Runtime& runtime, rt::Clip& root, rt::ScriptHost& host, const std::string& path) {
  auto script = readFile(path);
  if (!script) {
    std::cerr << "sudsy: cannot read script " << path << "\n";
    return 1;
  }
  rt::ScriptRunner runner(runtime, root, &host, std::cout);
  if (auto failure = runner.run(*script, path)) {
    std::cerr << failure->message << "\n";
    return 1;
  }
  return 0;
}

// The shell with every level installed.
std::shared_ptr<game::GameRoot> startGame(rt::Runtime& runtime) {
  game::StartOptions options;
  options.installers.push_back(gameplay::install);
  return game::start(runtime, std::move(options));
}

}  // namespace

int run(const AppOptions& o, const std::string& programPath) {
  if (o.headless && o.script.empty() && !o.autoplay) {
    std::cerr << "sudsy: --headless needs --script FILE or --autoplay\n";
    return 2;
  }
  const fs::path assets = o.assetsDir.empty() ? defaultAssets(programPath) : fs::path(o.assetsDir);

  backend::PangoTextMetrics metrics;
  rt::TextField::setMetrics(&metrics);

  Setup setup = makeServices(o, assets);
  rt::Runtime runtime({}, std::move(setup.services));
  setup.http->attach(runtime);

  if (auto problems = loadAndCheckLibrary(runtime.library(), assets / "symbols"); !problems.empty()) {
    std::cerr << "sudsy: the symbol library in " << (assets / "symbols").string() << " is broken:\n";
    for (const auto& p : problems) std::cerr << "  " << p << "\n";
    return 3;
  }

  int status = 0;
  if (o.headless) {
    backend::HeadlessHost host(runtime, metrics);
    host.window().describeScreen(runtime.device());
    auto root = startGame(runtime);
    if (o.autoplay) status = autoplay::runHeadless(runtime, *root, autoplay::Options::headless());
    else status = runScript(runtime, *root, host, o.script);
  } else {
    backend::WindowOptions window;
    window.width = o.windowWidth;
    window.height = o.windowHeight;
    backend::Host host(runtime, metrics, window);
    host.window().describeScreen(runtime.device());
    auto root = startGame(runtime);
    if (o.autoplay) {
      autoplay::Autoplay bot(runtime, *root, autoplay::Options::window());
      bot.attach();
      host.run();
      status = bot.end();
    } else if (!o.script.empty()) {
      status = runScript(runtime, *root, host, o.script);
    } else {
      host.run();
    }
  }
  rt::TextField::setMetrics(nullptr);
  return status;
}

}  // namespace app
