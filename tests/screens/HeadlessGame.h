#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/wiring/Wiring.h"
#include "backend/text/PangoTextMetrics.h"
#include "backend/video/HeadlessHost.h"
#include "game/Game.h"
#include "gameplay/Gameplay.h"
#include "runtime/TextField.h"
#include "runtime/qa/ScriptRunner.h"
#include "runtime/storage/Storage.h"

namespace screens {

namespace fs = std::filesystem;

// Fresh storage below the temporary directory, removed again.
struct ScratchDir {
  fs::path path;
  explicit ScratchDir(const std::string& tag) {
    // Shared by all instances in the process, so two directories with the same tag get different
    // names. The process id separates parallel test runs.
    static std::atomic<int> serial{0};
    path = fs::temp_directory_path() /
           ("sudsy-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(path);
    for (const char* sub : {"data/records", "docs", "home"}) fs::create_directories(path / sub);
  }
  ~ScratchDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The real game over its shipped art on a headless host (SDL's offscreen driver, the window's
// OpenGL path), started the way the program starts it, and driven by QA script lines.
class HeadlessGame {
 public:
  // A window of `windowWidth` x `windowHeight` lays the game out for a screen of that size.
  explicit HeadlessGame(const backend::PangoTextMetrics& metrics, int windowWidth = 0, int windowHeight = 0)
      : dir_("screens") {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    rt::TextField::setMetrics(&metrics);
    rt::RuntimeServices services;
    services.records = std::make_unique<rt::LocalRecords>(dir_.path / "data" / "records");
    services.files = std::make_unique<rt::FileStorage>(dir_.path / "data", dir_.path / "docs", dir_.path / "home");
    services.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
    services.device.language = "en-US";
    runtime_ = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(services));
    std::string problems;
    for (const auto& p : runtime_->library().loadDirectory((fs::path(SUDSY_ASSETS_DIR) / "symbols").string()))
      problems += p + "\n";
    if (!problems.empty()) throw std::runtime_error("the shipped art does not load:\n" + problems);
    host_ = std::make_unique<backend::HeadlessHost>(*runtime_, metrics, windowWidth, windowHeight);
    game::StartOptions start{app::defaultServices()};
    start.installers.push_back([](game::GameRoot& root) { gameplay::install(root); });
    root_ = game::start(*runtime_, start);
  }
  ~HeadlessGame() {
    root_.reset();
    host_.reset();
    runtime_.reset();
    rt::TextField::setMetrics(nullptr);
  }

  // Runs QA script lines; throws with the failing line.
  void run(const std::string& script) {
    std::ostringstream out;
    // Each call gets a new runner, so only the state of the game itself carries over from one
    // script to the next.
    rt::ScriptRunner runner(*runtime_, *root_, host_.get(), out);
    if (auto failure = runner.run(script, "screens"))
      throw std::runtime_error("line " + std::to_string(failure->line) + ": " + failure->message);
  }
  void frame() { runtime_->advanceFrames(1); }
  // The centre of a clip's bounds on the stage, by QA path.
  rt::Point centreOf(const std::string& path) {
    std::ostringstream out;
    rt::ScriptRunner runner(*runtime_, *root_, host_.get(), out);
    return runner.centreOf(runner.require(path));
  }

  rt::Runtime& runtime() { return *runtime_; }
  rt::Stage& stage() { return runtime_->stage(); }
  backend::HeadlessHost& host() { return *host_; }
  backend::Renderer& renderer() { return host_->renderer(); }
  SDL_Renderer* sdl() { return host_->window().sdlRenderer(); }

 private:
  // Declared first and so destroyed last: the files are removed only after the runtime that uses
  // them is gone.
  ScratchDir dir_;
  std::unique_ptr<rt::Runtime> runtime_;
  std::unique_ptr<backend::HeadlessHost> host_;
  std::shared_ptr<game::GameRoot> root_;
};

}  // namespace screens
