#include "AdsFixture.h"

namespace adstest {
namespace {

using ads::AdMobAsV3;

// Quitting: the line, and from then on nothing is requested or shown.
TEST_F(AdMobTest, ExitingTracesAndEndsEveryRequest) {
  auto& m = make();
  extension->interstitial->complete();
  pastActivateDelay();
  log();
  runtime.app().exit();
  EXPECT_EQ(log(), "onExiting AdMob");
  const int loads = extension->interstitial->loads;
  m.showInterstitialAd(false);
  m.loadInterstitialAd(false, 0, true);
  EXPECT_EQ(extension->interstitial->shows, 0);
  EXPECT_EQ(extension->interstitial->loads, loads);
  EXPECT_EQ(takeEvents(), "") << "requests while quitting are dropped without an event";
}

// An extension without interstitials: a load request says so and fails, so a screen waiting on
// it goes on.
TEST_F(AdMobTest, ALoadWithoutInterstitialsTracesAndFails) {
  extension->interstitials = false;
  auto& m = make();
  log();
  takeEvents();
  m.loadInterstitialAd(true, 0, false);
  EXPECT_EQ(log(), "Interstitials Ad not supported");
  EXPECT_EQ(takeEvents(), "FAILED_LOAD");
}

// An overlay whose bar is gone: each frame's step logs the error and stops there, the game goes on.
TEST_F(AdMobTest, AnErrorInTheOverlayStepIsTracedAndTheStepAbandoned) {
  auto& m = make();
  pastActivateDelay();
  m.showInterstitialAd(true);
  auto& overlay = dynamic_cast<rt::Clip&>(*runtime.stage().getChildByName(AdMobAsV3::kOverlayName));
  auto& bar = dynamic_cast<rt::Clip&>(overlay.find("loadbar"));
  bar.removeChild(bar.find("bar"));
  log();
  takeEvents();
  runtime.advanceFrames(2);
  EXPECT_EQ(log(), "showLoadingCallBack error|showLoadingCallBack error");
  EXPECT_EQ(takeEvents(), "");
}

// Coming to the front while the banner's delayed destruction waits stops that timer too: the
// activate rule stops whatever timer runs, with its two events, and the banner stays.
TEST_F(AdMobTest, ComingToTheFrontStopsTheBannerDestroyTimer) {
  AdMobAsV3::Config c = defaultConfig();
  c.androidBannerId = "ca-app-pub-1111111111111111/3333333333";
  auto& m = make(c);
  m.showAdBottom();
  m.timerHandlerEndDestroyBannerStart(1500);
  advanceMs(500);
  takeEvents();
  runtime.app().deactivate();
  runtime.app().activate();
  EXPECT_EQ(takeEvents(), "FAILED_LOAD,TIMER_ENDED");
  advanceMs(2000);
  EXPECT_EQ(takeEvents(), "");
  EXPECT_FALSE(extension->banner->destroyed);
}

// A rewarded video closing while the game is in the background gives ads back at once, as the
// close notification says, and preloads the next one.
TEST_F(AdMobTest, ARewardCloseInTheBackgroundRestoresShowAds) {
  auto config = defaultConfig();
  config.androidRewardId = "ca-app-pub-1111111111111111/4444444444";
  auto& m = make(config);
  auto& video = *extension->reward;
  video.complete();
  advanceMs(5000);
  m.showRewardAd();
  ASSERT_EQ(video.shows, 1);
  video.open();
  runtime.app().deactivate();
  EXPECT_FALSE(m.showAds());
  video.close();
  EXPECT_TRUE(m.showAds());
  EXPECT_EQ(video.loads, 2);
}

}  // namespace
}  // namespace adstest
