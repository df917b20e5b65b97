#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/wiring/Wiring.h"
#include "backend/net/CurlHttpClient.h"
#include "backend/net/SyncCommand.h"
#include "crosspromo/CrossPromotionService.h"
#include "crosspromo/LumiVex.h"
#include "crosspromo/MoreGamesApp.h"
#include "crosspromo/PanelAndBanner.h"
#include "crosspromo/utils/Path.h"
#include "dialogs/DialogServices.h"
#include "game/Game.h"
#include "gameplay/Gameplay.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"
#include "runtime/Trace.h"
#include "runtime/qa/ScriptRunner.h"
#include "runtime/storage/Storage.h"

#include "RealRuntime.h"
#include "../support/DemoServer.h"
#include "../support/TempDir.h"

// The whole game against the demo service in its hostile modes, with a thousand games in every
// list and campaign: every picture a bomb of one kind or another. The game's memory stays within
// its budget, its frames go on, and the trace says what was refused. Each case prints its figures
// ("hostile: ...") for the record.
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct HostileCase {
  const char* name;
  const char* pictures;  // the service's --pictures mode
  const char* traced;    // a part of the trace; empty when icons are to show
};

const HostileCase kCases[] = {
    {"PictureBombs", "bomb", ""},
    {"GzipBombs", "gzip", "not downloaded: response larger than 1048576 bytes"},
    {"ScanBombs", "scans", "scans, more than 64"},
    {"RedirectsOffTheLoopback", "redirect", "to http://icons.probe.invalid/many-0.png refused"},
    {"AThousandGoodIcons", "normal", ""},
};

// The process's peak resident memory in kB since the last reset.
long peakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class HostileService : public ::testing::TestWithParam<HostileCase> {
 protected:
  static constexpr long kBudgetKb = 300 * 1024;

  void SetUp() override {
    service_ = std::make_unique<testsupport::DemoServer>(
        dir_.path / "service", std::vector<std::string>{"--pictures", GetParam().pictures, "--games", "1000"});
    rt::TextField::setMetrics(&metrics_);
    runtime_ = netfaults::realRuntime(dir_.path, {}, http_);
    ASSERT_TRUE(runtime_->library().loadDirectory((fs::path(SUDSY_ASSETS_DIR) / "symbols").string()).empty());
    const std::string base = "http://127.0.0.1:" + std::to_string(service_->port()) + "/";
    ASSERT_EQ(crosspromo::Path::setBase(base), "");
    game::StartOptions start{app::defaultServices()};
    start.services.privacyWindow = dialogs::privacyWindowFactory(base + "privacy-policy.html");
    start.installers.push_back(gameplay::install);
    start.services.crossPromotion = crosspromo::CrossPromotionService::make;
    crosspromo::installPanelAndBanner();
    resetPeak();
    root_ = game::start(*runtime_, std::move(start));
  }
  void TearDown() override {
    root_.reset();
    crosspromo::LumiVex::release();
    crosspromo::Path::reset();
    runtime_.reset();
    rt::TextField::setMetrics(nullptr);
  }

  void play(const std::string& lines) {
    std::ostringstream out;
    rt::ScriptRunner runner(*runtime_, *root_, nullptr, out);
    backend::addSyncCommand(runner, *runtime_, *http_);
    if (auto failure = runner.run(lines, GetParam().name))
      ADD_FAILURE() << "line " << failure->line << ": " << failure->message;
  }
  // Frames one at a time with a little wall time between them for the network and the worker;
  // the longest frame in wall time is kept.
  void frames(int n, int dragEvery = 0) {
    for (int i = 1; i <= n; ++i) {
      if (dragEvery && i % dragEvery == 0) {
        runtime_->stage().pointerDown({640, 850});
        runtime_->stage().pointerMove({640, 150});
      }
      const auto start = std::chrono::steady_clock::now();
      runtime_->advanceFrames(1);
      longestFrame_ = std::max(longestFrame_, std::chrono::steady_clock::now() - start);
      if (dragEvery && i % dragEvery == 0) runtime_->stage().pointerUp({640, 150});
      std::this_thread::sleep_for(2ms);
    }
  }

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::DemoServer> service_;
  rt::FixedTextMetrics metrics_;
  rt::TraceCapture trace_;
  std::unique_ptr<rt::Runtime> runtime_;
  backend::CurlHttpClient* http_ = nullptr;
  std::shared_ptr<game::GameRoot> root_;
  std::chrono::steady_clock::duration longestFrame_{};
};

TEST_P(HostileService, KeepsTheGameWithinItsMemoryBudgetWithFramesGoingOn) {
  const HostileCase& c = GetParam();
  play("sync\nwait 6000\nsync\nexpect-label startpage");
  EXPECT_TRUE(trace_.contains(" [++++++++ANSWER  FROM  SERVER]:getAuth: ")) << "the thousand games came";
  play("click moregamesbtn\nframes 2\nexpect-visible stage.moreGamesApp true");
  auto* panel = dynamic_cast<crosspromo::MoreGamesApp*>(crosspromo::LumiVex::moreGamesApp());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->viewList().size(), 1000u);
  // The first screen's icons (a decoded bomb takes a while on the worker), then drags down the
  // list, a screen every 45 frames, then a rest at the place reached.
  const bool iconsShow = !*c.traced;
  size_t held = 0;
  int largest = 0;
  auto look = [&] {
    held = std::max(held, panel->picturesHeld());
    for (const auto& [key, info] : panel->dicList())
      if (info->icon_bmp) largest = std::max({largest, info->icon_bmp->width(), info->icon_bmp->height()});
  };
  for (int i = 0; i < 40 && (!iconsShow || panel->picturesHeld() < 11); ++i) {
    frames(100);
    look();
  }
  if (iconsShow) EXPECT_GE(panel->picturesHeld(), 11u) << "the rows in view show their icons";
  else EXPECT_EQ(panel->picturesHeld(), 0u);
  frames(900, 45);
  look();
  frames(600);
  look();
  play("click stage.moreGamesApp.mcHead.btnClose\nkey back\nwait 100\nsync\n"
       "expect-visible stage.leaveui.leave_ui true");
  frames(300);  // the banner's campaign of a thousand games and its pictures
  play("click stage.leaveui.leave_ui.leaveui_no\nclick textmc11.privacyBtn\nframes 1\nsync\nframes 30\n"
       "expect-visible stage.privacyPolicy true\nclick stage.privacyPolicy.btnClose\nexpect-label startpage");

  const long peak = peakKb();
  std::printf("hostile: %s: peak resident %ld kB, longest frame %.1f ms, %zu pictures held, largest side %d px, "
              "%zu requests to the service\n",
              c.name, peak, std::chrono::duration<double, std::milli>(longestFrame_).count(), held, largest,
              static_cast<size_t>(std::count(std::istreambuf_iterator<char>(std::ifstream(service_->log()).rdbuf()),
                                             std::istreambuf_iterator<char>(), '\n')));
  EXPECT_LT(peak, kBudgetKb);
  EXPECT_LT(longestFrame_, 250ms) << "a frame waited on the network or a decode";
  EXPECT_LE(held, static_cast<size_t>(crosspromo::View::rowCount() + 2 * crosspromo::MoreGamesApp::kRowsAhead));
  EXPECT_LE(largest, panel->iconFit());
  if (*c.traced) EXPECT_TRUE(trace_.contains(c.traced)) << c.name;
  if (std::string(c.pictures) == "redirect") {
    EXPECT_TRUE(trace_.contains("[errorPrivacyLoad]")) << "the policy page's redirect is refused too";
    EXPECT_FALSE(trace_.contains("Could not resolve host")) << "a refused host is never looked up";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, HostileService, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
