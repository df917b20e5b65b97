/*
 * Runs the client library in a real runtime with a real HTTP client against a demo server, while
 * the panel and the URL opener are recorders. SetUp() points the service path at the server,
 * installs the log sink and the panel factory and builds the runtime; a test then calls init() and
 * settle() and compares what the server, the trace and the recorders saw. The client is reached
 * through static calls, so its state and hooks have to be undone after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/DemoServer.h"
#include "TempDir.h"
#include "backend/extension/DesktopDeviceId.h"
#include "backend/net/CurlHttpClient.h"
#include "crosspromo/LumiVex.h"
#include "crosspromo/utils/Path.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"
#include "runtime/net/RecordingUrlOpener.h"

namespace crosspromotest {

using testsupport::DemoServer;

inline constexpr const char* kKey = "7c1e4b9a2f6d8e3c5a0b9f1d4e7c2a6b";

// The more-games panel as the client sees it: records what it is handed and told.
class FakePanel : public crosspromo::MoreGamesPanel {
 public:
  explicit FakePanel(Click click) : click(std::move(click)) {}
  void newGamesListFromServer(const nlohmann::json& list) override { lists.push_back(list); }
  void show(rt::Clip&) override {
    isShowing = true;
    ++shows;
  }
  // The event goes out while isShowing is still true, so a listener that asks showing() gets true.
  // Hiding a hidden panel returns false and dispatches nothing, which lets tests count dismissals.
  bool hide() override {
    const bool was = isShowing;
    if (was) {
      rt::Event e{std::string(crosspromo::LumiVex::MOREAPPS_DISMISSED)};
      crosspromo::LumiVex::DISPACHER().dispatchEvent(e);
    }
    isShowing = false;
    return was;
  }
  bool showing() const override { return isShowing; }

  Click click;
  std::vector<nlohmann::json> lists;
  bool isShowing = false;
  int shows = 0;
};

// A runtime with the real HTTP client and the desktop identifier, on storage of its own, and the
// demo service on the loopback (one process for the whole suite; faults reset per test).
class ClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    serverDir_ = new storage_test::TempDir();
    server_ = new DemoServer(serverDir_->path());
  }
  // The server goes first because it works in the directory that serverDir_ owns.
  static void TearDownTestSuite() {
    delete server_;
    delete serverDir_;
    server_ = nullptr;
    serverDir_ = nullptr;
  }

  void SetUp() override {
    // The server outlives a single test, so the fault and the layout left by the previous one are
    // reset here, before mark() starts a new list of requests.
    server().control("/_demo/fault?set=none");
    server().control("/_demo/config?banner_version=2&banner_align=0");
    server().mark();
    ASSERT_EQ(crosspromo::Path::setBase(server().base()), "");
    crosspromo::LumiVex::setSilentLogSink([this](std::string_view line) { silent.emplace_back(line); });
    crosspromo::LumiVex::setPanelFactory([this](rt::Runtime&, const std::string&, crosspromo::MoreGamesPanel::Click c) {
      auto p = std::make_unique<FakePanel>(std::move(c));
      // The factory gives ownership away and keeps a plain pointer for the test to look through.
      panel = p.get();
      return p;
    });
    makeRuntime();
  }
  void TearDown() override {
    // The client is released while its runtime still exists. The sink and the factory capture this
    // fixture, so they are cleared before it goes away.
    crosspromo::LumiVex::release();
    crosspromo::LumiVex::setSilentLogSink(nullptr);
    crosspromo::LumiVex::setPanelFactory(nullptr);
    crosspromo::Path::reset();
    runtime.reset();
  }

  // A new run of the game on the same storage.
  void restart() {
    crosspromo::LumiVex::release();
    // The old panel must not be used after the release; the factory sets the pointer again when
    // the new client makes its panel.
    panel = nullptr;
    runtime.reset();
    makeRuntime();
  }

  // The plain pointers are taken before the moves and stay valid because moving a unique_ptr does
  // not move its object. Storage lies under tmp, which restart() leaves alone, so a second runtime
  // finds the records of the first.
  void makeRuntime() {
    rt::RuntimeServices s;
    auto client = std::make_unique<backend::CurlHttpClient>();
    http = client.get();
    s.http = std::move(client);
    auto opener = std::make_unique<rt::RecordingUrlOpener>();
    urls = opener.get();
    s.urls = std::move(opener);
    s.records = std::make_unique<rt::LocalRecords>(tmp / "data/records");
    s.files = std::make_unique<rt::FileStorage>(tmp / "data", tmp / "docs", tmp / "home");
    runtime = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(s));
    http->attach(*runtime);
    backend::DesktopDeviceId::provide(runtime->extensions(), runtime->files());
  }

  void init(int version = 2, int align = 0) { crosspromo::LumiVex::init(*runtime, kKey, version, align); }
  // A failed ASSERT in a helper returns from the helper and not from the test, so the checks after
  // settle() still run.
  void settle() { ASSERT_TRUE(http->settle(*runtime, std::chrono::seconds(5))) << "requests still in flight"; }
  void advanceMs(int ms) { runtime->advance(rt::Millis(ms)); }
  DemoServer& server() { return *server_; }
  // The service entry as the requests' targets begin with it.
  static std::string entry() { return "/index.php?r="; }
  bool silentHas(std::string_view text) const {
    for (const auto& s : silent)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }

  // Declared first and so destroyed last, after the runtime whose storage lies in it.
  storage_test::TempDir tmp;
  std::unique_ptr<rt::Runtime> runtime;
  backend::CurlHttpClient* http = nullptr;
  rt::RecordingUrlOpener* urls = nullptr;
  FakePanel* panel = nullptr;
  std::vector<std::string> silent;
  rt::TraceCapture trace;

 private:
  // Shared by the suites of derived fixtures too: they run one after another, and each builds and
  // deletes its own pair.
  static inline storage_test::TempDir* serverDir_ = nullptr;
  static inline DemoServer* server_ = nullptr;
};

}  // namespace crosspromotest
