/*
 * Drives the banner and rewarded-video side of the ad manager against a fake extension, whose
 * callbacks the tests fire by hand. A typical test builds a manager, empties the trace with log(),
 * makes a call or fires a callback, then compares the joined trace, the joined event names and
 * what stands on the stage. Both log() and takeEvents() hand back what has gathered since their
 * last call, so the order of these reads is part of each expectation. Time moves only through
 * advanceMs(), which lets limits be tested to the millisecond.
 */
#include "AdsFixture.h"

namespace adstest {
namespace {

using ads::AdMobAsV3;

// Only the Android id is set, which is enough because a platform not recognised as iOS uses the
// Android units. Tests that call make() without this config get no banner at all.
AdMobAsV3::Config withBanner() {
  AdMobAsV3::Config c;
  c.androidBannerId = "ca-app-pub-1111111111111111/3333333333";
  return c;
}

// The scale is stage height over screen height, so 720 over 360 gives 2. The band is the banner
// plus 16 pixels, scaled: (50 + 16) * 2 = 132, and the strip is 8 pixels, scaled to 16. At the
// bottom the band starts at 720 - 132 = 588 and the strip at 588 - 16 = 572; at the top the strip
// starts where the band ends. Both span the full stage width although the banner is only 640 wide.
TEST_F(AdMobTest, TheBandAndStripFollowTheBannerInStageUnits) {
  struct Case {
    const char* name;
    double stageHeight;
    int screenHeight;
    bool top;
    int bannerHeight;
    rt::Rect band;
    rt::Rect strip;
  };
  const Case cases[] = {
      {"m = 2 at the bottom", 720, 360, false, 50, {0, 588, 1280, 132}, {0, 572, 1280, 16}},
      {"m = 2 at the top", 720, 360, true, 50, {0, 0, 1280, 132}, {0, 132, 1280, 16}},
      {"m = 1 at the top", 768, 768, true, 90, {0, 0, 1280, 106}, {0, 106, 1280, 8}},
      {"m = 0.5 at the bottom", 768, 1536, false, 90, {0, 715, 1280, 53}, {0, 711, 1280, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::RuntimeConfig config;
    config.stageHeight = c.stageHeight;
    rt::RuntimeServices services;
    services.device.screenHeightPx = c.screenHeight;
    // Each case needs its own runtime, since the stage height is handed over at construction.
    rt::Runtime stageRuntime(config, std::move(services));
    auto ext = std::make_shared<FakeExtension>();
    ext->banner->size = {640, c.bannerHeight};
    AdMobAsV3 m(stageRuntime, ext, withBanner());
    if (c.top) m.showAdTop();
    else m.showAdBottom();
    EXPECT_EQ(ext->banner->edge, c.top ? ads::BannerEdge::Top : ads::BannerEdge::Bottom);
    EXPECT_TRUE(ext->banner->visible);
    // The backing is measured from the banner's size, so the size is set before the load
    // completes.
    ext->banner->complete();
    rt::Stage& stage = stageRuntime.stage();
    ASSERT_EQ(stage.numChildren(), 2u);
    // Band first, strip above it in the display order.
    EXPECT_EQ(&stage.getChildAt(0), m.band().get());
    EXPECT_EQ(&stage.getChildAt(1), m.strip().get());
    for (auto [shape, want] : {std::pair{m.band(), c.band}, std::pair{m.strip(), c.strip}}) {
      rt::Rect got = shape->getBounds();
      EXPECT_DOUBLE_EQ(got.x, want.x);
      EXPECT_DOUBLE_EQ(got.y, want.y);
      EXPECT_DOUBLE_EQ(got.width, want.width);
      EXPECT_DOUBLE_EQ(got.height, want.height);
    }
    const auto& stripArt = m.strip()->art()->items().front();
    EXPECT_EQ(stripArt.fill.color, (rt::Color{0xF4, 0xDE, 0x28}));
    EXPECT_EQ(m.band()->art()->items().front().fill.color, (rt::Color{0, 0, 0}));
    // A second load replaces them.
    ext->banner->complete();
    EXPECT_EQ(stage.numChildren(), 2u);
  }
}

// Receiving, opening, closing and failing are only traced. LEAVE_APPLICATION is the one event in
// the list, although takeEvents() is first read after all of those callbacks.
TEST_F(AdMobTest, BannerTraceAndEvents) {
  auto& m = make(withBanner());
  log();
  m.showAdBottom();
  extension->banner->size = {1280, 50};
  extension->banner->complete();
  extension->banner->open();
  extension->banner->close();
  extension->banner->fail(2);
  EXPECT_EQ(log(),
            "->display ad bottom center...|Banner Received|Banner Dimensions: 1280 x 50|Banner Opened|Banner Closed.|"
            "Error receiving banner ad, error code: 2");
  // A failed load does not clear the position; destroyAd() does.
  EXPECT_EQ(m.bannerPosition(), "bottom");
  extension->banner->leave();
  EXPECT_EQ(log(), "Banner Leave Application.");
  EXPECT_EQ(takeEvents(), "LEAVE_APPLICATION");
  EXPECT_FALSE(extension->banner->visible);
  m.refreshAd();
  EXPECT_EQ(log(), "Refreshing banner ad.");
  EXPECT_EQ(extension->banner->loads, 2);
}

// The missing id shows up as a warning in the trace when a banner is asked for, not as a failure
// at construction.
TEST_F(AdMobTest, NoBannerIdMeansAWarningAndNothingLoaded) {
  auto& m = make();
  log();
  m.showAdTop();
  EXPECT_EQ(log(), "[WARNING] no banner Id set in constructor!");
  EXPECT_EQ(extension->banner->loads, 0);
}

// Hiding takes the band off the stage along with the native view, and showing puts band and strip
// back, so the two must change together.
TEST_F(AdMobTest, VisibilityAddsAndRemovesTheBackingAndFlipsBackWhenTheViewCannotFollow) {
  auto& m = make(withBanner());
  m.showAdTop();
  extension->banner->complete();
  log();
  m.setVisibility(false);
  EXPECT_FALSE(isOnStage(m.band()));
  EXPECT_FALSE(extension->banner->visible);
  EXPECT_FALSE(m.adIsVisible());
  m.toggleAdVisibility();
  EXPECT_TRUE(isOnStage(m.band()));
  EXPECT_TRUE(isOnStage(m.strip()));
  EXPECT_TRUE(extension->banner->visible);
  EXPECT_EQ(log(), "Toggle visibility.|Toggle visibility.");
  m.destroyAd();
  EXPECT_EQ(log(), "Destroying ad.**|->ad destroyed");
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER");
  EXPECT_EQ(m.bannerPosition(), "");
  EXPECT_FALSE(isOnStage(m.band()));
  // A destroyed view cannot be shown: the flag flips back and nothing stays on the stage.
  m.toggleAdVisibility();
  EXPECT_EQ(log(), "Toggle visibility.|cant change visibility - do you have an ad loaded?");
  EXPECT_TRUE(m.adIsVisible());
  EXPECT_FALSE(isOnStage(m.band()));
  EXPECT_FALSE(isOnStage(m.strip()));
}

TEST_F(AdMobTest, DelayedBannerDestructionRunsTwiceWhenItFires) {
  auto& m = make(withBanner());
  log();
  m.timerHandlerEndDestroyBannerStart(1500);
  EXPECT_EQ(log(), "start, timerHandlerEndDestroyBannerStart function");
  // Silence at 1499 ms shows that the delay is kept in milliseconds and not cut down to whole
  // seconds.
  advanceMs(1499);
  EXPECT_EQ(takeEvents(), "");
  advanceMs(1);
  EXPECT_EQ(takeEvents(), "TIMER_ENDED,DESTROY_BANNER,TIMER_ENDED,DESTROY_BANNER");
  EXPECT_EQ(log(),
            "end, timerHandlerEndDestroyBanner function|Destroying ad.**|->ad destroyed|"
            "end, timerHandlerEndDestroyBanner function|Destroying ad.**|->ad destroyed");
  EXPECT_TRUE(extension->banner->destroyed);

  // Below 1000 ms no timer is started: the banner is destroyed within the call, so DESTROY_BANNER
  // comes without a TIMER_ENDED.
  m.timerHandlerEndDestroyBannerStart(999);
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER");
  EXPECT_EQ(log(),
            "Destroying ad.**|->ad destroyed|"
            "failed starting timerHandlerEndDestroyBannerStart function because the delay is below 1 second");
}

TEST_F(AdMobTest, RewardedVideoNeedsTwoSecondsAfterActivateAndGrantsItsReward) {
  auto config = defaultConfig();
  config.androidRewardId = "ca-app-pub-1111111111111111/4444444444";
  auto& m = make(config);
  auto& video = *extension->reward;
  EXPECT_EQ(video.loads, 1);
  EXPECT_EQ(video.unitId, config.androidRewardId);
  video.complete();
  // Five seconds on the clock before the activate make sure that the refusal below comes from the
  // time since activate and not from the time since the start.
  advanceMs(5000);
  runtime.app().deactivate();
  runtime.app().activate();
  // The limit is exclusive: 2000 ms is refused, 2001 ms is accepted. The refusal uses the "not yet
  // preloaded" text even though the video has loaded, and it does not use the video up, so the
  // second call shows it without another load.
  advanceMs(2000);
  log();
  m.showRewardAd();
  EXPECT_EQ(takeEvents(), "FAILED_LOAD");
  EXPECT_EQ(log(), "The rewarded video is not yet preloaded!");
  advanceMs(1);
  m.showRewardAd();
  EXPECT_EQ(video.shows, 1);
  video.open();
  video.events.videoStarted();
  EXPECT_FALSE(m.didReceiveReward());
  video.events.reward(10, "coins");
  EXPECT_TRUE(m.didReceiveReward());
  video.close();
  EXPECT_EQ(takeEvents(), "REWARDED_OPENED,REWARDED_STARTED,REWARDED_REWARDED,REWARDED_CLOSED");
  EXPECT_EQ(log(),
            "Show Reward Ad|Reward Opened|Reward video started.|Reward amount 10 won for type coins|"
            "Rewarded video closed.|Preloading next reward");
  // Construction made the first load and the close made the second, so a next video is requested
  // without a call from the game.
  EXPECT_EQ(video.loads, 2);
  video.leave();
  EXPECT_EQ(takeEvents(), "LEAVE_APPLICATION");
  EXPECT_EQ(log(), "Leave Application.|preloading next reward");
  video.fail(3);
  EXPECT_EQ(takeEvents(), "FAILED_LOAD");
  EXPECT_EQ(log(), "ERROR receiving Reward Ad, error code: '3'");
}

// Neither manager has a reward id, yet the messages differ: support is checked before the
// existence of the video.
TEST_F(AdMobTest, RewardedVideoUnsupportedOrNeverCreatedFails) {
  extension->rewarded = false;
  auto& m = make();
  log();
  m.showRewardAd();
  EXPECT_EQ(log(), "Reward Ad not supported");
  EXPECT_EQ(takeEvents(), "FAILED_LOAD");
  extension = std::make_shared<FakeExtension>();
  auto& withoutId = make();
  log();
  withoutId.showRewardAd();
  EXPECT_EQ(log(), "The rewarded video is not yet preloaded!");
  EXPECT_EQ(takeEvents(), "FAILED_LOAD");
}

}  // namespace
}  // namespace adstest
