/*
 * Follows the loading overlay and the black curtain around an interstitial. A show with the
 * overlay first counts 90 foreground frames, then asks the gate; an opened ad puts the curtain on
 * top, and its close removes both at once. Without an ad the overlay fades away instead. The tests
 * step frames where the count matters and milliseconds where fades do.
 */
#include "AdsFixture.h"

namespace adstest {
namespace {

using ads::AdMobAsV3;

// The overlay must be on the stage, as the child is dereferenced unchecked; tests for its absence
// use onStage().
rt::Clip& overlayOf(rt::Runtime& runtime) {
  return dynamic_cast<rt::Clip&>(*runtime.stage().getChildByName(AdMobAsV3::kOverlayName));
}

// The bar's horizontal scale is the counted share of the 90 frames, so 45 frames give 0.5.
double barScale(rt::Runtime& runtime) { return overlayOf(runtime).find("loadbar.bar").scaleX(); }

TEST_F(AdMobTest, TheOverlayCountsThreeSecondsOfForegroundFrames) {
  auto& m = make();
  pastActivateDelay();
  m.showInterstitialAd(true);
  rt::Clip& overlay = overlayOf(runtime);
  EXPECT_EQ(overlay.className(), "LoadingMc");
  EXPECT_EQ(&topOfStage(), &overlay);
  EXPECT_EQ(overlay.width(), 1280);
  EXPECT_EQ(overlay.height(), 768);
  runtime.advanceFrames(45);
  EXPECT_DOUBLE_EQ(barScale(runtime), 0.5);
  // The count pauses in the background.
  runtime.app().deactivate();
  runtime.advanceFrames(30);
  EXPECT_DOUBLE_EQ(barScale(runtime), 0.5);
  runtime.app().activate();
  runtime.advanceFrames(30);
  // 45 frames before the pause and 30 after it make 75 of 90; the 30 background frames are left
  // out.
  EXPECT_NEAR(barScale(runtime), 75.0 / 90, 1e-9);
}

TEST_F(AdMobTest, EachTwinPutsUpItsOwnOverlay) {
  struct Case {
    void (AdMobAsV3::*show)(bool);
    const char* overlay;
  };
  const Case cases[] = {{&AdMobAsV3::showInterstitialAd, "LoadingMc"},
                        {&AdMobAsV3::showInterstitialAd2, "LoadingMc2"},
                        {&AdMobAsV3::showInterstitialAd3, "LoadingMc3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.overlay);
    // All three overlays go by the same stage name, so one left from the previous case could be
    // found in place of the new one.
    runtime.stage().removeChildren();
    extension = std::make_shared<FakeExtension>();
    auto& m = make();
    (m.*c.show)(true);
    EXPECT_EQ(overlayOf(runtime).className(), c.overlay);
  }
}

// The whole road of a shown interstitial: overlay, ad over the curtain, and at the close the
// game at once, the overlay and the curtain gone (no black left to fade).
TEST_F(AdMobTest, AShownInterstitialClosesOntoTheGameAtOnce) {
  auto& m = make();
  extension->interstitial->complete();
  pastActivateDelay();
  log();
  m.showInterstitialAd(true);
  // One frame short of the full count, so the next single frame must be the one that shows the ad.
  runtime.advanceFrames(89);
  EXPECT_EQ(extension->interstitial->shows, 0);
  runtime.advanceFrames(1);
  EXPECT_EQ(extension->interstitial->shows, 1);
  EXPECT_EQ(AdMobAsV3::interstialShowedUp, 1);
  extension->interstitial->open();
  rt::Clip& overlay = overlayOf(runtime);
  EXPECT_TRUE(curtainUp());
  EXPECT_EQ(&topOfStage(), m.curtain().get());
  EXPECT_EQ(m.curtain()->getBounds().width, 1280);
  EXPECT_EQ(m.curtain()->getBounds().height, 768);
  // Under the curtain the overlay keeps only its background.
  EXPECT_FALSE(overlay.find("loadbar").visible());
  EXPECT_FALSE(overlay.find("loading_txt").visible());
  EXPECT_FALSE(overlay.find("wait_txt").visible());
  EXPECT_TRUE(overlay.getChildAt(0).visible());
  extension->interstitial->close();
  EXPECT_EQ(onStage(AdMobAsV3::kOverlayName), nullptr);
  EXPECT_FALSE(curtainUp());
  // As long as the half-second wait and two-second fade of a failed show together, so a late timer
  // that brought something back would be noticed.
  advanceMs(2500);
  EXPECT_EQ(onStage(AdMobAsV3::kOverlayName), nullptr);
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER,SCREEN_PRESENTED,SCREEN_DISMISSED");
  EXPECT_EQ(log(),
            "pending interstitial showed!|Destroying ad.**|->ad destroyed|Interstitial Opened|"
            "Adding black transition scene|Interstitial Closed.|preloading next interstitial");
}

TEST_F(AdMobTest, WithoutAnAdTheOverlayFadesOverTwoSecondsAfterHalfASecondAndNoCurtainComes) {
  auto& m = make();
  extension->interstitial->fail(2);
  pastActivateDelay();
  takeEvents();
  log();
  m.showInterstitialAd(true);
  runtime.advanceFrames(90);
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER,FAILED_LOAD,TIMER_ENDED");
  rt::Clip& overlay = overlayOf(runtime);
  // The times add up from the end of the count: at 490 ms the fade has not begun, at 1500 ms it is
  // 1000 of 2000 ms in and alpha is near 0.5, and at 2550 ms the overlay is gone.
  advanceMs(490);
  EXPECT_EQ(overlay.alpha(), 1);
  advanceMs(1010);
  EXPECT_NEAR(overlay.alpha(), 0.5, 0.03);
  advanceMs(1050);
  EXPECT_EQ(onStage(AdMobAsV3::kOverlayName), nullptr);
  advanceMs(2000);
  EXPECT_FALSE(curtainUp());
  // The close-up fades a curtain that was never put up.
  EXPECT_EQ(log(),
            "pending interstitial showed!|Destroying ad.**|->ad destroyed|"
            "interstitial not ready or loadinterstitial was set autodisplay to true|transitionRec doesnt exist");
  EXPECT_EQ(extension->interstitial->loads, 1);
}

// The activate restarts the seven-second wait, but only 60 frames of the count remain. They run
// out long before the wait does, so the show fails although an ad is loaded.
TEST_F(AdMobTest, AnActivateWhileTheOverlayCountsUsuallyFailsTheShow) {
  auto& m = make();
  extension->interstitial->complete();
  pastActivateDelay();
  m.showInterstitialAd(true);
  runtime.advanceFrames(30);
  runtime.app().deactivate();
  // Time in the background adds nothing to the count: 30 frames before and 59 after still leave it
  // one short of 90.
  advanceMs(4000);
  runtime.app().activate();
  runtime.advanceFrames(59);
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER");
  runtime.advanceFrames(1);
  EXPECT_EQ(extension->interstitial->shows, 0);
  EXPECT_EQ(takeEvents(), "FAILED_LOAD,TIMER_ENDED");
}

TEST_F(AdMobTest, ALoadErrorTakesTheOverlayAwayAtOnce) {
  auto& m = make();
  pastActivateDelay();
  m.showInterstitialAd3(true);
  runtime.advanceFrames(20);
  takeEvents();
  extension->interstitial->fail(0);
  EXPECT_EQ(takeEvents(), "FAILED_LOAD");
  EXPECT_EQ(onStage(AdMobAsV3::kOverlayName), nullptr);
  // The count runs out off the stage: the failure is reported again, nothing is faded or shown.
  log();
  // The load error removed the overlay but not its count: 20 frames before and 70 now reach 90,
  // and the gate then fails a second time.
  runtime.advanceFrames(70);
  EXPECT_EQ(takeEvents(), "FAILED_LOAD,TIMER_ENDED");
  advanceMs(5000);
  EXPECT_EQ(log(), "interstitial not ready or loadinterstitial was set autodisplay to true");
}

TEST_F(AdMobTest, ACloseWithoutOverlayTakesTheCurtainAwayAtOnce) {
  auto& m = make();
  extension->interstitial->complete();
  pastActivateDelay();
  m.showInterstitialAd(false);
  extension->interstitial->open();
  EXPECT_TRUE(curtainUp());
  log();
  extension->interstitial->close();
  EXPECT_FALSE(curtainUp());
  EXPECT_EQ(log(), "Interstitial Closed.|preloading next interstitial");
}

TEST_F(AdMobTest, ASecondOpenAfterTheFirstCloseHasACurtainOfItsOwn) {
  auto& m = make();
  extension->interstitial->complete();
  pastActivateDelay();
  m.showInterstitialAd(false);
  extension->interstitial->open();
  auto first = m.curtain();
  extension->interstitial->close();
  // The first close is 600 ms old when the second ad opens and 2100 ms old at the checks below, so
  // nothing left running from it may remove or fade the second curtain.
  advanceMs(600);
  extension->interstitial->complete();
  m.showInterstitialAd(false);
  extension->interstitial->open();
  auto second = m.curtain();
  // Stops the test here if both are the same object, since the checks below expect opposite
  // answers for them.
  ASSERT_NE(first, second);
  advanceMs(1500);
  EXPECT_FALSE(isOnStage(first));
  EXPECT_TRUE(isOnStage(second));
  EXPECT_EQ(second->alpha(), 1);
  extension->interstitial->close();
  EXPECT_FALSE(isOnStage(second));
}

}  // namespace
}  // namespace adstest
