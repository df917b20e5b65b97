/*
 * Tests the timed wait for an interstitial, started by a load request that neither displays at
 * once nor merely preloads. The wait polls on a timer: a tick that finds the ad loaded tries to
 * show it, and running out of ticks reports FAILED_LOAD and then TIMER_ENDED. Going to the
 * background stretches the wait, and coming back ends it. The manager holds one timer at a time.
 */
#include "AdsFixture.h"

namespace adstest {
namespace {

using ads::AdMobAsV3;

TEST_F(AdMobTest, AWaitTicksEverySecondAndEndsWithFailedLoadThenTimerEnded) {
  auto& m = make();
  pastActivateDelay();
  log();
  // The second argument is the number of one-second ticks. The third tick still reports "not
  // ready" before the wait ends, so the trace has three such lines in all.
  m.loadInterstitialAd(false, 3, false);
  EXPECT_EQ(log(), "pending interstitial not ready!");
  EXPECT_EQ(extension->interstitial->loads, 2);
  advanceMs(2999);
  EXPECT_EQ(log(), "timer interstitial not ready|timer interstitial not ready");
  EXPECT_EQ(takeEvents(), "");
  advanceMs(1);
  EXPECT_EQ(log(), "timer interstitial not ready|Timer interstitial ended");
  EXPECT_EQ(takeEvents(), "FAILED_LOAD,TIMER_ENDED");
  advanceMs(5000);
  EXPECT_EQ(log(), "");
}

TEST_F(AdMobTest, AWaitShowsAsSoonAsTheAdHasLoaded) {
  auto& m = make();
  pastActivateDelay();
  m.loadInterstitialAd(false, 5, false);
  advanceMs(1000);
  // Completing the load does not show the ad by itself; the tick at 2000 ms does. A successful
  // wait sends no TIMER_ENDED.
  extension->interstitial->complete();
  log();
  advanceMs(1000);
  EXPECT_EQ(log(), "pending interstitial showed!|Destroying ad.**|->ad destroyed|timer interstitial stopped");
  EXPECT_EQ(extension->interstitial->shows, 1);
  EXPECT_EQ(AdMobAsV3::interstialShowedUp, 1);
  advanceMs(10000);
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER");
}

TEST_F(AdMobTest, AWaitForAReadyAdIsOneThreeSecondTick) {
  auto& m = make();
  extension->interstitial->complete();
  advanceMs(1000);
  log();
  // The ten ticks asked for are ignored when the ad is ready.
  m.loadInterstitialAd(false, 10, false);
  EXPECT_EQ(log(), "pending interstitial ready!|interstitial ready");
  ASSERT_NE(m.timer(), nullptr);
  EXPECT_EQ(m.timer()->delay(), rt::Millis(3000));
  EXPECT_EQ(m.timer()->repeatCount(), 1);
  // 4 s after the start: within 7 s of the clock's zero, so the gate refuses and the wait ends.
  advanceMs(3000);
  EXPECT_EQ(extension->interstitial->shows, 0);
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER,FAILED_LOAD");
}

TEST_F(AdMobTest, TimeInTheBackgroundDoesNotUseUpTheWait) {
  auto& m = make();
  pastActivateDelay();
  m.loadInterstitialAd(false, 2, false);
  runtime.app().deactivate();
  log();
  advanceMs(5000);
  EXPECT_EQ(log(), "timer is extended|timer is extended|timer is extended|timer is extended|timer is extended");
  // Each of the five background ticks adds one to the limit: 2 + 5 = 7.
  EXPECT_EQ(m.timer()->repeatCount(), 7);
  EXPECT_EQ(takeEvents(), "");
  // Coming to the front ends the wait at once.
  runtime.app().activate();
  EXPECT_EQ(takeEvents(), "FAILED_LOAD,TIMER_ENDED");
  EXPECT_FALSE(m.timer()->running());
  advanceMs(5000);
  EXPECT_EQ(takeEvents(), "");
}

TEST_F(AdMobTest, AnEndlessWaitStaysEndlessInTheBackground) {
  auto& m = make();
  pastActivateDelay();
  m.loadInterstitialAd(false, 0, false);
  runtime.app().deactivate();
  advanceMs(3000);
  EXPECT_TRUE(m.timer()->running());
  // Zero means no limit, so the extension must leave it alone: adding one per tick would turn it
  // into a finite count.
  EXPECT_EQ(m.timer()->repeatCount(), 0);
  runtime.app().activate();
  EXPECT_EQ(takeEvents(), "FAILED_LOAD,TIMER_ENDED");
}

TEST_F(AdMobTest, AWaitWhoseRequestFailsAtOnceReportsAndLeavesNoTimer) {
  auto& m = make();
  // Set after make(), so the preload of the construction is not affected.
  extension->interstitial->refuseRequests = true;
  m.loadInterstitialAd(false, 4, false);
  EXPECT_EQ(takeEvents(), "FAILED_LOAD");
  EXPECT_EQ(m.timer(), nullptr);
  // A preload that fails at once reports too.
  m.loadInterstitialAd(false, 0, true);
  EXPECT_EQ(takeEvents(), "FAILED_LOAD");
}

TEST_F(AdMobTest, ANewWaitReplacesTheOldOne) {
  auto& m = make();
  pastActivateDelay();
  m.loadInterstitialAd(false, 2, false);
  advanceMs(1500);
  m.loadInterstitialAd(false, 2, false);
  // The clock is at 2500 ms, past the 2000 ms at which the first wait would have ended. The new
  // one runs from 1500 to 3500 ms.
  advanceMs(1000);
  EXPECT_EQ(takeEvents(), "");
  advanceMs(1000);
  EXPECT_EQ(takeEvents(), "FAILED_LOAD,TIMER_ENDED");
}

}  // namespace
}  // namespace adstest
