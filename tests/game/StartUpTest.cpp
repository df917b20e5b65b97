/*
 * Checks what game::start sets up: which services it obtains, in what order on each platform, with
 * which settings, and that the game still runs when none are given. The factories from logged()
 * write their steps into one StartUpLog, and a test compares the joined string as a whole, so a
 * missing, extra or misplaced step shows up alike. Factories and services hold the log by
 * reference, which is why each test that uses one declares it before the runtime and the root. The
 * localization test uses the app's real services with assets and records on disk instead.
 */
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "ShellFixture.h"
#include "runtime/Trace.h"
#include "runtime/storage/Storage.h"

namespace shelltest {
namespace {

// Records the order in which the start-up obtains and sets up its services.
struct StartUpLog {
  // The steps joined by commas without spaces, in the form the expected strings are written in.
  std::string order;
  game::services::AdSettings ads;
  std::string gameKey;
  ads::ChartboostIds network;
  void add(const std::string& step) { order += (order.empty() ? "" : ",") + step; }
};

// Says the current version is unrated, so in these tests the public conditions flag alone decides
// whether the dialog may come up.
class LoggedRate : public game::services::RatePrompt {
 public:
  explicit LoggedRate(StartUpLog& log) : log_(log) {}
  bool areRatingConditionsMet() override { return conditions; }
  bool didRateCurrentVersion() override { return false; }
  void showRatingDialog() override { log_.add("rating dialog"); }
  void incrementEventCounter() override { log_.add("rate event"); }
  bool conditions = true;

 private:
  StartUpLog& log_;
};

// Steps are logged at two kinds of moment. Localization, ads, the rate prompt and the leave dialog
// are noted when their factory runs; "crosspromo init", "network start" and the privacy steps when
// the game calls the service. The privacy and cross promotion factories log nothing themselves, so
// their place in the order is that of the call.
game::services::ServiceFactories logged(StartUpLog& log, bool adsSupported) {
  using namespace game::services;
  ServiceFactories f = app::defaultServices();
  f.localization = [&log](rt::Runtime&) {
    log.add("localization");
    return std::make_shared<FakeLocalization>();
  };
  f.adManager = [&log, adsSupported](rt::Runtime&, const AdSettings& s) {
    log.add("ads");
    log.ads = s;
    auto a = std::make_shared<FakeAds>();
    a->supported = adsSupported;
    return a;
  };
  f.crossPromotion = [&log](rt::Runtime&) {
    struct Logged : CrossPromotionAbsent {
      explicit Logged(StartUpLog& l) : log(l) {}
      void init(const std::string& key) override {
        log.add("crosspromo init");
        log.gameKey = key;
      }
      StartUpLog& log;
    };
    return std::make_shared<Logged>(log);
  };
  // The kind is logged as well, so the order string also proves that iOS gets the inline store
  // variant.
  f.ratePrompt = [&log](rt::Runtime&, RatePromptKind kind) {
    log.add(kind == RatePromptKind::IosInlineStore ? "rate prompt (inline store)" : "rate prompt");
    return std::make_shared<LoggedRate>(log);
  };
  // The row's factory leaves no trace in the log; a step appears when startWith() is called. With
  // "Desktop Linux" both platform questions answer no, and the expected order has no "network
  // start".
  f.interstitialNetworks = {app::chartboostRow([&log](rt::Runtime& runtime) -> std::shared_ptr<ads::ChartboostSdk> {
    // Runs where the device says it is Android or iOS, as the platform's SDK would.
    struct Logged : ads::ChartboostAbsent {
      Logged(StartUpLog& l, std::string maker) : log(l), manufacturer(std::move(maker)) {}
      bool isAndroid() const override { return manufacturer.find("Android") != std::string::npos; }
      bool isIOS() const override { return manufacturer.find("iOS") != std::string::npos; }
      void startWith(const ads::ChartboostIds& ids) override {
        log.add("network start");
        log.network = ids;
      }
      StartUpLog& log;
      std::string manufacturer;
    };
    return std::make_shared<Logged>(log, runtime.device().manufacturer);
  })};
  f.leaveDialog = [&log](rt::Runtime&, game::GameRoot& root) {
    // The state of the root is folded into the step's name: if the dialog were made while the root
    // was playing or past frame 1, the suffix would be missing and the comparison would fail.
    log.add(root.currentFrame() == 1 && !root.isPlaying() ? "leave dialog (root stopped)" : "leave dialog");
    return std::make_shared<FakeLeaveDialog>();
  };
  f.privacyWindow = [&log](rt::Runtime&) {
    struct Logged : PrivacyWindow {
      explicit Logged(StartUpLog& l) : log(l) {}
      void show(rt::Clip&) override { log.add("privacy show"); }
      void hide() override { log.add("privacy hide"); }
      StartUpLog& log;
    };
    return std::make_shared<Logged>(log);
  };
  return f;
}

struct Platform {
  const char* manufacturer;
  bool ads;
  const char* order;
};

// The rows vary two things apart from each other. A rate prompt is created where ads are
// supported, while the network starts on Android and iOS; the third row, Android without ads,
// therefore has the network start but no rate prompt.
TEST(StartUp, CreatesTheServicesInOrderPerPlatform) {
  const Platform platforms[] = {
      {"Android Linux", true,
       "localization,ads,crosspromo init,rate prompt,network start,leave dialog (root stopped),privacy hide"},
      {"iOS", true,
       "localization,ads,crosspromo init,rate prompt (inline store),network start,leave dialog (root stopped),"
       "privacy hide"},
      {"Android Linux", false, "localization,ads,crosspromo init,network start,leave dialog (root stopped),privacy hide"},
      {"Desktop Linux", false, "localization,ads,crosspromo init,leave dialog (root stopped),privacy hide"},
  };
  rt::FixedTextMetrics metrics;
  // Declared after the metrics it points at, so it is undone before they are destroyed.
  rt::ScopedTextMetrics useMetrics(&metrics);
  for (const auto& p : platforms) {
    SCOPED_TRACE(std::string(p.manufacturer) + (p.ads ? " with ads" : " without ads"));
    // Log, runtime and root are made anew for each row, so no step of one platform leaks into the
    // next.
    StartUpLog log;
    rt::RuntimeServices s;
    s.device.manufacturer = p.manufacturer;
    rt::Runtime runtime(rt::RuntimeConfig{}, std::move(s));
    addShellArt(runtime.library());
    game::StartOptions options;
    options.services = logged(log, p.ads);
    auto root = game::start(runtime, options);
    EXPECT_EQ(log.order, p.order);
    EXPECT_EQ(root->initLumivex, 1);
    EXPECT_FALSE(root->LumiVexOutClick);
    EXPECT_FALSE(root->chartBoostInterstitial);
    EXPECT_TRUE(root->preloaderActive);
    EXPECT_EQ(root->interstialSkip, 1);
  }
}

// Ids and keys are checked by form, not by value, so a build with other ids still passes. The
// lengths differ (32 hex digits for the game key, 24 for the app id, up to 40 for the signature),
// so values that changed places would be caught.
TEST(StartUp, PassesTheBuildSettingsInTheirForms) {
  StartUpLog log;
  rt::RuntimeServices s;
  s.device.manufacturer = "Android Linux";
  rt::Runtime runtime(rt::RuntimeConfig{}, std::move(s));
  addShellArt(runtime.library());
  game::StartOptions options;
  options.services = logged(log, true);
  auto root = game::start(runtime, options);

  EXPECT_TRUE(std::regex_match(log.ads.androidInterstitialId, std::regex("ca-app-pub-[0-9]{16}/[0-9]{10}")))
      << log.ads.androidInterstitialId;
  EXPECT_EQ(log.ads.androidBannerId, "");
  EXPECT_EQ(log.ads.iosBannerId, "");
  EXPECT_EQ(log.ads.iosInterstitialId, "");
  EXPECT_FALSE(log.ads.testMode);
  EXPECT_TRUE(log.ads.preloadInterstitial);
  EXPECT_TRUE(std::regex_match(log.gameKey, std::regex("[0-9a-f]{32}"))) << log.gameKey;
  EXPECT_TRUE(std::regex_match(log.network.appId, std::regex("[0-9a-f]{24}"))) << log.network.appId;
  // A secret: absent unless the build was given one.
  EXPECT_TRUE(std::regex_match(log.network.appSignature, std::regex("([0-9a-f]{40})?")));
}

TEST(StartUp, TheStartPageAsksForARatingWhereAdsAreSupported) {
  StartUpLog log;
  rt::RuntimeServices s;
  s.device.manufacturer = "Android Linux";
  rt::Runtime runtime(rt::RuntimeConfig{}, std::move(s));
  addShellArt(runtime.library());
  game::StartOptions options;
  options.services = logged(log, true);
  auto root = game::start(runtime, options);
  // Drops the start-up's own steps, leaving just what entering the start page adds.
  log.order.clear();
  runtime.advance(rt::Millis(5000));
  EXPECT_EQ(log.order, "rating dialog,rate event");
  // The cast holds because logged() makes the rate box a LoggedRate. With the conditions off, the
  // next visit must leave out the dialog but still count the event.
  static_cast<LoggedRate&>(*root->rateBox).conditions = false;
  log.order.clear();
  // Goes away first so that the start page is entered anew and its rating step runs a second time.
  root->gotoAndStop("endpage");
  root->gotoAndStop("startpage");
  EXPECT_EQ(log.order, "rate event");
}

TEST(StartUp, LocTxPlacesTextInTheDevicesLanguage) {
  struct Case {
    const char* device;
    const char* play;
  };
  const Case cases[] = {{"en-US", "PLAY"}, {"de-DE", "SPIELEN"}};
  rt::FixedTextMetrics metrics;
  rt::ScopedTextMetrics useMetrics(&metrics);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    // Process id and language in the name keep parallel runs and the two cases apart; a folder
    // left behind under the same name is cleared first, so no stored choice can override the
    // device's language.
    const auto records = std::filesystem::temp_directory_path() /
                         ("sudsy-shell-loc-" + std::to_string(::getpid()) + "-" + c.device);
    std::filesystem::remove_all(records);
    rt::RuntimeServices s;
    s.device.language = c.device;
    s.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
    s.records = std::make_unique<rt::LocalRecords>(records);
    rt::Runtime runtime(rt::RuntimeConfig{}, std::move(s));
    addShellArt(runtime.library());
    auto root = game::start(runtime, game::StartOptions{app::defaultServices()});
    ASSERT_TRUE(root->locTx);
    rt::TextField field;
    field.setWidth(300);
    field.setHeight(60);
    // The same text key gives PLAY or SPIELEN depending on the device language alone.
    root->locTx(field, "IDS_TR_PLAY", 1, true, "caseUp", true);
    EXPECT_EQ(field.text(), c.play);
    // The root goes first, then the saver is waited for; removing the folder while a save is still
    // running could fail or leave files behind.
    root.reset();
    runtime.records().saver().wait();  // the choice is saved off the main thread
    std::filesystem::remove_all(records);
  }
}

TEST(StartUp, WithoutServicesTheGameIsPlayable) {
  rt::FixedTextMetrics metrics;
  rt::ScopedTextMetrics useMetrics(&metrics);
  rt::Runtime runtime(rt::RuntimeConfig{}, rt::RuntimeServices{});
  addShellArt(runtime.library());
  // Capturing begins before the start, so errors traced during start-up count too.
  rt::TraceCapture trace;
  auto root = game::start(runtime);
  EXPECT_FALSE(root->adMob->isSupported());
  EXPECT_FALSE(root->rateBox);
  EXPECT_FALSE(root->leaveui);
  // 5000 ms for the preloader and 1500 ms for the buttons to settle, as in the fixture's
  // toStartPage().
  runtime.advance(rt::Millis(6500));
  rt::Point play = [&] {
    rt::Rect b = root->find("playscreen.playBut").getBounds();
    return rt::Point{b.x + b.width / 2, b.y + b.height / 2};
  }();
  runtime.stage().pointerDown(play);
  runtime.stage().pointerUp(play);
  runtime.advance(rt::Millis(1800));
  EXPECT_EQ(root->currentLabel(), "selectionpage");
  // Searching backwards from position 0 can match only at the very start, so this rejects lines
  // that begin with "Error" and lets the word pass further in.
  for (const auto& line : trace.lines()) EXPECT_EQ(line.rfind("Error", 0), std::string::npos) << line;
}

}  // namespace
}  // namespace shelltest
