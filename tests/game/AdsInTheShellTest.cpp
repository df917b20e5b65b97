#include "ShellFixture.h"
#include "ads/AdMobAsV3.h"
#include "app/wiring/Wiring.h"
#include "runtime/Trace.h"

namespace shelltest {
namespace {

// The shell over the real ad manager and the test network, drawing the shipped overlay and
// test ad art.
class AdsInTheShellTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ads::AdMobAsV3::interstialShowedUp = 0;
    app::useAdBackends(services, ads::Backend{true, ads::TestFill::Fill}, ads::Backend{});
    auto problems = runtime.library().loadDirectory(SUDSY_ASSETS_DIR "/symbols/ads");
    auto overlays = runtime.library().loadDirectory(SUDSY_ASSETS_DIR "/symbols/leave");
    problems.insert(problems.end(), overlays.begin(), overlays.end());
    ASSERT_TRUE(problems.empty()) << problems.front();
  }
  rt::Clip* testAd() { return dynamic_cast<rt::Clip*>(runtime.stage().getChildByName("testAd")); }
  rt::DisplayObject* overlay() { return runtime.stage().getChildByName("loadingAd"); }
  void closeTheAd() {
    rt::Rect b = testAd()->find("closeBtn").getBounds();
    rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
    runtime.stage().pointerDown(p);
    runtime.stage().pointerUp(p);
  }
};

TEST_F(AdsInTheShellTest, EightInterstitialsARunThenTheOverlayAloneAndTheGameGoesOn) {
  // Ads supported and a rate prompt factory that gives none: the start page goes on without one.
  services.ratePrompt = [](rt::Runtime&, game::services::RatePromptKind) { return nullptr; };
  startGame();
  toStartPage();
  EXPECT_TRUE(root->adMob->isSupported());
  EXPECT_EQ(root->rateBox, nullptr);
  click("playscreen.playBut");
  runtime.advanceFrames(90);
  ASSERT_NE(testAd(), nullptr);
  closeTheAd();
  advanceMs(1800);
  ASSERT_EQ(root->currentLabel(), "selectionpage");
  for (int shown = 2; shown <= 8; ++shown) {
    SCOPED_TRACE("interstitial " + std::to_string(shown));
    // The ad gave the focus back at its close: the next one waits out the 7 s after that return.
    advanceMs(5000);
    root->gotoAndStop("loaderpage");
    EXPECT_EQ(dynamic_cast<rt::Clip&>(*overlay()).className(), "LoadingMc3");
    runtime.advanceFrames(90);
    ASSERT_NE(testAd(), nullptr);
    EXPECT_EQ(root->currentLabel(), "loaderpage");
    closeTheAd();
    EXPECT_EQ(root->currentLabel(), "selectionpage");
    EXPECT_EQ(sound().globalVolume(), 1);
    advanceMs(2500);
  }
  EXPECT_EQ(ads::AdMobAsV3::interstialShowedUp, 8);
  // The ninth wait shows the overlay for its 3 s and goes on as after a failure.
  rt::TraceCapture trace;
  root->gotoAndStop("loaderpage");
  runtime.advanceFrames(89);
  EXPECT_EQ(root->currentLabel(), "loaderpage");
  runtime.advanceFrames(1);
  EXPECT_EQ(testAd(), nullptr);
  EXPECT_EQ(root->currentLabel(), "selectionpage");
  EXPECT_FALSE(root->preloaderActive);
  EXPECT_TRUE(trace.contains("[AdMob] interstitial not ready or loadinterstitial was set autodisplay to true"));
}

TEST_F(AdsInTheShellTest, TheLimitIsReachedAtTheCloseOfTheEighth) {
  startGame();
  toStartPage();
  // Stands in for seven earlier ads, so the one shown here is the eighth.
  ads::AdMobAsV3::interstialShowedUp = 7;
  rt::TraceCapture trace;
  click("playscreen.playBut");
  runtime.advanceFrames(90);
  ASSERT_NE(testAd(), nullptr);
  closeTheAd();
  EXPECT_TRUE(trace.contains("[AdMob] reached Maximum Interstitial Limit"));
}

}  // namespace
}  // namespace shelltest
