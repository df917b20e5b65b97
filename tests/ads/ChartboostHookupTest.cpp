/*
 * Checks the hookup between the game and the Chartboost SDK by playing the SDK's part by hand.
 * Requests flow one way, from the hookup into RecordingSdk, which appends them to a string; events
 * flow back when a test calls announce(). The hookup's handlers answer by changing the fixture's
 * flags and handle and by calling its sound callback. The order matters: start() binds the
 * INITIALIZED listener, and only that event binds the other handlers, so a test that wants them
 * announces INITIALIZED first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/chartboost/ChartboostHookup.h"
#include "runtime/Application.h"
#include "runtime/Trace.h"

namespace adstest {
namespace {

using ads::ChartboostSdk;

// The SDK as the test drives it: it records what the hookup asks and announces by hand.
class RecordingSdk : public ChartboostSdk {
 public:
  bool isAndroid() const override { return android; }
  bool isIOS() const override { return ios; }
  void setChildDirected(bool on) override { calls += std::string("childDirected(") + (on ? "on" : "off") + ") "; }
  void startWith(const ads::ChartboostIds& ids) override { calls += "start(" + ids.appId + ") "; }
  void cacheInterstitial(std::string_view where) override { calls += "cache(" + std::string(where) + ") "; }
  void setAutoCacheAds(bool on) override { calls += std::string("autocache(") + (on ? "on" : "off") + ") "; }
  bool hasInterstitial(std::string_view) const override { return false; }
  void showInterstitial(std::string_view) override {}
  void cacheMoreApps(std::string_view where) override { calls += "cacheMoreApps(" + std::string(where) + ") "; }
  // The event goes to the listeners before this returns, so a test can check the effect on the
  // next line.
  void announce(std::string_view type) {
    ads::ChartboostEvent e{std::string(type), "Default"};
    dispatchEvent(e);
  }

  bool android = true;
  bool ios = false;
  // Each recorded call ends with a space and is appended, so one comparison checks the calls,
  // their order and their number.
  std::string calls;
};

class HookupTest : public ::testing::Test {
 protected:
  ads::ChartboostHookup& make() {
    // The host takes the fixture's own fields, so what the hookup writes to its flags and handle
    // is read here directly. A second make() builds the new hookup before the assignment destroys
    // the old one.
    hookup = std::make_unique<ads::ChartboostHookup>(
        app, sdk,
        ads::ChartboostHookup::Host{[this](bool on) { sound += on ? "unmute " : "mute "; }, excused, soundOff, handle});
    return *hookup;
  }
  // Empties the capture as it reads, so each call gives just the lines traced since the last one.
  std::string log() {
    std::string out;
    for (const auto& line : capture.lines()) out += (out.empty() ? "" : "|") + line;
    capture.clear();
    return out;
  }

  rt::TraceCapture capture;
  rt::Application app;
  std::shared_ptr<RecordingSdk> sdk = std::make_shared<RecordingSdk>();
  std::unique_ptr<ads::ChartboostHookup> hookup;
  bool excused = false;
  bool soundOff = false;
  ChartboostSdk* handle = nullptr;
  std::string sound;
};

TEST_F(HookupTest, StartsOnAndroidOrIosWithThatPlatformsIdsAndNowhereElse) {
  struct Case {
    bool android, ios;
    const char* calls;
  };
  // Directed to children, said before the start.
  const Case cases[] = {{true, false, "childDirected(on) start(a) "},
                        {false, true, "childDirected(on) start(i) "},
                        {false, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calls);
    // A new SDK for each case starts with no calls and no listeners left from the case before.
    sdk = std::make_shared<RecordingSdk>();
    sdk->android = c.android;
    sdk->ios = c.ios;
    make().start({"a", "sa"}, {"i", "si"});
    EXPECT_EQ(sdk->calls, c.calls);
    EXPECT_EQ(sdk->hasEventListener(ChartboostSdk::INITIALIZED), c.android || c.ios);
  }
}

TEST_F(HookupTest, OnceInitialisedItCachesTurnsAutoCachingOnAndKeepsTheHandle) {
  make().start({"a", "sa"}, {"i", "si"});
  EXPECT_EQ(handle, nullptr);
  // The eight handlers are bound only now: an earlier event is nobody's.
  sdk->announce(ChartboostSdk::INTERSTITIAL_CLICKED);
  EXPECT_EQ(sound, "");
  sdk->announce(ChartboostSdk::INITIALIZED);
  EXPECT_EQ(handle, sdk.get());
  // The first cache request comes before automatic caching is turned on, and both wait for
  // INITIALIZED.
  EXPECT_EQ(sdk->calls, "childDirected(on) start(a) cache(Default) autocache(on) ");
  EXPECT_EQ(log(), "Chartboost initialized");
}

TEST_F(HookupTest, EachHandlerLogsAndKeepsFlagsAndSoundInStep) {
  struct Case {
    std::string_view event;
    bool clickedBefore;  // the player had clicked an ad: muted, chartboostSoundOff set
    const char* line;
    const char* sound;
    bool excusedAfter;
    bool soundOffAfter;
    const char* calls;
  };
  // Each row starts with excused true, so false afterwards means the handler cleared it; only the
  // two clicks leave it true. Only the two more-apps endings, closed and dismissed, ask for a new
  // cache.
  const Case cases[] = {
      {ChartboostSdk::INTERSTITIAL_DISMISSED, false, "dismissed interstitial", "", false, false, ""},
      {ChartboostSdk::INTERSTITIAL_CLOSED, false, "closed interstitial", "", false, false, ""},
      {ChartboostSdk::INTERSTITIAL_CLOSED, true, "closed interstitial", "unmute ", false, false, ""},
      {ChartboostSdk::INTERSTITIAL_CLICKED, false, "clicked interstitial", "mute ", true, true, ""},
      {ChartboostSdk::INTERSTITIAL_FAILED, false, "failed interstitial", "", false, false, ""},
      {ChartboostSdk::MORE_APPS_CLOSED, true, "closed more apps", "unmute ", false, false, "cacheMoreApps(Default) "},
      {ChartboostSdk::MORE_APPS_DISMISSED, false, "dismissed more apps", "", false, false, "cacheMoreApps(Default) "},
      {ChartboostSdk::MORE_APPS_DISMISSED, true, "dismissed more apps", "unmute ", false, false,
       "cacheMoreApps(Default) "},
      {ChartboostSdk::MORE_APPS_CLICKED, false, "app listing clicked on more apps", "mute ", true, true, ""},
      {ChartboostSdk::MORE_APPS_FAILED, false, "failed more apps", "", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.event) + (c.clickedBefore ? " after a click" : ""));
    sdk = std::make_shared<RecordingSdk>();
    make().start({"a", "sa"}, {"i", "si"});
    sdk->announce(ChartboostSdk::INITIALIZED);
    // What the start and the initialisation recorded is dropped, so only the one handler's work is
    // compared.
    sdk->calls.clear();
    log();
    excused = true;  // the end page asked for an ad
    soundOff = c.clickedBefore;
    sound.clear();
    sdk->announce(c.event);
    EXPECT_EQ(log(), "[ChartBoost] " + std::string(c.line));
    EXPECT_EQ(sound, c.sound);
    EXPECT_EQ(excused, c.excusedAfter);
    EXPECT_EQ(soundOff, c.soundOffAfter);
    EXPECT_EQ(sdk->calls, c.calls);
  }
}

TEST_F(HookupTest, AfterAClickTheSoundComesBackAtTheReturnOrTheCloseWhicheverIsFirst) {
  make().start({"a", "sa"}, {"i", "si"});
  sdk->announce(ChartboostSdk::INITIALIZED);
  // Return first: unmuted once, the later close changes nothing.
  sdk->announce(ChartboostSdk::INTERSTITIAL_CLICKED);
  // Coming back is what gives the sound back; the flag cleared there keeps the close from unmuting
  // a second time.
  app.deactivate();
  app.activate();
  EXPECT_EQ(sound, "mute unmute ");
  EXPECT_FALSE(app.hasEventListener(rt::Event::ACTIVATE, "ChartboostOnActivate"));
  sdk->announce(ChartboostSdk::INTERSTITIAL_CLOSED);
  EXPECT_EQ(sound, "mute unmute ");
  // Close first: the return finds nothing to give back, and unbinds itself.
  sound.clear();
  sdk->announce(ChartboostSdk::INTERSTITIAL_CLICKED);
  sdk->announce(ChartboostSdk::INTERSTITIAL_CLOSED);
  app.activate();
  app.activate();
  EXPECT_EQ(sound, "mute unmute ");
  EXPECT_FALSE(app.hasEventListener(rt::Event::ACTIVATE, "ChartboostOnActivate"));
}

TEST_F(HookupTest, ItLetsGoOfTheSdkAndTheApplicationWhenDestroyed) {
  make().start({"a", "sa"}, {"i", "si"});
  sdk->announce(ChartboostSdk::INITIALIZED);
  sdk->announce(ChartboostSdk::INTERSTITIAL_CLICKED);
  hookup.reset();
  // Both ways of restoring the sound are tried after the hookup is gone; the sound stays muted,
  // since no handler is left to run.
  sdk->announce(ChartboostSdk::INTERSTITIAL_CLOSED);
  app.activate();
  EXPECT_EQ(sound, "mute ");
  EXPECT_FALSE(sdk->hasEventListener(ChartboostSdk::INTERSTITIAL_CLOSED));
}

}  // namespace
}  // namespace adstest
