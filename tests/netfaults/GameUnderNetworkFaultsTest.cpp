#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/autoplay/Autoplay.h"
#include "app/wiring/Wiring.h"
#include "backend/net/CurlHttpClient.h"
#include "backend/net/SyncCommand.h"
#include "crosspromo/CrossPromotionService.h"
#include "crosspromo/LumiVex.h"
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
#include "../support/FaultServer.h"
#include "../support/TempDir.h"

// The whole game, built as the program builds it, talking to the demo service through a loopback
// server that breaks the network in one way per case: the game starts and plays on, the more-games
// panel stays shut, the privacy window says it cannot load, the leave dialog comes without its
// banner, the trace names the failure; and once the network is back (a network change, as the
// system reports it) the panel, the policy and the banner all load.
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::FaultServer;

struct GameFault {
  const char* name;
  std::function<FaultServer::Behaviour()> network;  // none: the network works
  const char* serviceFault;                           // the demo service's, "none" for none
  const char* traced;                                 // a part of the trace under the fault
  bool pageFails = true;                              // the privacy page fails too
  bool hangs = false;                                 // requests stay in flight until the timeout
};

const GameFault kFaults[] = {
    {"Refused", [] { return FaultServer::refused(); }, "none", "[lumivex] request failed: Failed to connect"},
    {"ResetMidAnswer", [] { return FaultServer::resetMidAnswer(); }, "none",
     "[lumivex] request failed: Recv failure: Connection reset by peer"},
    {"SlowDrip", [] { return FaultServer::slowDrip(); }, "none", "[lumivex] request failed: Operation timed out", true,
     true},
    {"NeverAnswers", [] { return FaultServer::silent(); }, "none", "[lumivex] request failed: Operation timed out",
     true, true},
    {"Garbage", [] { return FaultServer::garbage(); }, "none",
     "[lumivex] request failed: Received HTTP/0.9 when not allowed"},
    {"FiftyMegabytes", [] { return FaultServer::fiftyMegabytes(false); }, "none",
     "[lumivex] request failed: response larger than"},
    {"RedirectLoop", [] { return FaultServer::redirectLoop(); }, "none",
     "[lumivex] request failed: Maximum (5) redirects followed"},
    {"ServiceHolds", nullptr, "hold", "[lumivex] request failed: Operation timed out", false, true},
    {"ServiceAnswersEmpty", nullptr, "empty", "LumiVex.getAuth: not JSON", false},
    {"ServiceAnswersNotJson", nullptr, "notjson", "LumiVex.getAuth: not JSON", false},
    {"ServiceRejects", nullptr, "fail", "Cant't load the LumiVex API", false},
    {"ServiceAnswersHuge", nullptr, "huge", "response larger than 1048576 bytes", false},
};

class GameUnderNetworkFaults : public ::testing::TestWithParam<GameFault> {
 protected:
  static void SetUpTestSuite() {
    serviceDir_ = new testsupport::TempDir();
    service_ = new testsupport::DemoServer(serviceDir_->path);
  }
  static void TearDownTestSuite() {
    delete service_;
    delete serviceDir_;
  }

  void SetUp() override {
    service_->fault("none");
    network_.set(FaultServer::forwardTo(service_->port()));
    rt::TextField::setMetrics(&metrics_);
    // Short timeouts, so that a request that hangs ends soon; above a second, since the demo
    // service's listening queue holds only 6 connections and a seventh of the burst of icon
    // downloads is let in after the handshake's first retransmission, a second later.
    backend::CurlHttpOptions options;
    options.connectTimeout = 1500ms;
    options.totalTimeout = 1500ms;
    runtime_ = netfaults::realRuntime(dir_.path, options, http_);
    ASSERT_TRUE(runtime_->library().loadDirectory((fs::path(SUDSY_ASSETS_DIR) / "symbols").string()).empty());
    ASSERT_EQ(crosspromo::Path::setBase(network_.url("/")), "");
  }
  void TearDown() override {
    root_.reset();
    crosspromo::LumiVex::release();
    crosspromo::Path::reset();
    runtime_.reset();
    rt::TextField::setMetrics(nullptr);
  }

  // As the program starts it, with the privacy page behind the same network.
  void startGame() {
    game::StartOptions start{app::defaultServices()};
    start.services.privacyWindow = dialogs::privacyWindowFactory(network_.url("/privacy-policy.html"));
    start.installers.push_back(gameplay::install);
    start.services.crossPromotion = crosspromo::CrossPromotionService::make;
    crosspromo::installPanelAndBanner();
    root_ = game::start(*runtime_, std::move(start));
  }

  // QA script lines, `sync` included; fails the test naming the line.
  void play(const std::string& lines) {
    std::ostringstream out;
    rt::ScriptRunner runner(*runtime_, *root_, nullptr, out);
    backend::addSyncCommand(runner, *runtime_, *http_);
    if (auto failure = runner.run(lines, GetParam().name))
      ADD_FAILURE() << "line " << failure->line << ": " << failure->message;
  }
  bool policyShown() {
    std::ostringstream out;
    rt::ScriptRunner runner(*runtime_, *root_, nullptr, out);
    auto* txt = dynamic_cast<rt::TextField*>(runner.resolve("stage.privacyPolicy.txt"));
    return txt && txt->isHtml();
  }

  testsupport::TempDir dir_;
  rt::FixedTextMetrics metrics_;
  FaultServer network_;
  rt::TraceCapture trace_;
  std::unique_ptr<rt::Runtime> runtime_;
  backend::CurlHttpClient* http_ = nullptr;
  std::shared_ptr<game::GameRoot> root_;

  static inline testsupport::TempDir* serviceDir_ = nullptr;
  static inline testsupport::DemoServer* service_ = nullptr;
};

// Opens the more-games panel and waits for its list and icons.
constexpr const char* kOpenPanel = R"(
click moregamesbtn
frames 90
sync
frames 60
sync
)";

TEST_P(GameUnderNetworkFaults, PlaysOnTracesTheFailureAndRecoversWhenTheNetworkComesBack) {
  const GameFault& f = GetParam();
  if (f.network) network_.set(f.network());
  service_->fault(f.serviceFault);
  startGame();

  if (f.hangs) {
    // The auth request is in flight and held: frames go on regardless.
    ASSERT_GT(http_->pending(), 0u);
    const uint64_t before = runtime_->frameCount();
    play("frames 30");
    EXPECT_EQ(runtime_->frameCount(), before + 30);
  }
  play("sync\nwait 6000\nsync\nexpect-label startpage");
  EXPECT_TRUE(trace_.contains(f.traced)) << f.name;
  EXPECT_NE(crosspromo::LumiVex::getAuthLoaded(), 1) << "no good auth answer came";
  // The panel stays shut without a list; the policy window says it cannot load the page.
  play(kOpenPanel);
  play("expect-visible stage.moreGamesApp false\nclick textmc11.privacyBtn\nframes 1\nsync\nframes 1\n"
       "expect-visible stage.privacyPolicy true");
  EXPECT_EQ(policyShown(), !f.pageFails);
  if (f.pageFails) {
    EXPECT_TRUE(trace_.contains("[errorPrivacyLoad]:[GET " + network_.url("/privacy-policy.html")));
  }
  play("click stage.privacyPolicy.btnClose\nexpect-visible stage.privacyPolicy false\nexpect-label startpage");
  // The leave dialog opens, without the banner carousel.
  play("key back\nwait 100\nsync\nexpect-visible stage.leaveui.leave_ui true\n"
       "expect-visible stage.leaveui.lumivexBanner.carousel false\nclick stage.leaveui.leave_ui.leaveui_no\n"
       "expect-visible stage.leaveui false");

  // The network comes back; the system reports the change once the auth gate has reopened.
  network_.set(FaultServer::forwardTo(service_->port()));
  service_->fault("none");
  trace_.clear();
  play("wait 6000");
  runtime_->app().networkChange();
  play("sync");
  EXPECT_TRUE(trace_.contains(" [++++++++ANSWER  FROM  SERVER]:getAuth: "));
  EXPECT_EQ(crosspromo::LumiVex::getAuthLoaded(), 1);
  play(kOpenPanel);
  play("expect-visible stage.moreGamesApp true\nexpect-text stage.moreGamesApp.rows.cont.btn1.txtTitle Puddle Jump\n"
       "click stage.moreGamesApp.mcHead.btnClose\nexpect-visible stage.moreGamesApp false\n"
       "click textmc11.privacyBtn\nframes 1\nsync\nframes 1\nexpect-visible stage.privacyPolicy true");
  EXPECT_TRUE(policyShown());
  play("click stage.privacyPolicy.btnClose\nkey back\nwait 100\nsync\n"
       "expect-visible stage.leaveui.lumivexBanner.carousel true\n"
       "expect-text stage.leaveui.lumivexBanner.carousel.txt BUBBLE BARBER\n"
       "click stage.leaveui.leave_ui.leaveui_no\nexpect-visible stage.leaveui false");

  // And the game plays on to the first level.
  std::ostringstream screens, failure;
  autoplay::Options options = autoplay::Options::headless();
  options.until = "level1";
  options.out = &screens;
  options.err = &failure;
  EXPECT_EQ(autoplay::runHeadless(*runtime_, *root_, options), 0) << failure.str();
}

INSTANTIATE_TEST_SUITE_P(Faults, GameUnderNetworkFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
