/*
 * Checks the rate controller from both sides: the calls it makes to its extension and the lines it
 * writes to the trace. A recording extension appends each command to one string, so a single
 * comparison covers order and arguments together. The first fixture runs the controller on a bare
 * application and sends it foreground changes and extension notifications. The second adds a
 * runtime with real language files, because the controller takes its texts at construction and
 * must keep them afterwards.
 */
#include "dialogs/RateBoxExample.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "localization/TranslateClass.h"
#include "runtime/Trace.h"

using dialogs::RateBoxExample;
using dialogs::RateExtension;

namespace {

// Writes every call it gets, so a test can compare the whole conversation at once.
class RecordingExtension : public RateExtension {
 public:
  // The queries answer from the public flags and leave no entry in `calls`, so a test can't tell
  // from the string how often they were asked.
  bool isSupported() const override { return supported; }
  // Written as app id, texts and thresholds, parted by bars. The numbers are uses, events, days
  // before the first prompt and days before asking again, in that order.
  void create(const std::string& appId, const dialogs::RatePromptTexts& t, const dialogs::RateThresholds& n) override {
    add("create(" + appId + "|" + join(t) + "|" + std::to_string(n.usesBeforeRating) + "," +
        std::to_string(n.eventsBeforeRating) + "," + std::to_string(n.daysBeforeRating) + "," +
        std::to_string(n.daysBeforeAskingAgain) + ")");
  }
  void setAutoPrompt(bool on) override { add(on ? "auto(on)" : "auto(off)"); }
  void incrementLaunches() override { add("launch"); }
  void useAmazonStore() override { add("amazon"); }
  void setInlineStoreView(bool on) override { add(on ? "inline(on)" : "inline(off)"); }
  bool areConditionsMet() const override { return met; }
  bool didRateCurrentVersion() const override { return rated; }
  void incrementEvents() override { add("event"); }
  void showPrompt(const dialogs::RatePromptTexts& t) override { add("show(" + join(t) + ")"); }
  void goToRatingPage() override { add("page"); }
  void resetConditions() override { add("reset"); }
  // Lets a test play the extension's part and raise a notification towards the controller.
  void notify(std::string_view type) { announce(type); }

  // Supported unless a test says otherwise, with the rating conditions not met and no rating
  // given. Support must be changed before the controller is made, since its constructor acts on
  // it.
  bool supported = true, met = false, rated = false;
  std::string calls;

 private:
  static std::string join(const dialogs::RatePromptTexts& t) {
    return t.title + "/" + t.message + "/" + t.rate + "/" + t.later + "/" + t.never;
  }
  // Entries are joined by one space with none in front; the check for the Amazon market relies on
  // that space.
  void add(const std::string& c) { calls += (calls.empty() ? "" : " ") + c; }
};

// The English texts in the form that `join` gives them: title, message, rate, later, never.
const std::string kEnglish = "RATE US/Rate and/or Comment this game if you like it!/Rate Now/Not Now/Don't ask again";

class RateBoxExampleTest : public ::testing::Test {
 protected:
  // Each test makes its controller as a local, so it is destroyed before this extension and the
  // application it listens to.
  std::shared_ptr<RecordingExtension> extension = std::make_shared<RecordingExtension>();
  rt::Application app;
};

TEST_F(RateBoxExampleTest, TheExtensionIsMadeWithTheEnglishTextsAndThresholdsThenCountsTheLaunch) {
  rt::TraceCapture trace;
  RateBoxExample box(extension, app, "playstore");
  // An empty app id, then 2 uses, 1 event, 0 days and 1 day before asking again. Auto-prompt is
  // switched off before the launch is counted, so counting can't bring up a prompt by itself.
  EXPECT_EQ(extension->calls, "create(|" + kEnglish + "|2,1,0,1) auto(off) launch");
  EXPECT_EQ(RateBoxExample::ins(), &box);
  // The first start-page visit asks before any event was counted.
  EXPECT_FALSE(box.areRatingConditionsMet());
  EXPECT_TRUE(trace.lines().empty());
}

TEST_F(RateBoxExampleTest, OnIosTheStoreShowsInline) {
  rt::TraceCapture trace;
  dialogs::RateBoxArguments args;
  args.appId = "";
  RateBoxExample box(extension, app, "appstore", args);
  box.enableInlineStoreView();
  box.disableInlineStoreView();
  // The store name alone changes nothing in the set-up; the inline entries come from the two calls
  // above.
  EXPECT_EQ(extension->calls, "create(|" + kEnglish + "|2,1,0,1) auto(off) launch inline(on) inline(off)");
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"[RBExample] Will use inline store view.",
                                                     "[RBExample] will not use inline store view."}));
}

TEST_F(RateBoxExampleTest, OnlyTheAmazonMarketIsToldToTheExtension) {
  for (std::string market : {"playstore", "samsung", "appstore", "amazon"}) {
    // A fresh extension for each market, so that a call made for one can't be seen under the next.
    auto ext = std::make_shared<RecordingExtension>();
    RateBoxExample box(ext, app, market);
    EXPECT_EQ(ext->calls.ends_with(" amazon"), market == "amazon") << market;
  }
}

TEST_F(RateBoxExampleTest, EachReturnToTheForegroundCountsALaunchUntilTheControllerGoes) {
  {
    RateBoxExample box(extension, app, "playstore");
    // Drops the set-up calls, including the launch counted at construction, so what remains comes
    // from the foreground changes.
    extension->calls.clear();
    app.activate();
    app.deactivate();
    app.activate();
    EXPECT_EQ(extension->calls, "launch launch");
  }
  // The controller is gone by now, so a launch counted here would mean that its listener outlived
  // it.
  app.activate();
  EXPECT_EQ(extension->calls, "launch launch");
}

TEST_F(RateBoxExampleTest, OperationsForwardAndWriteTheirLines) {
  RateBoxExample box(extension, app, "playstore");
  extension->calls.clear();
  rt::TraceCapture trace;
  // `showInfo` reports this value at the end, and the rated flag stays false beside it.
  extension->met = true;
  box.showRatingDialog();
  box.incrementEventCounter();
  box.goToRatingPage();
  box.setAutoPrompt();
  box.resetRateBox();
  box.showInfo();
  EXPECT_EQ(extension->calls, "show(" + kEnglish + ") event page auto(on) reset");
  // Six operations give four lines: going to the rating page and setting auto-prompt are silent.
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"[RBExample] Showing dialog...", "[RBExample] incremented event count.",
                                                     "[RBExample] Reset ratebox.",
                                                     "[RBExample] did rate this=false,Conditions met=true"}));
}

TEST_F(RateBoxExampleTest, EachNotificationOnlyWritesItsLine) {
  RateBoxExample box(extension, app, "playstore");
  extension->calls.clear();
  rt::TraceCapture trace;
  // The order matters, since the expected lines below are compared as one list.
  for (auto type : {RateExtension::RATE_CHOSEN, RateExtension::LATER_CHOSEN, RateExtension::NEVER_CHOSEN,
                    RateExtension::PROMPT_SHOWN, RateExtension::NOT_SHOWN_OFFLINE})
    extension->notify(type);
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{
                               "[RBExample] User did rate!", "[RBExample] user declined to rate.",
                               "[RBExample] user will never rate!", "[RBExample] Prompt is showing",
                               "[RBExample] Prompt could not be shown (internet connection?)"}));
  // The controller reacts to a choice with a trace line alone; it neither resets the extension nor
  // opens a page.
  EXPECT_EQ(extension->calls, "");
}

TEST_F(RateBoxExampleTest, AnUnsupportedExtensionStopsTheSetUpAndLeavesEveryCallHarmless) {
  extension->supported = false;
  rt::TraceCapture trace;
  // Made for the Amazon market to show that this step is skipped as well: the extension gets no
  // call whatever.
  RateBoxExample box(extension, app, "amazon");
  EXPECT_EQ(trace.lines(),
            std::vector<std::string>{"[RBExample] RateBox is not supported on this platform (not android or ios!)"});
  // A controller whose set-up stopped does not become the shared instance.
  EXPECT_NE(RateBoxExample::ins(), &box);
  // The extension would now say yes, so the false below has to come from the controller, which
  // does not pass the question on.
  extension->met = true;
  EXPECT_FALSE(box.areRatingConditionsMet());
  box.showRatingDialog();
  box.incrementEventCounter();
  app.activate();
  EXPECT_EQ(extension->calls, "");
}

// The texts in the language current at construction, with the real language files.
class RateTextsTest : public ::testing::Test {
 protected:
  // The assets directory is a parameter so that a test can run on an altered copy of the language
  // files.
  std::unique_ptr<rt::Runtime> runtime(const std::filesystem::path& assets, std::string lang) {
    rt::RuntimeServices s;
    s.records = std::make_unique<rt::LocalRecords>(dir.path / "records");
    s.embedded = std::make_unique<rt::EmbeddedData>(assets);
    s.device.language = std::move(lang);
    return std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(s));
  }
  // `FAIL` returns from this helper only, so after an unknown code the calling test would carry on
  // in the old language.
  static void change(localization::TranslateClass& loc, std::string_view code) {
    for (const auto& l : loc.languages())
      if (l->short_ == code) return loc.changeLang(*l);
    FAIL() << "no language " << code;
  }
  // Returns just the prompt call, with the earlier calls cleared. It goes through the shared
  // instance, so a supported controller must be alive.
  std::string shown(RecordingExtension& ext) {
    ext.calls.clear();
    RateBoxExample* box = RateBoxExample::ins();
    box->showRatingDialog();
    return ext.calls;
  }

  dialogtest::TempDir dir;
  rt::FixedTextMetrics metrics;
  rt::ScopedTextMetrics scope{&metrics};
};

TEST_F(RateTextsTest, GermanAtStartStaysGermanAfterAChangeToFrench) {
  auto rt = runtime(SUDSY_ASSETS_DIR, "de-DE");
  // Must come before the controller, which reads the current language's texts when it is made.
  auto loc = localization::TranslateClass::create(*rt);
  auto ext = std::make_shared<RecordingExtension>();
  RateBoxExample box(ext, rt->app(), "playstore");
  // Two sets of texts are in play: the extension is created with the English ones, while each
  // prompt passes the language's own.
  EXPECT_NE(ext->calls.find("create(|" + kEnglish), std::string::npos) << "the extension is made in English";
  const std::string german = shown(*ext);
  EXPECT_NE(german.find("Bewerte uns/"), std::string::npos) << german;
  EXPECT_NE(german.find("/Nicht jetzt/"), std::string::npos) << german;
  change(*loc, "FR");
  EXPECT_EQ(shown(*ext), german);
}

TEST_F(RateTextsTest, ALanguageWithoutALaterTextShowsTheEnglishOne) {
  namespace fs = std::filesystem;
  fs::path assets = dir.path / "assets";
  fs::create_directories(assets);
  fs::copy(fs::path(SUDSY_ASSETS_DIR) / "lang", assets / "lang", fs::copy_options::recursive);
  fs::path german = assets / "lang/game/TranslateClass_DE.txt";
  std::string text = dialogtest::readFile(german), kept;
  // Copies the file line by line without the one key. `end` lies past the newline, so the kept
  // lines stay unchanged, and a last line without a newline ends at the end of the text. The 15
  // characters compared include the equals sign, so a longer key with the same start is kept.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(at, 15, "IDS_TR_NOT_NOW=") != 0) kept += text.substr(at, end - at);
    at = end;
  }
  // Proves that the line was found and dropped; otherwise the fallback would go untested.
  ASSERT_LT(kept.size(), text.size());
  dialogtest::writeFile(german, kept);

  auto rt = runtime(assets, "de-DE");
  auto loc = localization::TranslateClass::create(*rt);
  auto ext = std::make_shared<RecordingExtension>();
  RateBoxExample box(ext, rt->app(), "playstore");
  // The fallback works text by text: the missing one is English while the title stays German.
  EXPECT_EQ(box.AskMeLater, "Not Now");
  EXPECT_EQ(box.Title, "Bewerte uns");
}

}  // namespace
