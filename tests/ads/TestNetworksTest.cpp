/*
 * Runs the ad manager over a test network, and a second test network alone, on the fixture's
 * runtime. Time is the main input: a request is answered after a latency, which the tests reach by
 * advancing the runtime's clock, and presses and keys then act on the ads drawn on the stage.
 * Effects are read from events, trace lines and the application's focus. The manager shows an
 * interstitial only once it is loaded and 7 s have passed since the last activate, so
 * pastActivateDelay() comes before the first showing; its 7001 ms also cover the 1500 ms load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AdsFixture.h"
#include "ads/Backends.h"
#include "ads/test/TestAdArt.h"
#include "ads/test/TestAdNetwork.h"
#include "ads/test/TestChartboost.h"
#include "runtime/TextField.h"

namespace adstest {
namespace {

using ads::AdMobAsV3;
using ads::TestFill;

// The ad manager over the test network, drawing the shipped test ad art.
class TestNetworkTest : public AdMobTest {
 protected:
  void SetUp() override {
    AdMobTest::SetUp();
    // The art is loaded from the asset directory and checked against what the networks expect of
    // it; an ASSERT stops here with the first problem, before a test looks for a part that is not
    // there.
    auto problems = runtime.library().loadDirectory(SUDSY_ASSETS_DIR "/symbols/ads");
    ASSERT_TRUE(problems.empty()) << problems.front();
    auto missing = runtime.library().check(ads::test::expectations());
    ASSERT_TRUE(missing.empty()) << missing.front();
    runtime.app().addEventListener(rt::KeyboardEvent::KEY_DOWN, "game", [this](rt::Event&) { gameKeys += 1; });
  }
  // Does what make() does with the fake, but over a network in the given mode. The fake is
  // dropped, so the manager's requests can reach nothing but this network.
  AdMobAsV3& over(TestFill fill, AdMobAsV3::Config config = defaultConfig()) {
    network = std::make_shared<ads::test::TestAdNetwork>(runtime, fill);
    extension.reset();
    manager = std::make_unique<AdMobAsV3>(runtime, network, std::move(config));
    for (auto type : AdMobAsV3::kEvents)
      manager->addEventListener(type, "record", [this](rt::Event& e) { events += (events.empty() ? "" : ",") + e.type(); });
    return *manager;
  }
  rt::Clip* ad(std::string_view name = "testAd") { return dynamic_cast<rt::Clip*>(onStage(name)); }
  // Presses the middle of the object's bounds through the stage, as a finger would, so the stage
  // and not the test decides what is hit.
  void press(rt::DisplayObject& obj) {
    rt::Rect b = obj.getBounds();
    rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
    runtime.stage().pointerDown(p);
    runtime.stage().pointerUp(p);
  }

  // A member of the derived fixture, so it is released before the runtime it was built on;
  // TearDown has already dropped the manager by then.
  std::shared_ptr<ads::test::TestAdNetwork> network;
  int gameKeys = 0;
};

TEST_F(TestNetworkTest, LoadsCompleteOrFailAfterTheModesLatency) {
  struct Case {
    TestFill fill;
    int latencyMs;
    const char* line;
  };
  const Case cases[] = {
      {TestFill::Fill, 1500, "Interstitial Received"},
      {TestFill::NoFill, 1500, "ERROR receiving Interstitial Ad, error code: '3'"},
      {TestFill::Offline, 1500, "ERROR receiving Interstitial Ad, error code: '2'"},
      {TestFill::Slow, 10000, "Interstitial Received"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    over(c.fill);
    log();
    // One millisecond short of the latency nothing may have been reported; the next one brings the
    // answer, for Slow at 10000 ms instead of 1500.
    advanceMs(c.latencyMs - 1);
    EXPECT_EQ(log(), "");
    advanceMs(1);
    EXPECT_EQ(log(), c.line);
    advanceMs(20000);
    EXPECT_EQ(log(), "");  // no retry
    // The old manager goes before the next over() builds its successor, so two never listen to the
    // runtime at once.
    manager.reset();
  }
}

// As the network's SDK: an empty or malformed unit id (the iOS game configures none) is an
// invalid request, in every mode, so nothing is shown for it.
TEST_F(TestNetworkTest, AnEmptyOrMalformedUnitIdIsAnInvalidRequest) {
  // A missing id, a publisher part with too few digits and one without the ca-app- prefix all give
  // the same error code.
  for (const char* id : {"", "ca-app-pub-123/456", "pub-1111111111111111/2222222222"}) {
    SCOPED_TRACE(id);
    auto config = defaultConfig();
    config.androidInterstitialId = id;
    auto& m = over(TestFill::Fill, config);
    log();
    advanceMs(1500);
    EXPECT_EQ(log(), "ERROR receiving Interstitial Ad, error code: '1'");
    pastActivateDelay();
    m.showInterstitialAd(false);
    EXPECT_EQ(ad(), nullptr);
    manager.reset();
  }
}

// The manager tells the network its requests are for children; a network configured for families
// fills nothing else, and marks what it shows.
TEST_F(TestNetworkTest, OnlyRequestsForChildrenAreFilledAndTheAdsCarryTheMark) {
  auto& m = over(TestFill::Fill);
  pastActivateDelay();
  m.showInterstitialAd(false);
  ASSERT_NE(ad(), nullptr);
  EXPECT_TRUE(ad()->find("ratingMark").visible());
  EXPECT_EQ(dynamic_cast<rt::Clip&>(ad()->find("ratingMark")).className(), "TestAdRatingMark");

  // The network alone, asked without the children's settings.
  rt::TraceCapture trace;
  // No setAudience() call is made on this one, unlike the manager's network, so even a well-formed
  // id in Fill mode ends in no fill.
  ads::test::TestAdNetwork bare(runtime, TestFill::Fill);
  auto interstitial = bare.createInterstitial();
  int error = -1;
  ads::AdEvents events;
  events.error = [&](int code) { error = code; };
  interstitial->setEvents(events);
  interstitial->setAdUnitId(defaultConfig().androidInterstitialId);
  interstitial->load();
  advanceMs(1500);
  EXPECT_EQ(error, ads::error_code::kNoFill);
  EXPECT_FALSE(interstitial->isLoaded());
  EXPECT_TRUE(trace.contains("[test ads] request not filled: it lacks the children's audience"));
}

TEST_F(TestNetworkTest, TheInterstitialLiesOverTheCurtainAndStaysOnTop) {
  auto& m = over(TestFill::Fill);
  pastActivateDelay();
  m.showInterstitialAd(false);
  rt::Clip* shown = ad();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(&topOfStage(), shown);
  EXPECT_LT(runtime.stage().getChildIndex(*m.curtain()), runtime.stage().getChildIndex(*shown));
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER,SCREEN_PRESENTED");
  // Whatever the game puts up meanwhile goes under it by the next frame.
  runtime.stage().addChild(std::make_shared<rt::Clip>());
  runtime.advanceFrames(1);
  EXPECT_EQ(&topOfStage(), shown);
  press(shown->find("closeBtn"));
  EXPECT_EQ(ad(), nullptr);
  EXPECT_EQ(takeEvents(), "SCREEN_DISMISSED");
  // The next one loads after the close.
  advanceMs(1500);
  EXPECT_TRUE(m.isInterstitialReady());
}

TEST_F(TestNetworkTest, TheBackKeyClosesTheAdAndNeverReachesTheGame) {
  auto& m = over(TestFill::Fill);
  pastActivateDelay();
  m.showInterstitialAd(false);
  takeEvents();
  // The ad takes the key before the game's listener: gameKeys stays 0 and the application does not
  // ask to exit.
  runtime.app().keyDown(rt::Key::Back);
  EXPECT_EQ(ad(), nullptr);
  EXPECT_EQ(takeEvents(), "SCREEN_DISMISSED");
  EXPECT_EQ(gameKeys, 0);
  EXPECT_FALSE(runtime.app().exitRequested());
  runtime.app().keyDown(rt::Key::Menu);
  EXPECT_EQ(gameKeys, 1) << "once the ad is closed, the keys are the game's again";
}

// As a network's own activity: the focus goes when the ad opens and comes back after its close,
// so the manager's background rules run around each ad (ads off while it is up, the 7 s from the
// return, the close's own restore).
TEST_F(TestNetworkTest, AFullScreenAdTakesTheFocusWhileItIsUp) {
  auto& m = over(TestFill::Fill);
  pastActivateDelay();
  log();
  m.showInterstitialAd(false);
  EXPECT_FALSE(runtime.app().active());
  EXPECT_FALSE(m.showAds());
  // The focus goes last: the manager has logged the opening and added its black scene before
  // onDeactivate is traced.
  EXPECT_EQ(log(), "pending interstitial showed!|Destroying ad.**|->ad destroyed|Interstitial Opened|"
                   "Adding black transition scene|onDeactivate AdMob");
  press(ad()->find("closeBtn"));
  EXPECT_TRUE(runtime.app().active());
  EXPECT_TRUE(m.showAds());
  EXPECT_EQ(log(), "Interstitial Closed.|preloading next interstitial|onActivate AdMob")
      << "the close, still in the background, gives ads back and preloads";
  advanceMs(1500);
  EXPECT_TRUE(m.isInterstitialReady()) << "loaded again";
  // The ad is loaded, but only 1500 ms have passed since the return, so the delay alone holds it
  // back.
  m.showInterstitialAd(false);
  EXPECT_EQ(ad(), nullptr) << "within 7 s of the return";
}

TEST_F(TestNetworkTest, AVisitFromTheAdLeavesItUpAndTheFocusAway) {
  auto& m = over(TestFill::Fill);
  pastActivateDelay();
  m.showInterstitialAd(false);
  takeEvents();
  log();
  press(ad()->find("visitBtn"));
  EXPECT_FALSE(runtime.app().active());
  EXPECT_EQ(takeEvents(), "LEAVE_APPLICATION");
  // The game lost the focus when the ad opened, so the leave asks for no new load.
  EXPECT_EQ(log(), "Leave Application.|preloading next interstitial");
  // On a banner 2000 ms are enough to bring the focus back; here the ad still holds it after 5000.
  advanceMs(5000);
  EXPECT_FALSE(runtime.app().active()) << "back from the page, the player is on the ad";
  ASSERT_NE(ad(), nullptr);
  press(ad()->find("closeBtn"));
  EXPECT_EQ(takeEvents(), "SCREEN_DISMISSED");
  EXPECT_TRUE(runtime.app().active());
}

// A full-screen ad holds every key; a banner none.
TEST_F(TestNetworkTest, AFullScreenAdHoldsEveryKeyABannerNone) {
  auto config = defaultConfig();
  config.androidBannerId = "ca-app-pub-1111111111111111/3333333333";
  auto& m = over(TestFill::Fill, config);
  m.showAdBottom();
  advanceMs(1500);
  ASSERT_NE(ad("testBanner"), nullptr);
  // With only the banner up both keys reach the game; the count then stays at 2 through the
  // full-screen ad, including the Back that closes it.
  runtime.app().keyDown(rt::Key::Menu);
  runtime.app().keyDown(rt::Key::Search);
  EXPECT_EQ(gameKeys, 2);
  pastActivateDelay();
  m.showInterstitialAd(false);
  ASSERT_NE(ad(), nullptr);
  for (rt::Key k : {rt::Key::Menu, rt::Key::Search, rt::Key::Other}) runtime.app().keyDown(k);
  EXPECT_EQ(gameKeys, 2);
  EXPECT_NE(ad(), nullptr);
  runtime.app().keyDown(rt::Key::Back);
  EXPECT_EQ(ad(), nullptr);
  EXPECT_EQ(gameKeys, 2);
}

TEST_F(TestNetworkTest, TheRewardedVideoCountsDownFiveSecondsThenGrantsItsReward) {
  auto config = defaultConfig();
  config.androidRewardId = "ca-app-pub-1111111111111111/4444444444";
  auto& m = over(TestFill::Fill, config);
  pastActivateDelay();
  m.showRewardAd();
  rt::Clip* video = ad();
  ASSERT_NE(video, nullptr);
  auto& count = video->findText("count_txt");
  // The text reads 5 as soon as the video opens, and each of the four seconds adds the next
  // figure: 4, 3, 2, 1.
  std::string counted = count.text();
  for (int s = 0; s < 4; ++s) {
    advanceMs(1000);
    counted += count.text();
  }
  EXPECT_EQ(counted, "54321");
  EXPECT_FALSE(video->find("closeBtn").visible());
  // Back does nothing while the video runs.
  runtime.app().keyDown(rt::Key::Back);
  EXPECT_NE(ad(), nullptr);
  EXPECT_FALSE(m.didReceiveReward());
  // The fifth second ends the countdown: the reward is granted and the close button appears, while
  // the video waits to be closed.
  advanceMs(1000);
  EXPECT_TRUE(m.didReceiveReward());
  EXPECT_TRUE(video->find("closeBtn").visible());
  press(video->find("closeBtn"));
  EXPECT_EQ(ad(), nullptr);
  EXPECT_EQ(takeEvents(), "REWARDED_OPENED,REWARDED_STARTED,REWARDED_REWARDED,REWARDED_CLOSED");
}

TEST_F(TestNetworkTest, TheSmartBannerHeightFollowsTheScreen) {
  struct Case {
    int heightPx;
    double dpi;
    int bannerPx;
  };
  // The step depends on the height in density-independent pixels, px * 160 / dpi, and the result
  // is scaled back. For 768 px at 96 dpi that is 1280, which gets 90, and 90 * 96 / 160 = 54 px.
  // 1280 px at 320 dpi is 640, which gets 50, so 100 px. A height of 400 still gets 32, while 401
  // gets 50.
  const Case cases[] = {{768, 96, 54}, {360, 160, 32}, {400, 160, 32}, {401, 160, 50}, {1280, 320, 100}, {2560, 480, 270}};
  for (const auto& c : cases)
    EXPECT_EQ(ads::test::smartBannerHeightPx(c.heightPx, c.dpi), c.bannerPx) << c.heightPx << " px at " << c.dpi;
}

TEST_F(TestNetworkTest, TheBannerIsAStripAtItsEdgeAboveItsBand) {
  AdMobAsV3::Config config = defaultConfig();
  config.androidBannerId = "ca-app-pub-1111111111111111/3333333333";
  runtime.device().screenHeightPx = 384;  // two stage units a pixel
  // 384 px at 160 dpi are 384 density-independent pixels, not above 400, so the banner is 32 px
  // high. The stage is 768 units high, so that makes 64 units.
  runtime.device().screenDpi = 160;
  auto& m = over(TestFill::Fill, config);
  for (bool top : {true, false}) {
    SCOPED_TRACE(top ? "top" : "bottom");
    if (top) m.showAdTop();
    else m.showAdBottom();
    advanceMs(1500);
    rt::Clip* banner = ad("testBanner");
    ASSERT_NE(banner, nullptr);
    rt::Rect b = banner->getBounds();
    EXPECT_DOUBLE_EQ(b.width, 1280);
    EXPECT_DOUBLE_EQ(b.height, 64);  // 32 px
    EXPECT_DOUBLE_EQ(b.y, top ? 0 : 768 - 64);
    // The band is 16 px taller than the banner: 48 px, or 96 stage units.
    EXPECT_DOUBLE_EQ(m.band()->getBounds().height, (32 + 16) * 2);
    runtime.advanceFrames(1);
    EXPECT_EQ(&topOfStage(), banner);
    // Hiding keeps the clip on the stage, so the same pointer can be checked for both states.
    m.setVisibility(false);
    EXPECT_FALSE(banner->visible());
    m.setVisibility(true);
    EXPECT_TRUE(banner->visible());
  }
  m.destroyAd();
  EXPECT_EQ(ad("testBanner"), nullptr);
  log();
  m.setVisibility(true);
  EXPECT_EQ(log(), "Toggle visibility.|cant change visibility - do you have an ad loaded?");
}

TEST_F(TestNetworkTest, APressOnTheBannerLeavesTheGame) {
  AdMobAsV3::Config config = defaultConfig();
  config.androidBannerId = "ca-app-pub-1111111111111111/3333333333";
  auto& m = over(TestFill::Fill, config);
  m.showAdBottom();
  advanceMs(1500);
  takeEvents();
  log();
  // The visit takes the focus and hides the banner; after 2000 ms the focus returns first and the
  // banner's close follows.
  press(ad("testBanner")->find("visitBtn"));
  EXPECT_EQ(takeEvents(), "LEAVE_APPLICATION");
  EXPECT_EQ(log(), "Banner Opened|onDeactivate AdMob|Banner Leave Application.");
  EXPECT_FALSE(ad("testBanner")->visible());
  advanceMs(2000);
  EXPECT_TRUE(runtime.app().active());
  EXPECT_EQ(log(), "onActivate AdMob|Banner Closed.");
}

// --- the second network ---

class TestChartboostTest : public TestNetworkTest {
 protected:
  // Events of the SDK and focus changes of the application go into the one string, so the tests
  // can check how they interleave. Each name is followed by a space.
  ads::test::TestChartboost& make(bool noFill) {
    sdk = std::make_shared<ads::test::TestChartboost>(runtime, noFill);
    for (auto type : {ads::ChartboostSdk::INITIALIZED, ads::ChartboostSdk::INTERSTITIAL_DISMISSED,
                      ads::ChartboostSdk::INTERSTITIAL_CLOSED, ads::ChartboostSdk::INTERSTITIAL_CLICKED,
                      ads::ChartboostSdk::INTERSTITIAL_FAILED})
      sdk->addEventListener(type, "record", [this](rt::Event& e) { seen += e.type() + " "; });
    runtime.app().addEventListener(rt::Event::DEACTIVATE, "record", [this](rt::Event&) { seen += "deactivate "; });
    runtime.app().addEventListener(rt::Event::ACTIVATE, "record", [this](rt::Event&) { seen += "activate "; });
    return *sdk;
  }
  std::shared_ptr<ads::test::TestChartboost> sdk;
  std::string seen;
};

TEST_F(TestChartboostTest, RunsAsThePlatformsSdk) {
  EXPECT_TRUE(make(false).isAndroid());
  // The platform is read from the device at each call: the SDK built before this change answers
  // iOS after it.
  runtime.device().manufacturer = "iOS";
  EXPECT_TRUE(sdk->isIOS());
  EXPECT_FALSE(sdk->isAndroid());
}

TEST_F(TestChartboostTest, InitialisesThenCachesAfterTheLatency) {
  auto& cb = make(false);
  cb.cacheInterstitial("Default");  // before the start: nothing
  cb.setChildDirected(true);
  cb.startWith(ads::test::TestChartboost::sampleApp());
  advanceMs(1499);
  EXPECT_EQ(seen, "");
  advanceMs(1);
  EXPECT_EQ(seen, "initialized ");
  cb.cacheInterstitial("Default");
  advanceMs(1500);
  EXPECT_TRUE(cb.hasInterstitial("Default"));
  EXPECT_FALSE(cb.hasInterstitial("Other"));
}

TEST_F(TestChartboostTest, WithoutFillEveryCacheFails) {
  auto& cb = make(true);
  cb.setChildDirected(true);
  cb.startWith(ads::test::TestChartboost::sampleApp());
  advanceMs(1500);
  cb.cacheInterstitial("Default");
  advanceMs(1500);
  EXPECT_EQ(seen, "initialized interstitialFailedToLoad ");
  EXPECT_FALSE(cb.hasInterstitial("Default"));
}

TEST_F(TestChartboostTest, CloseAndVisitAnnounceInTheNetworksOrder) {
  auto& cb = make(false);
  cb.setChildDirected(true);
  cb.startWith(ads::test::TestChartboost::sampleApp());
  advanceMs(1500);
  cb.cacheInterstitial("Default");
  cb.setAutoCacheAds(true);
  advanceMs(1500);
  seen.clear();
  cb.showInterstitial("Default");
  ASSERT_NE(ad("testNetworkAd"), nullptr);
  EXPECT_EQ(&topOfStage(), ad("testNetworkAd"));
  EXPECT_FALSE(cb.hasInterstitial("Default"));
  EXPECT_EQ(seen, "deactivate ") << "the network's view takes the focus";
  press(ad("testNetworkAd")->find("closeBtn"));
  // The closing events come while the game is still in the background; the focus returns last.
  EXPECT_EQ(seen, "deactivate interstitialDismissed interstitialClosed activate ");
  EXPECT_EQ(ad("testNetworkAd"), nullptr);
  // Automatic caching fetched the next one.
  advanceMs(1500);
  ASSERT_TRUE(cb.hasInterstitial("Default"));
  seen.clear();
  cb.showInterstitial("Default");
  press(ad("testNetworkAd")->find("visitBtn"));
  // A visit announces the click before the dismissal and no closed event, and the focus stays away
  // until the 2000 ms of the visit are over.
  EXPECT_EQ(seen, "deactivate interstitialClicked interstitialDismissed ");
  EXPECT_EQ(ad("testNetworkAd"), nullptr);
  advanceMs(2000);
  EXPECT_EQ(seen, "deactivate interstitialClicked interstitialDismissed activate ");
}

// As the network's SDK: without an app id and signature of their forms it does not start, says
// which is wrong and never shows a value.
TEST_F(TestChartboostTest, DoesNotStartWithoutValidIds) {
  // These 40 characters are a valid signature; one more is refused below. A valid app id has 24,
  // so the third case, with 23, fails on the id alone.
  const std::string signature = "0123456789abcdef0123456789abcdef01234567";
  const struct {
    ads::ChartboostIds ids;
    const char* line;
  } cases[] = {
      {{"", ""}, "start failed: no valid app id and app signature"},
      {{"5e8f1c2a9b3d4e6f7a8b9c0d", ""}, "start failed: no valid app signature"},
      {{"5e8f1c2a9b3d4e6f7a8b9c0", signature}, "start failed: no valid app id"},
      {{"5e8f1c2a9b3d4e6f7a8b9c0d", signature + "x"}, "start failed: no valid app signature"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto& cb = make(false);
    rt::TraceCapture trace;
    cb.startWith(c.ids);
    // Twice the 1500 ms of a start, so silence means no start and not a late one; the same holds
    // for the cache request.
    advanceMs(3000);
    cb.cacheInterstitial("Default");
    advanceMs(3000);
    EXPECT_EQ(seen, "");
    EXPECT_FALSE(cb.hasInterstitial("Default"));
    EXPECT_TRUE(trace.contains("[test interstitial network] " + std::string(c.line)));
    for (const auto& line : trace.lines()) EXPECT_EQ(line.find(signature), std::string::npos) << line;
  }
}

// Configured for families: nothing is cached for a game that has not said it is directed to
// children.
TEST_F(TestChartboostTest, CachesNothingUnlessDirectedToChildren) {
  auto& cb = make(false);
  rt::TraceCapture trace;
  // The start goes through without setChildDirected(); the missing call shows only when the cache
  // request fails.
  cb.startWith(ads::test::TestChartboost::sampleApp());
  advanceMs(1500);
  cb.cacheInterstitial("Default");
  advanceMs(1500);
  EXPECT_EQ(seen, "initialized interstitialFailedToLoad ");
  EXPECT_FALSE(cb.hasInterstitial("Default"));
  EXPECT_TRUE(trace.contains("the game has not said it is directed to children"));
}

TEST_F(TestChartboostTest, ShowingWhatIsNotCachedFails) {
  auto& cb = make(false);
  cb.setChildDirected(true);
  cb.startWith(ads::test::TestChartboost::sampleApp());
  advanceMs(1500);
  seen.clear();
  // The failure comes at once, with no latency, and the focus is not touched: a deactivate would
  // be in the string too.
  cb.showInterstitial("Default");
  EXPECT_EQ(seen, "interstitialFailedToLoad ");
  EXPECT_EQ(ad("testNetworkAd"), nullptr);
}

TEST(AdBackends, ParseTheirNames) {
  using ads::Backend;
  struct Case {
    const char* text;
    std::optional<Backend> ads;
    std::optional<Backend> network;
  };
  // Backend{} is the valid choice of no ads, while nullopt means the text was not understood.
  // Names must match exactly, including case, and an unfinished mode is refused. The second
  // network has no offline or slow mode, so those two parse only for the ads.
  const Case cases[] = {
      {"none", Backend{}, Backend{}},
      {"test", Backend{true, TestFill::Fill}, Backend{true, TestFill::Fill}},
      {"test:nofill", Backend{true, TestFill::NoFill}, Backend{true, TestFill::NoFill}},
      {"test:offline", Backend{true, TestFill::Offline}, std::nullopt},
      {"test:slow", Backend{true, TestFill::Slow}, std::nullopt},
      {"test:", std::nullopt, std::nullopt},
      {"Test", std::nullopt, std::nullopt},
      {"test:nofil", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ads::parseAdsBackend(c.text), c.ads) << c.text;
    EXPECT_EQ(ads::parseNetworkBackend(c.text), c.network) << c.text;
  }
}

}  // namespace
}  // namespace adstest
