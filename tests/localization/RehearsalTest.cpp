#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "LocFixture.h"
#include "localization/TranslateClass.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"
#include "runtime/Trace.h"

namespace {

using namespace loctest;
using localization::TranslateClass;

// The fixed metrics, noting every request not measured before: a layout the text engine makes.
class NewLayouts : public rt::FixedTextMetrics {
 public:
  rt::TextExtent measure(const rt::TextLayoutRequest& r) const override {
    std::string key = std::string(r.text) + '|' + std::string(r.lang) + '|' + std::to_string(r.format ? r.format->size : 0) +
                      '|' + std::to_string(r.boxWidth) + '|' + std::to_string(r.wordWrap);
    if (seen_.insert(key).second) ++count;
    if (failAfter >= 0 && failAfter-- == 0) throw std::runtime_error("the text engine failed");
    return FixedTextMetrics::measure(r);
  }
  mutable int count = 0;
  mutable int failAfter = -1;  // measures until one throws (-1: none does)

 private:
  mutable std::set<std::string> seen_;
};

// A screen of the game's kinds of text: keyed labels in every case mode, one also refitted as
// an area, an area of its own, a name in a language of its own, and labels drawn at 0.8 width.
struct Screen {
  std::unique_ptr<rt::Runtime> runtime;
  std::unique_ptr<TranslateClass> loc;
  std::vector<std::shared_ptr<rt::TextField>> fields;

  Screen(const fs::path& data, bool rememberFits) : runtime(makeRuntime(data, SUDSY_ASSETS_DIR, "en-GB")) {
    loc = std::make_unique<TranslateClass>(*runtime);
    loc->setFitCacheEnabled(rememberFits);
    auto holder = std::make_shared<rt::Clip>();
    auto narrow = std::make_shared<rt::Clip>();
    narrow->setScaleX(0.8);
    runtime->stage().addChild(holder);
    holder->addChild(narrow);
    struct Keyed {
      std::string_view key, toCase;
      double width, height, size;
      int lines;
      bool narrow;
    };
    const Keyed keyed[] = {
        {TranslateClass::IDS_TR_LEAVE_THE_GAME, TranslateClass::CASE_UP_FIRST, 1001, 170, 66, 2, false},
        {TranslateClass::IDS_TR_YES, TranslateClass::CASE_UP, 272, 64, 44, 1, false},
        {TranslateClass::IDS_TR_PLEASE_WAIT, TranslateClass::CASE_LOW, 700, 70, 40, 1, false},
        {TranslateClass::IDS_TR_MORE_GAMES, TranslateClass::CASE_UP, 156, 80, 26, 2, true},
        {TranslateClass::IDS_TR_GREAT_JOB, TranslateClass::CASE_UP_FIRST_ALL, 280, 48, 30, 2, true},
        {TranslateClass::IDS_TR_TAP_HERE_TO_RESUME, TranslateClass::CASE_NO, 200, 60, 30, 3, false},
    };
    for (const Keyed& k : keyed) {
      auto field = makeField(k.width, k.height, static_cast<double>(fields.size()) * 20, k.size);
      (k.narrow ? narrow : holder)->addChild(field);
      loc->locText(*field, k.key, k.lines, true, k.toCase);
      fields.push_back(field);
    }
    loc->writeInArea(*fields[1], fields[1]->text(), 1, 40);
    auto area = makeField(300, 90, 200, 36);
    holder->addChild(area);
    loc->writeInArea(*area, "Sudsy: a bubbly bath for every toy", 2, 36);
    fields.push_back(area);
    auto name = makeField(150, 40, 240, 16);
    name->setLang("ja");
    holder->addChild(name);
    loc->writeInArea(*name, "日本語", 2, 16);
    fields.push_back(name);
  }
  std::string shown() const {
    std::string out = rt::TextField::defaultLang() + "\n";
    for (const auto& f : fields)
      out += f->text() + "|" + std::to_string(f->getTextFormat().size) + "|" + std::to_string(f->y()) + "\n";
    return out;
  }
};

class Rehearsal : public testing::Test {
 protected:
  void SetUp() override { rt::TextField::setMetrics(&metrics_); }
  void TearDown() override { rt::TextField::setMetrics(nullptr); }
  NewLayouts metrics_;
  TempDir dir_;
};

// Rehearsing a language shows nothing, changes nothing and traces nothing; the change into it
// afterwards lays out nothing new and shows what a change fitted afresh shows. Every language,
// in turn, from each one before it.
TEST_F(Rehearsal, AChangeRehearsedLaysOutNothingAndShowsWhatAFreshChangeShows) {
  Screen screen(dir_.path / "a", true);
  Screen fresh(dir_.path / "b", false);
  const auto& languages = screen.loc->languages();
  for (size_t i = 0; i < languages.size(); ++i) {
    const auto& language = *languages[i];
    if (&language == screen.loc->langNow()) continue;
    const std::string before = screen.shown();
    {
      rt::TraceCapture trace;
      screen.loc->rehearse(language);
      EXPECT_EQ(trace.lines(), std::vector<std::string>{}) << language.iconLabel;
    }
    EXPECT_EQ(screen.shown(), before) << language.iconLabel;
    const int layouts = metrics_.count;
    screen.loc->changeLang(language);
    EXPECT_EQ(metrics_.count, layouts) << "the change into " << language.iconLabel << " laid out anew";
    fresh.loc->changeLang(*fresh.loc->languages()[i]);
    EXPECT_EQ(screen.shown(), fresh.shown()) << language.iconLabel;
  }
}

// On the frames, with no time to spare: nothing on the first, then one text a frame, language
// after language (the current one too: its areas refit the text they show), none twice; the
// changes into each in turn then lay out nothing.
TEST_F(Rehearsal, OneTextAFrameFromTheSecondFrameOnWhenNoTimeIsSpare) {
  Screen screen(dir_.path / "a", true);
  EXPECT_EQ(screen.loc->rehearsalsLeft(), 0u) << "no picker, no rehearsal";
  screen.loc->rehearseOnIdleFrames(std::chrono::microseconds(0));
  const size_t all = screen.loc->languages().size();
  const int texts = 9;  // six keyed, one of them an area too, and two areas
  EXPECT_EQ(screen.loc->rehearsalsLeft(), all);
  const int before = metrics_.count;
  screen.runtime->advanceFrames(1);
  EXPECT_EQ(metrics_.count, before) << "rehearsed on the frame of the request";
  for (size_t left = all; left-- > 0;) {
    screen.runtime->advanceFrames(texts - 1);
    EXPECT_EQ(screen.loc->rehearsalsLeft(), left + 1);
    screen.runtime->advanceFrames(1);
    ASSERT_EQ(screen.loc->rehearsalsLeft(), left);
  }
  const int rehearsed = metrics_.count;
  EXPECT_GT(rehearsed, before);
  screen.runtime->advanceFrames(30);
  EXPECT_EQ(metrics_.count, rehearsed) << "rehearsed twice";
  for (const auto& language : screen.loc->languages()) screen.loc->changeLang(*language);
  EXPECT_EQ(metrics_.count, rehearsed) << "a change laid out anew";
}

// Fields let go between two frames of a pass are passed over; the rest is rehearsed.
TEST_F(Rehearsal, FieldsGoneDuringAPassArePassedOver) {
  Screen screen(dir_.path / "a", true);
  screen.loc->rehearseOnIdleFrames(std::chrono::microseconds(0));
  screen.runtime->advanceFrames(4);
  for (size_t i = 0; i < screen.fields.size(); i += 2) {
    screen.fields[i]->parent()->removeChild(*screen.fields[i]);
    screen.fields[i].reset();
  }
  for (int frame = 0; frame < 1000 && screen.loc->rehearsalsLeft() > 0; ++frame) screen.runtime->advanceFrames(1);
  ASSERT_EQ(screen.loc->rehearsalsLeft(), 0u);
  const int rehearsed = metrics_.count;
  for (const auto& language : screen.loc->languages()) screen.loc->changeLang(*language);
  EXPECT_EQ(metrics_.count, rehearsed) << "a change laid out anew";
}

// A rehearsal the text engine ends with an error leaves the shown language as it was: its
// texts, its case rules, and the dictionary's findings traced again.
TEST_F(Rehearsal, ARehearsalThatFailsLeavesTheShownLanguage) {
  Screen screen(dir_.path / "a", true);
  const std::string before = screen.shown();
  const auto* shown = screen.loc->langNow();
  const auto play = screen.loc->getTxt(TranslateClass::IDS_TR_PLAY);
  metrics_.failAfter = 3;
  EXPECT_THROW(screen.loc->rehearse(*screen.loc->languages()[21]), std::runtime_error);
  metrics_.failAfter = -1;
  EXPECT_EQ(screen.loc->langNow(), shown);
  EXPECT_EQ(screen.loc->getTxt(TranslateClass::IDS_TR_PLAY), play);
  EXPECT_EQ(screen.shown(), before);
  rt::TraceCapture trace;
  screen.loc->getTxt("IDS_NO_SUCH_KEY");
  EXPECT_TRUE(trace.contains("IDS_NO_SUCH_KEY")) << "the dictionaries stayed quiet";
}

}  // namespace
