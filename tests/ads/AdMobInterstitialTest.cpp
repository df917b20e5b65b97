/*
 * Drives the ad manager against a fake extension while it chooses units, preloads, shows and
 * counts interstitials. The tests step a simulated clock and the app's focus, fire the fake ad's
 * callbacks by hand, and compare the joined log lines and events with exact strings, so their
 * order is tested too. Reading log() or takeEvents() also empties it, and a bare call throws away
 * what the set-up produced. A show needs a loaded ad, an app in front, enough time since the last
 * activate and a count below the run's limit.
 */
#include "AdsFixture.h"

namespace adstest {
namespace {

using ads::AdMobAsV3;

TEST_F(AdMobTest, ConstructionChoosesTheUnitsByPlatformAndTestMode) {
  struct Case {
    const char* manufacturer;
    bool testMode;
    const char* interstitial;
    const char* banner;
    const char* reward;
  };
  // The desktop row expects the Android ids, so those are also the choice for a system that is
  // neither Android nor iOS. In the test mode rows the configured ids must be ignored.
  const Case cases[] = {
      {"Android Linux", false, "ca-app-pub-1/android-i", "ca-app-pub-1/android-b", "ca-app-pub-1/android-r"},
      {"iOS", false, "ca-app-pub-1/ios-i", "ca-app-pub-1/ios-b", "ca-app-pub-1/ios-r"},
      {"Desktop Linux", false, "ca-app-pub-1/android-i", "ca-app-pub-1/android-b", "ca-app-pub-1/android-r"},
      {"Android Linux", true, "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/6300978111",
       "ca-app-pub-3940256099942544/5224354917"},
      {"iPhone OS (iOS 17)", true, "ca-app-pub-3940256099942544/4411468910", "ca-app-pub-3940256099942544/2934735716",
       "ca-app-pub-3940256099942544/1712485313"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.manufacturer) + (c.testMode ? " test mode" : ""));
    // Set before make(), because the units are picked while the manager is being built.
    runtime.device().manufacturer = c.manufacturer;
    AdMobAsV3::Config config;
    config.androidInterstitialId = "ca-app-pub-1/android-i";
    config.androidBannerId = "ca-app-pub-1/android-b";
    config.androidRewardId = "ca-app-pub-1/android-r";
    config.iosInterstitialId = "ca-app-pub-1/ios-i";
    config.iosBannerId = "ca-app-pub-1/ios-b";
    config.iosRewardId = "ca-app-pub-1/ios-r";
    config.testMode = c.testMode;
    extension = std::make_shared<FakeExtension>();
    auto& m = make(config);
    EXPECT_EQ(m.interstitialId(), c.interstitial);
    EXPECT_EQ(m.bannerId(), c.banner);
    EXPECT_EQ(m.rewardId(), c.reward);
    // The ids are checked twice: as the manager reports them and as the extension received them
    // when the ads were created.
    EXPECT_EQ(extension->interstitial->unitId, c.interstitial);
    EXPECT_EQ(extension->reward->unitId, c.reward);
    EXPECT_EQ(extension->banner->unitId, c.banner);
    EXPECT_TRUE(AdMobAsV3::isInit());
  }
}

TEST_F(AdMobTest, ConstructionPreloadsAndBindsFocusWhereSupported) {
  make();
  EXPECT_EQ(log(), "Init AdMob...|preloading interstitial");
  // The children's audience before the first request.
  EXPECT_EQ(extension->calls, (std::vector<std::string>{"initialize()", "initAdMob()", "setAudience(children)"}));
  EXPECT_EQ(extension->interstitial->loads, 1);
  // No reward id, no banner id: neither is created.
  EXPECT_EQ(extension->reward->loads, 0);
  // The two log lines appear only if the constructor bound the focus listeners; the unsupported
  // case below expects silence from the same two calls.
  runtime.app().deactivate();
  runtime.app().activate();
  EXPECT_EQ(log(), "onDeactivate AdMob|onActivate AdMob");
}

// Without the extension the manager still answers its calls: the banner calls only log and put
// nothing on the stage, and no focus listener is bound.
TEST_F(AdMobTest, WithoutTheExtensionOnlyTheNoticeAndTheSafeCalls) {
  extension->supported = false;
  auto& m = make();
  EXPECT_EQ(log(), "AdMob is not supported on this platform.");
  EXPECT_FALSE(m.isSupported());
  EXPECT_EQ(extension->interstitial->loads, 0);
  runtime.app().deactivate();
  runtime.app().activate();
  EXPECT_EQ(log(), "");
  m.setVisibility(true);
  EXPECT_EQ(log(), "Toggle visibility.|cant change visibility - do you have an ad loaded?");
  EXPECT_EQ(runtime.stage().numChildren(), 0u);
  m.destroyAd();
  EXPECT_EQ(log(), "Destroying ad.**|->ad destroyed");
  // A show on the shell's path still ends in FAILED_LOAD so a waiting screen goes on.
  m.showInterstitialAd(true);
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER,FAILED_LOAD");
  EXPECT_EQ(log(), "Interstitials not supported");
}

// The time limit is strict: 7001 ms after the activate shows the ad, exactly 7000 ms does not.
// Each row that fails breaks one condition and keeps the others.
TEST_F(AdMobTest, TheGateNeedsALoadedAdShowAdsAndMoreThanSevenSecondsSinceActivate) {
  struct Case {
    const char* name;
    bool loaded;
    bool inBackground;
    int msAfterActivate;
    bool shown;
  };
  const Case cases[] = {
      {"loaded, 7001 ms", true, false, 7001, true},
      {"loaded, exactly 7000 ms", true, false, 7000, false},
      {"loaded, 3 s", true, false, 3000, false},
      {"not loaded", false, false, 9000, false},
      {"in the background", true, true, 9000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count belongs to the run and the cases share one runtime, so without this reset the show
    // in the first row would still be counted in the later ones.
    AdMobAsV3::interstialShowedUp = 0;
    extension = std::make_shared<FakeExtension>();
    auto& m = make();
    advanceMs(1000);
    // This activate restarts the waiting time, so msAfterActivate is measured from here and not
    // from the construction a second earlier.
    runtime.app().deactivate();
    runtime.app().activate();
    if (c.loaded) extension->interstitial->complete();
    advanceMs(c.msAfterActivate);
    if (c.inBackground) runtime.app().deactivate();
    takeEvents();
    log();
    // Without the overlay the gate is decided inside this call, so the results can be read
    // straight after it.
    m.showInterstitialAd(false);
    EXPECT_EQ(extension->interstitial->shows, c.shown ? 1 : 0);
    EXPECT_EQ(AdMobAsV3::interstialShowedUp, c.shown ? 1 : 0);
    if (c.inBackground) {
      // Dropped without an event.
      EXPECT_EQ(takeEvents(), "");
    } else {
      // The banner is destroyed before the gate is asked, so DESTROY_BANNER comes first even when
      // the show then fails.
      EXPECT_EQ(takeEvents(), c.shown ? "DESTROY_BANNER" : "DESTROY_BANNER,FAILED_LOAD");
      EXPECT_EQ(log(), std::string("pending interstitial showed!|Destroying ad.**|->ad destroyed") +
                           (c.shown ? "" : "|interstitial not ready or loadinterstitial was set autodisplay to true"));
    }
  }
}

// Follows the count from 0 to the limit: a refused request leaves 0, the auto-display request
// makes 1, six rounds make 7 and the last show makes 8. Beyond that, loads and shows both end in
// FAILED_LOAD.
TEST_F(AdMobTest, CountingRulesAndTheLimitOfEightPerRun) {
  auto& m = make();
  pastActivateDelay();
  auto& ad = *extension->interstitial;
  // A request that fails at once leaves the count as it was.
  ad.refuseRequests = true;
  m.loadInterstitialAd(true);
  EXPECT_EQ(AdMobAsV3::interstialShowedUp, 0);
  EXPECT_EQ(takeEvents(), "FAILED_LOAD");
  ad.refuseRequests = false;
  // An auto-display request counts as a show.
  m.loadInterstitialAd(true);
  EXPECT_EQ(AdMobAsV3::interstialShowedUp, 1);
  // Shows through the gate count; each close preloads the next.
  for (int shown = 2; shown <= 7; ++shown) {
    // Each round needs its own complete(), because the ad asked for by the previous close has not
    // arrived until the fake says so.
    ad.complete();
    m.showInterstitialAd(false);
    ad.open();
    ad.close();
    EXPECT_EQ(AdMobAsV3::interstialShowedUp, shown);
  }
  log();
  takeEvents();
  // The close of the eighth asks for one more: refused.
  ad.complete();
  m.showInterstitialAd(false);
  ad.open();
  ad.close();
  EXPECT_EQ(AdMobAsV3::interstialShowedUp, 8);
  // The close still tries to preload, and the limit refuses it. That is why the last event is a
  // FAILED_LOAD after SCREEN_DISMISSED, although the eighth ad itself was shown properly.
  EXPECT_EQ(log(),
            "Interstitial Received|pending interstitial showed!|Destroying ad.**|->ad destroyed|Interstitial Opened|"
            "Adding black transition scene|Interstitial Closed.|preloading next interstitial|"
            "reached Maximum Interstitial Limit");
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER,SCREEN_PRESENTED,SCREEN_DISMISSED,FAILED_LOAD");
  m.showInterstitialAd(false);
  EXPECT_EQ(takeEvents(), "DESTROY_BANNER,FAILED_LOAD");
  // Three forms of load request, one of them with a delay, must each report one FAILED_LOAD
  // without reaching the extension, so its load counter stays put.
  int loads = ad.loads;
  m.loadInterstitialAd(false, 0, true);
  m.loadInterstitialAd(false, 5, false);
  m.loadInterstitialAd(true);
  EXPECT_EQ(ad.loads, loads);
  EXPECT_EQ(takeEvents(), "FAILED_LOAD,FAILED_LOAD,FAILED_LOAD");
  // The class-wide count holds for a second manager too.
  extension = std::make_shared<FakeExtension>();
  make();
  EXPECT_EQ(extension->interstitial->loads, 0);
  EXPECT_EQ(takeEvents(), "");  // its preload failed before anyone listened
}

TEST_F(AdMobTest, RequestsWhileInTheBackgroundAreDroppedWithoutAnEvent) {
  auto& m = make();
  // The constructor has already preloaded once, so the check compares with this starting value and
  // not with zero.
  int loads = extension->interstitial->loads;
  runtime.app().deactivate();
  m.loadInterstitialAd(true);
  m.loadInterstitialAd(false, 0, true);
  m.showInterstitialAd(true);
  m.showRewardAd();
  // Banner and reward requests obey the same rule as interstitials, and the overlay asked for
  // above must not appear either.
  m.showAdTop();
  EXPECT_EQ(takeEvents(), "");
  EXPECT_EQ(extension->interstitial->loads, loads);
  EXPECT_EQ(onStage(AdMobAsV3::kOverlayName), nullptr);
  // Exiting drops them too, and activate is what brings them back.
  runtime.app().activate();
  runtime.app().exit();
  m.loadInterstitialAd(true);
  EXPECT_EQ(takeEvents(), "");
  EXPECT_FALSE(m.showAds());
}

// A close gives ads back before it preloads, so it loads even in the background. Leaving the
// application does not, so its preload is dropped there and goes through only in front.
TEST_F(AdMobTest, ClosedAndLeftApplicationPreloadTheNextOnlyWhereAllowed) {
  struct Case {
    const char* name;
    bool preload;
    bool leave;
    bool inBackground;
    int newLoads;
  };
  const Case cases[] = {
      {"closed, preloading", true, false, false, 1},
      {"closed, preloading, from the background: showAds comes back", true, false, true, 1},
      {"closed, no preloading", false, false, false, 0},
      {"left application in front", true, true, false, 1},
      {"left application in the background", true, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    extension = std::make_shared<FakeExtension>();
    auto config = defaultConfig();
    config.preloadInterstitial = c.preload;
    auto& m = make(config);
    auto& ad = *extension->interstitial;
    int loads = ad.loads;
    // Deactivating takes showAds away, which makes the later showAds() check meaningful for the
    // background close.
    if (c.inBackground) runtime.app().deactivate();
    takeEvents();
    if (c.leave) ad.leave();
    else ad.close();
    EXPECT_EQ(ad.loads - loads, c.newLoads);
    EXPECT_EQ(takeEvents(), c.leave ? "LEAVE_APPLICATION" : "SCREEN_DISMISSED");
    if (!c.leave && c.preload) {
      EXPECT_TRUE(m.showAds());
    }
  }
}

TEST_F(AdMobTest, ALoadErrorIsTracedReportedAndNotRetried) {
  make();
  log();
  extension->interstitial->fail(3);
  EXPECT_EQ(log(), "ERROR receiving Interstitial Ad, error code: '3'");
  EXPECT_EQ(takeEvents(), "FAILED_LOAD");
  // A minute of simulated time would expose a retry timer; the one load counted is the
  // constructor's preload.
  advanceMs(60000);
  EXPECT_EQ(extension->interstitial->loads, 1);
}

// The answer is also false in the background with an ad loaded. That third call adds no line of
// its own: the log ends with the deactivate.
TEST_F(AdMobTest, IsInterstitialReadyTracesItsAnswer) {
  auto& m = make();
  log();
  EXPECT_FALSE(m.isInterstitialReady());
  extension->interstitial->complete();
  EXPECT_TRUE(m.isInterstitialReady());
  runtime.app().deactivate();
  EXPECT_FALSE(m.isInterstitialReady());
  EXPECT_EQ(log(), "pending interstitial not ready!|Interstitial Received|pending interstitial ready!|onDeactivate AdMob");
}

}  // namespace
}  // namespace adstest

namespace adstest {
namespace {

// The count is class-wide for a run, not for the process: a new runtime starts again at 0, and
// a second runtime alive beside the first counts on its own.
TEST(AdMobRun, EveryRuntimeCountsItsOwnInterstitials) {
  // A new manager preloads (refused once the run's limit is reached), then shows what loaded.
  auto preloadAndShow = [](rt::Runtime& runtime) {
    // The manager lives only for this call, so a count seen by the next call must be kept by the
    // runtime. The 8000 ms take it past the seven-second gate.
    auto extension = std::make_shared<FakeExtension>();
    ads::AdMobAsV3::Config config;
    config.androidInterstitialId = "ca-app-pub-1111111111111111/2222222222";
    ads::AdMobAsV3 manager(runtime, extension, config);
    runtime.advance(rt::Millis(8000));
    const int loads = extension->interstitial->loads;
    if (loads > 0) {
      extension->interstitial->complete();
      manager.showInterstitialAd(false);
    }
    // 1 means the preload reached the extension, 0 that the run's limit refused it.
    return loads;
  };
  {
    rt::Runtime first{rt::RuntimeConfig{}, rt::RuntimeServices{}};
    // With the limit lowered to 1, the first call uses it up and the second must return 0.
    ads::AdMobAsV3::interstialShowedUpMax.in(first.context()) = 1;
    EXPECT_EQ(preloadAndShow(first), 1);
    EXPECT_EQ(ads::AdMobAsV3::interstialShowedUp.in(first.context()), 1);
    EXPECT_EQ(preloadAndShow(first), 0);
    {
      // The lowered limit does not carry over: this runtime allows two shows in a row while the
      // first stands at its limit.
      rt::Runtime beside{rt::RuntimeConfig{}, rt::RuntimeServices{}};
      EXPECT_EQ(preloadAndShow(beside), 1);
      EXPECT_EQ(ads::AdMobAsV3::interstialShowedUp, 1);
      EXPECT_EQ(preloadAndShow(beside), 1);
      // The name without in() reads the count of the newer runtime while that lives, here 2, and
      // the first one's 1 again after the block.
      EXPECT_EQ(ads::AdMobAsV3::interstialShowedUp, 2);
    }
    EXPECT_EQ(ads::AdMobAsV3::interstialShowedUp, 1);
  }
  // Built after the first runtime is gone: the init flag, the count and the lowered limit must all
  // be back at their starting values before any manager exists.
  rt::Runtime next{rt::RuntimeConfig{}, rt::RuntimeServices{}};
  EXPECT_FALSE(ads::AdMobAsV3::isInit());
  EXPECT_EQ(ads::AdMobAsV3::interstialShowedUp, 0);
  EXPECT_EQ(ads::AdMobAsV3::interstialShowedUpMax, 8);
  EXPECT_EQ(preloadAndShow(next), 1);
  EXPECT_TRUE(ads::AdMobAsV3::isInit());
}

}  // namespace
}  // namespace adstest
