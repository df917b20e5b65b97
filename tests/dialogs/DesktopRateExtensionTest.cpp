/*
 * Plays the rating prompt through simulated runs of the game and checks when it appears, what each
 * answer does and what survives a restart. launch() ends the previous run and builds a new
 * runtime, extension and controller on the same directory, so the counters pass from run to run
 * only through the stored record. The day comes from a field the tests move, and visitStartPage()
 * does what the start page does: check, maybe show, then count an event. Results are read from the
 * counters, the trace, the stage and the opened addresses. Two plain tests cover the local
 * calendar day and the reading of stored records.
 */
#include "dialogs/DesktopRateExtension.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ctime>
#include <filesystem>

#include "DialogFixture.h"
#include "dialogs/RateBoxExample.h"
#include "runtime/Stage.h"
#include "runtime/Trace.h"

using dialogs::DesktopRateExtension;
using dialogs::RateBoxExample;
using dialogs::RateCounters;

namespace {

// Holds one run of the game at a time. The directory and the day outlive the runs, which makes a
// second launch() a restart rather than a fresh install.
class DesktopRateTest : public ::testing::Test {
 protected:
  void TearDown() override { stopGame(); }

  // One run of the game: the extension and the controller with the game's defaults.
  void launch(std::string version = "1.2.0", std::string market = "playstore", bool ios = false,
              dialogs::RateBoxArguments args = {}) {
    // Assigning the new runtime alone would build it while the old one still existed on the same
    // directory, so the old run ends first.
    stopGame();
    app = std::make_unique<dialogtest::DialogRuntime>(dir.path);
    // The clock is a callback that reads `today` when asked, so a test can move the day in the
    // middle of a run.
    dialogs::DesktopRateOptions options{version, "app.sudsy", ios, [this] { return today; }};
    extension = std::make_shared<DesktopRateExtension>(**app, options);
    box = std::make_unique<RateBoxExample>(extension, (*app)->app(), market, args);
  }
  void stopGame() {
    // Taken down in the reverse order of launch(): the controller uses the extension, and the
    // extension uses the runtime.
    box.reset();
    extension.reset();
    app.reset();
  }
  // The start page's visit: the check, then the event.
  bool visitStartPage() {
    // The event is counted after the check, so a visit never counts itself: the first visit of all
    // sees zero events. The result says whether the conditions were met, which is not yet proof
    // that a dialog is up.
    bool shown = box->areRatingConditionsMet() && !box->didRateCurrentVersion();
    if (shown) box->showRatingDialog();
    box->incrementEventCounter();
    return shown;
  }
  // Null when no prompt is on the stage, which the tests use to see that it closed.
  rt::Clip* dialog() { return (*app)->stage().clip("ratePrompt"); }
  void answer(const char* button) {
    ASSERT_NE(dialog(), nullptr) << "no prompt is up";
    rt::Rect b = dialog()->find(button).getBounds();
    rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
    (*app)->stage().pointerDown(p);
    (*app)->stage().pointerUp(p);
  }

  dialogtest::TempDir dir;
  rt::FixedTextMetrics metrics;
  // Declared after the metrics it points to and before the app, so text has its metrics for as
  // long as a run can exist.
  rt::ScopedTextMetrics scope{&metrics};
  // A day number counted from 1970, not a timestamp; adding 1 is the next day.
  int64_t today = 20'000;
  std::unique_ptr<dialogtest::DialogRuntime> app;
  std::shared_ptr<DesktopRateExtension> extension;
  std::unique_ptr<RateBoxExample> box;
};

// The prompt needs both a second launch and an earlier event. The second visit of launch one has
// its event but too few launches; the first visit of launch two has both.
TEST_F(DesktopRateTest, WithTheDefaultsThePromptComesOnTheSecondLaunch) {
  launch();
  EXPECT_FALSE(visitStartPage()) << "one launch, no event yet";
  EXPECT_FALSE(visitStartPage()) << "one launch is not enough";
  launch();
  rt::TraceCapture trace;
  EXPECT_TRUE(visitStartPage());
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(trace.contains("[RBExample] Prompt is showing"));
  EXPECT_EQ(dialog()->findText("title_txt").text(), "RATE US");
  EXPECT_EQ(dialog()->findText("message_txt").text(), "Rate and/or Comment this game if you like it!");
  EXPECT_EQ(dialog()->findText("rate_btn.label_txt").text(), "Rate Now");
  EXPECT_EQ(dialog()->findText("later_btn.label_txt").text(), "Not Now");
  EXPECT_EQ(dialog()->findText("never_btn.label_txt").text(), "Don't ask again");
}

// The prompt reads in its texts' direction: "later" first, so right of "never" in Arabic; a
// press still answers what the button says.
TEST_F(DesktopRateTest, ARightToLeftPromptMirrorsItsLaterAndNeverButtons) {
  // The last pass goes back to left to right, to show that mirroring one prompt does not stick to
  // the next.
  for (const bool rtl : {false, true, false}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    launch();
    extension->showPrompt({"t", "m", "rate", "later", "never", rtl});
    ASSERT_NE(dialog(), nullptr);
    const double later = dialog()->find("later_btn").x(), never = dialog()->find("never_btn").x();
    EXPECT_EQ(later > never, rtl);
    // Both directions use the same two places: "later" at 290 and "never" at 650, swapped when the
    // text runs right to left.
    EXPECT_EQ(std::min(later, never), 290);
    EXPECT_EQ(std::max(later, never), 650);
    rt::TraceCapture trace;
    answer("never_btn");
    EXPECT_TRUE(trace.contains("[RBExample] user will never rate!"));
    // "Never" is kept in the record and the next pass launches on the same directory, so the
    // answer is cleared here.
    extension->resetConditions();
  }
}

TEST_F(DesktopRateTest, TheThresholdsHoldAcrossRestarts) {
  struct Case {
    const char* name;
    dialogs::RateBoxArguments args;
    int launches;        // runs of the game, one start-page visit each
    int daysPerLaunch;
    int firstShownOnLaunch;  // 0: never within the runs
  };
  // Each set changes one threshold and leaves the others at their defaults, so a case fails for
  // one reason.
  dialogs::RateBoxArguments fiveUses, threeEvents, twoDays;
  fiveUses.numberBeforeRating = 5;
  threeEvents.numberTimeAfterTriggerEvent = 3;
  twoDays.numberDayBeforeRating = 2;
  // With one visit a launch, the check of launch n sees n launches but only n - 1 events: three
  // events are there on launch 4, five uses on launch 5. With a day added after each run, launch 3
  // comes two days after the first use; without it the two days never pass.
  const Case cases[] = {
      {"defaults", {}, 4, 0, 2},
      {"five uses", fiveUses, 6, 0, 5},
      {"three events", threeEvents, 5, 0, 4},
      {"two days, same day", twoDays, 5, 0, 0},
      {"two days, a day a launch", twoDays, 5, 1, 3},
  };
  for (const auto& c : cases) {
    dialogtest::TempDir fresh;
    // The case runs in its own empty directory by trading paths with the fixture. They are traded
    // back after stopGame(), so no run is open on the directory and each TempDir ends with the
    // path it began with.
    std::swap(dir.path, fresh.path);
    today = 20'000;
    int shownOn = 0;
    for (int run = 1; run <= c.launches && !shownOn; ++run) {
      launch("1.2.0", "playstore", false, c.args);
      if (visitStartPage()) shownOn = run;
      today += c.daysPerLaunch;
    }
    EXPECT_EQ(shownOn, c.firstShownOnLaunch) << c.name;
    stopGame();
    std::swap(dir.path, fresh.path);
  }
}

TEST_F(DesktopRateTest, LaterWaitsADayNeverEndsItRateOpensTheStoreAndStopsThePrompt) {
  launch();
  visitStartPage();
  launch();
  ASSERT_TRUE(visitStartPage());
  answer("later_btn");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(visitStartPage()) << "asked again only after a day";
  today += 1;
  launch();
  ASSERT_TRUE(visitStartPage());
  // The store page waits for the runtime's gate (the grown-up's, in the game).
  std::function<void()> passed;
  (*app)->setUrlGate([&](std::function<void()> p) { passed = std::move(p); });
  // The gate stores the continuation instead of calling it, so the press alone opens nothing; the
  // address appears once passed() runs.
  answer("rate_btn");
  EXPECT_TRUE(app->urls->opened().empty());
  ASSERT_TRUE(passed);
  passed();
  (*app)->setUrlGate(nullptr);
  EXPECT_EQ(app->urls->opened(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=app.sudsy"});
  EXPECT_TRUE(box->didRateCurrentVersion());
  // Read before the restart, as launch() replaces the extension. The two refused visits that
  // follow must both add to it.
  const int64_t events = extension->counters().events;
  launch();
  today += 10;
  EXPECT_FALSE(visitStartPage());
  EXPECT_FALSE(visitStartPage());
  EXPECT_EQ(extension->counters().events, events + 2) << "a rated version still counts every visit";

  launch("1.3.0");
  EXPECT_FALSE(box->didRateCurrentVersion()) << "a new version starts afresh";
  // One, not zero: the launch that finds the new version is itself counted.
  EXPECT_EQ(extension->counters().launches, 1);
}

// "Later" answered while the clock ran far ahead waits one day from when the clock is right again,
// not until that date.
TEST_F(DesktopRateTest, AClockSetBackWaitsNoLongerThanTheThreshold) {
  launch();
  visitStartPage();
  const int64_t right = today;
  // Day 56,500 is far off but still accepted, so "later" is stored with it; the next test covers
  // days that are refused.
  today += 36'500;  // a hundred years ahead
  launch();
  ASSERT_TRUE(visitStartPage());
  answer("later_btn");
  today = right;
  launch();
  // A plain comparison with the stored day would hold the prompt back for about 36,500 days. The
  // wait begins again from the corrected day, and one day later the prompt is due.
  EXPECT_FALSE(visitStartPage()) << "the wait starts again today";
  today += 1;
  launch();
  EXPECT_TRUE(visitStartPage());
}

// A clock at 1970 (a flat clock battery) or past 2262 (where a count in nanoseconds wraps) gives no
// day to store: the counts go on, "later" waits from the last right day, and nothing is reset.
TEST_F(DesktopRateTest, ADayThatCannotBeRightIsNotStored) {
  const int64_t right = today;
  for (int64_t wrong : {int64_t{0}, int64_t{106'000}}) {
    SCOPED_TRACE(wrong);
    // Each wrong day starts with no record, so the expected counts hold for both passes.
    std::filesystem::remove_all(dir.path);
    today = wrong;
    launch();
    visitStartPage();
    launch();
    EXPECT_EQ(extension->counters().launches, 2) << "a launch on a wrong clock resets nothing";
    EXPECT_FALSE(extension->counters().firstUseDay);
    ASSERT_TRUE(visitStartPage()) << "with no day stored, no wait holds the prompt back";
    answer("later_btn");
    // With no usable day, the answer leaves the field empty rather than storing a wrong one, so
    // the next launch on a right clock may ask at once.
    EXPECT_FALSE(extension->counters().laterDay);
    today = right;
    launch();
    EXPECT_EQ(extension->counters().firstUseDay, right) << "the first right day starts the count";
    EXPECT_EQ(extension->counters().launches, 3);
    EXPECT_TRUE(visitStartPage());
  }
  today = right;
  launch();
  visitStartPage();
  launch();
  ASSERT_TRUE(visitStartPage());
  answer("later_btn");
  today = 106'000;
  launch();
  // The stored days are neither replaced nor cleared by a launch on a wrong clock.
  EXPECT_EQ(extension->counters().laterDay, right) << "a wrong clock moves no stored day";
  EXPECT_EQ(extension->counters().firstUseDay, right);
}

// Days are the player's calendar days: the count moves at local midnight.
TEST(RateDays, TodayIsTheLocalCalendarDay) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string keep = saved ? saved : "";
  auto dayIn = [](const char* zone) {
    setenv("TZ", zone, 1);
    // Makes the C library read the changed TZ before the day is computed.
    tzset();
    return DesktopRateExtension::systemToday();
  };
  // POSIX zone rules, which need no zone database: 14 hours east and 12 hours west of UTC.
  const int64_t utc = dayIn("UTC0"), east = dayIn("EAST-14"), west = dayIn("WEST+12");
  // An unset TZ is not the same as an empty one, so it is removed again rather than set to "".
  if (saved) setenv("TZ", keep.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_GE(east, utc);
  EXPECT_LE(west, utc);
  // At 11:00 UTC on day N the east is at 01:00 of N + 1 and the west at 23:00 of N - 1, two days
  // apart; at 13:00 UTC the west has reached day N and the gap is one.
  EXPECT_TRUE(east - west == 1 || east - west == 2) << "26 hours apart, here " << east - west << " days";
}

TEST_F(DesktopRateTest, NeverIsKeptAcrossRestartsAndVersions) {
  launch();
  visitStartPage();
  launch();
  ASSERT_TRUE(visitStartPage());
  answer("never_btn");
  for (const char* version : {"1.2.0", "2.0.0"}) {
    today += 30;
    launch(version);
    visitStartPage();
    EXPECT_FALSE(visitStartPage()) << version;
    // A new version starts the launch count again, so the absent prompt alone would not prove that
    // the answer was kept; the flag is checked as well.
    EXPECT_TRUE(extension->counters().never);
  }
  EXPECT_TRUE(app->urls->opened().empty());
}

TEST_F(DesktopRateTest, TheRatingPageIsTheBuildsStore) {
  struct Case {
    const char* market;
    bool ios;
    const char* appId;
    const char* page;
  };
  // The Android pages are built from the application id in launch()'s options, the iOS page from
  // the appId argument. An empty page stands for a build with no address to open.
  const Case cases[] = {
      {"playstore", false, "", "https://play.google.com/store/apps/details?id=app.sudsy"},
      {"samsung", false, "", "https://play.google.com/store/apps/details?id=app.sudsy"},
      {"amazon", false, "", "https://www.amazon.com/gp/mas/dl/android?p=app.sudsy"},
      {"appstore", true, "1234567", "https://apps.apple.com/app/id1234567"},
      {"appstore", true, "", ""},
  };
  for (const auto& c : cases) {
    dialogs::RateBoxArguments args;
    args.appId = c.appId;
    launch("1.2.0", c.market, c.ios, args);
    rt::TraceCapture trace;
    box->goToRatingPage();
    if (*c.page)
      EXPECT_EQ(app->urls->opened(), std::vector<std::string>{c.page}) << c.market;
    else
      EXPECT_TRUE(app->urls->opened().empty() && trace.contains("no rating page")) << c.market;
  }
}

TEST_F(DesktopRateTest, ThePromptIsModalAndShownOnceAtATime) {
  launch();
  int below = 0;
  (*app)->stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, "below", [&](rt::Event&) { ++below; });
  box->showRatingDialog();
  box->showRatingDialog();
  size_t prompts = 0;
  for (const auto& child : (*app)->stage().children()) prompts += child->name() == "ratePrompt";
  EXPECT_EQ(prompts, 1u);
  (*app)->stage().pointerDown({20, 20});
  // The press at (20, 20) is left of both lower buttons, yet a listener on the stage itself must
  // not hear it.
  EXPECT_EQ(below, 0);
}

// As a store's prompt, which needs the store: offline it is not shown and says why; the next visit
// with a network shows it.
TEST_F(DesktopRateTest, OfflineThePromptIsNotShownAndSaysSo) {
  launch();
  visitStartPage();
  launch();
  (*app)->app().setNetworkAvailable(false);
  rt::TraceCapture trace;
  // True although nothing appears, because the visit reports the conditions only. No answer was
  // given, so no wait starts and the next visit can ask.
  EXPECT_TRUE(visitStartPage()) << "the conditions are met";
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(trace.contains("[RBExample] Prompt could not be shown (internet connection?)"));
  EXPECT_FALSE(trace.contains("[RBExample] Prompt is showing"));
  (*app)->app().setNetworkAvailable(true);
  EXPECT_TRUE(visitStartPage());
  EXPECT_NE(dialog(), nullptr);
}

// As a platform's prompt: every key is held while it is up (back would have opened the leave
// dialog over it); back cancels it as "later" does.
TEST_F(DesktopRateTest, ThePromptHoldsEveryKeyAndBackCancelsIt) {
  launch();
  int gameKeys = 0;
  (*app)->app().addEventListener(rt::KeyboardEvent::KEY_DOWN, "game", [&](rt::Event&) { ++gameKeys; }, 100);
  box->showRatingDialog();
  ASSERT_NE(dialog(), nullptr);
  rt::TraceCapture trace;
  // None of these keys may reach the game's listener, and none may close the prompt.
  for (rt::Key k : {rt::Key::Menu, rt::Key::Search, rt::Key::Other}) (*app)->app().keyDown(k);
  EXPECT_EQ(gameKeys, 0);
  EXPECT_NE(dialog(), nullptr);
  (*app)->app().keyDown(rt::Key::Back);
  EXPECT_EQ(gameKeys, 0);
  // Back is used up by the prompt, so it must not ask the application to exit either.
  EXPECT_FALSE((*app)->app().exitRequested());
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(trace.contains("[RBExample] user declined to rate."));
  (*app)->app().keyDown(rt::Key::Menu);
  EXPECT_EQ(gameKeys, 1) << "the keys are the game's again";
}

TEST_F(DesktopRateTest, ResetStartsTheCountsAgain) {
  launch();
  visitStartPage();
  launch();
  box->resetRateBox();
  EXPECT_FALSE(box->areRatingConditionsMet());
  // Zero, because the current run is not counted again after a reset; the next launch would be the
  // first.
  EXPECT_EQ(extension->counters().launches, 0);
}

TEST(RateCountersRecord, AStoredRecordIsTakenOnlyWhereItMakesSense) {
  struct Case {
    const char* name;
    std::string json;
    int64_t launches, events;
    bool never;
    std::string rated;
  };
  // One byte over the longest version a record may hold.
  const std::string longVersion(RateCounters::kMaxVersionBytes + 1, '9');
  // A value of the wrong type, a fraction, a negative or too large count and an overlong version
  // all read as the default: 0, false or empty. Each text is valid JSON, since parse would throw
  // otherwise; broken text has its own test below.
  const Case cases[] = {
      {"a good record", R"({"launches":3,"events":4,"never":true,"ratedVersion":"1.0","trackedVersion":"1.0"})", 3,
       4, true, "1.0"},
      {"not an object", R"([1,2,3])", 0, 0, false, ""},
      {"wrong types", R"({"launches":"3","events":4.5,"never":"yes","ratedVersion":7})", 0, 0, false, ""},
      {"negative and huge counts", R"({"launches":-1,"events":99999999999999})", 0, 0, false, ""},
      {"a version too long", R"({"ratedVersion":")" + longVersion + R"("})", 0, 0, false, ""},
  };
  for (const auto& c : cases) {
    auto r = RateCounters::fromRecord(nlohmann::json::parse(c.json));
    EXPECT_EQ(r.launches, c.launches) << c.name;
    EXPECT_EQ(r.events, c.events) << c.name;
    EXPECT_EQ(r.never, c.never) << c.name;
    EXPECT_EQ(r.ratedVersion, c.rated) << c.name;
  }
}

TEST_F(DesktopRateTest, AStoredRecordThatIsNotJsonIsTracedAndTheCountsStartAgain) {
  launch();
  visitStartPage();
  launch();
  ASSERT_EQ(extension->counters().launches, 2);
  // The run ends before its record is overwritten, so that no open run shares the file with the
  // test.
  stopGame();
  dialogtest::writeFile(dir.path / "records" / rt::LocalRecords::fileNameFor("ratePrompt"), "{\"launches\":");
  // The capture begins before launch(), because the record is read while the run starts.
  rt::TraceCapture trace;
  launch();
  // A readable record would have made this launch number 3.
  EXPECT_EQ(extension->counters().launches, 1);
  EXPECT_TRUE(trace.contains("ratePrompt"));
}

}  // namespace
