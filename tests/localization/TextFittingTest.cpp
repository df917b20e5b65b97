/*
 * Checks how the engine picks a font size, breaks lines, centres text vertically and redraws
 * fields after a language change. Simple metrics replace real fonts, so each expected size can be
 * worked out by hand from the box and the number of characters. locText places a text by key and
 * starts at the designed size plus one, while writeInArea places a given text and starts at the
 * size it is handed. Both then go down until the text fits and apply a step for the language. The
 * metrics pointer is shared by all fields, so it is set before any placement and cleared after
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixtureEngines.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"
#include "runtime/Trace.h"

namespace {

using namespace loctest;
using localization::Localization;

// FixedTextMetrics: a code point is 0.6 × size wide, a line 1.2 × size tall.
double lineHeight(double size) { return 1.2 * size; }

// The texts for IDS_A are the same in four languages, so a size difference between those comes
// from the language and not from the length. IDS_B is absent from the last three, which gives the
// missing-key case after a language change.
const std::vector<FixtureLanguage> kLanguages = {
    {"en", "EN", {{"IDS_A", "play"}, {"IDS_B", "other"}, {"IDS_DONE", "done"}}},
    {"de", "DE", {{"IDS_A", "spielen"}, {"IDS_B", "andere"}, {"IDS_DONE", "fertig"}}},
    {"sv", "SV", {{"IDS_A", "play"}, {"IDS_DONE", "klar"}}},
    {"fr", "FR", {{"IDS_A", "play"}, {"IDS_DONE", "fini"}}},
    {"pl", "PL", {{"IDS_A", "play"}, {"IDS_DONE", "gotowe"}}},
};

// Members are destroyed from the last to the first, so the engine goes before the runtime it
// refers to, and the runtime before the directory that holds its files. Keep that order when
// adding members.
class Fitting : public testing::Test {
 protected:
  void SetUp() override {
    rt::TextField::setMetrics(&metrics_);
    runtime_ = makeRuntime(dir_.path / "data", dir_.path / "assets", "en");
    engine_ = std::make_unique<GameEngine>(*runtime_, dir_.path / "assets", kLanguages);
  }
  // Clears the shared pointer while metrics_ still exists, and also drops any local metrics a test
  // has put in its place.
  void TearDown() override { rt::TextField::setMetrics(nullptr); }

  rt::FixedTextMetrics metrics_;
  TempDir dir_;
  std::unique_ptr<rt::Runtime> runtime_;
  std::unique_ptr<GameEngine> engine_;
};

// The designed 12 becomes 13, and "PLAY" fits easily: 4 × 7.8 + 5 = 36.2 wide. The centre of the
// box is 100 + 40 / 2 = 120 and a line is 15.6 tall, so y becomes 120 - 2 - 7.8 = 110.2.
TEST_F(Fitting, KeyedTextThatFitsKeepsDesignedSizePlusOneInBoldAndIsCentred) {
  auto tf = makeField(200, 40, 100, 12);
  engine_->locText(*tf, "IDS_A", 2, true, Localization::CASE_UP);
  EXPECT_EQ(tf->text(), "PLAY");
  EXPECT_EQ(tf->getTextFormat().size, 13);
  EXPECT_TRUE(tf->getTextFormat().bold);
  EXPECT_DOUBLE_EQ(tf->y(), 120 - 2 - lineHeight(13) / 2);
}

// The centre is cut to a whole number, not rounded: 120.9 counts as 120, so moving the field by
// 0.1 here moves the text by a full unit.
TEST_F(Fitting, CentreLineIsTheWholePartOfTheDesignedCentre) {
  auto tf = makeField(200, 41, 100.5, 12);  // centre 121.0 → 121; 100.4 + 20.5 → 120
  engine_->locText(*tf, "IDS_A");
  EXPECT_DOUBLE_EQ(tf->y(), 121 - 2 - lineHeight(13) / 2);
  auto tf2 = makeField(200, 41, 100.4, 12);
  engine_->locText(*tf2, "IDS_A");
  EXPECT_DOUBLE_EQ(tf2->y(), 120 - 2 - lineHeight(13) / 2);
}

// A box, a limit on lines and the outcome. Checking the text beside the size tells wrapping from
// shrinking: "hello world" in a box 60 wide reaches 18 when it may break, but just 8 when it may
// not.
struct FitCase {
  const char* name;
  std::string text;
  double width, height;
  int maxLines;
  double size;       // expected font size (first size tried is 20)
  std::string shown;  // expected field text
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitTable : public Fitting, public testing::WithParamInterface<FitCase> {};

// The designed 12 plays no part here: writeInArea begins at the 20 it is given and takes the first
// whole size going down at which both width and height fit.
TEST_P(FitTable, LargestSizeThatFits) {
  const FitCase& c = GetParam();
  auto tf = makeField(c.width, c.height, 0, 12);
  engine_->writeInArea(*tf, c.text, c.maxLines, 20, false);
  EXPECT_EQ(tf->getTextFormat().size, c.size);
  EXPECT_EQ(tf->text(), c.shown);
}

// Widths below are 0.6 × size × characters + 5 against the box, heights 1.2 × size × lines + 5.
INSTANTIATE_TEST_SUITE_P(
    Fitting, FitTable,
    testing::Values(
        // "hello" needs 3s + 5 <= 60: 18; both lines 48.2 tall.
        FitCase{"TwoWordsBrokenAtTheBlank", "hello world", 60, 100, 2, 18, "hello\nworld"},
        // 6.6s + 5 <= 60: 8.
        FitCase{"LimitOneNeverWraps", "hello world", 60, 100, 1, 8, "hello world"},
        // 12s + 5 <= 60: 4, and the word stays whole.
        FitCase{"SingleLongWordShrinksUnbroken", "supercalifragilistic", 60, 100, 2, 4, "supercalifragilistic"},
        // Two lines that are too tall for the box at 20: 2.4s + 5 <= 40 gives 14.
        FitCase{"TwoWordsShrinkForHeight", "hello world", 60, 40, 2, 14, "hello\nworld"},
        // 1.2s + 5 <= 28: 19.
        FitCase{"HeightAloneLimits", "hi", 200, 28, 1, 19, "hi"},
        // A line break from the file counts for height only: 2.4s + 5 <= 50 gives 18.
        FitCase{"FileLineBreakCaughtByHeight", "ab\ncd", 200, 50, 1, 18, "ab\ncd"},
        // Three words, two lines: "one two" on the first line needs 4.2s + 5 <= 80: 17.
        FitCase{"ThreeWordsOnTwoLines", "one two six", 80, 100, 2, 17, "one two\nsix"}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// A horizontal scale of the parent clip and the font size the fit should end with.
struct RatioCase {
  double scaleX;
  double size;
};

void PrintTo(const RatioCase& c, std::ostream* os) { *os << "scaleX " << c.scaleX << " → size " << c.size; }

class RatioTable : public Fitting, public testing::WithParamInterface<RatioCase> {};

// The factor of 1.1 applies where the scale, rounded to hundredths, is 75 or 80. So 0.754 and
// 0.796 are treated like 0.75 and 0.80 and give 7, while 0.77 stays at 8.
TEST_P(RatioTable, SeventyFiveAndEightyHundredthsMeasureTenPercentWider) {
  auto parent = std::make_shared<rt::Clip>();
  auto tf = makeField(60, 100, 10, 12);
  parent->addChild(tf);
  // The scale is set on the parent and not on the field, so the engine has to look up through the
  // parent to find it. It must be in place before the text is written.
  parent->setScaleX(GetParam().scaleX);
  engine_->writeInArea(*tf, "hello world", 1, 20);
  EXPECT_EQ(tf->getTextFormat().size, GetParam().size);
  const double r = GetParam().scaleX;
  // The text height is multiplied by the horizontal scale before it is halved. At 0.75 and size 7
  // that is 8.4 × 0.75 / 2 = 3.15, so y is 60 - 2 - 3.15 = 54.85.
  EXPECT_DOUBLE_EQ(tf->y(), 60 - 2 - lineHeight(GetParam().size) * r / 2);
}

// 6.6s + 5 <= 60 gives 8; measured 1.1 times wider, 7.26s + 5 <= 60 gives 7.
INSTANTIATE_TEST_SUITE_P(Fitting, RatioTable,
                         testing::Values(RatioCase{1.0, 8}, RatioCase{0.75, 7}, RatioCase{0.80, 7},
                                         RatioCase{0.754, 7}, RatioCase{0.796, 7}, RatioCase{0.77, 8},
                                         RatioCase{0.90, 8}, RatioCase{0.70, 8}));

struct StepCase {
  std::string iconLabel;
  double size;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.iconLabel << " → size " << c.size; }

class StepTable : public Fitting, public testing::WithParamInterface<StepCase> {};

// The step comes off a size that already fits, so it makes the text smaller than the box requires:
// Swedish goes from 13 to 11, French and Polish to 12. Centring uses the reduced size, for Swedish
// 50 - 2 - 6.6 = 41.4.
TEST_P(StepTable, LanguageStepAppliedAfterTheFit) {
  engine_->changeLang(engine_->lang(GetParam().iconLabel));
  auto keyed = makeField(200, 100, 0, 12);
  engine_->locText(*keyed, "IDS_A");
  EXPECT_EQ(keyed->getTextFormat().size, GetParam().size);
  EXPECT_DOUBLE_EQ(keyed->y(), 50 - 2 - lineHeight(GetParam().size) / 2);

  auto area = makeField(200, 100, 0, 12);
  engine_->writeInArea(*area, "play", 1, 15);
  // 13 is the keyed size with no step, so the difference is the step itself, and an area written
  // at 15 must show the same one: 13 in Swedish.
  EXPECT_EQ(area->getTextFormat().size, 15 + (GetParam().size - 13));
}

INSTANTIATE_TEST_SUITE_P(Fitting, StepTable,
                         testing::Values(StepCase{"en", 13}, StepCase{"sv", 11}, StepCase{"fr", 12},
                                         StepCase{"pl", 12}, StepCase{"de", 13}));

// Screens may place the same field again. If the second call read the field as it now stands, it
// would start from 14 and take its centre from the moved y, 110.2 + 20, and the text would creep
// with each call.
TEST_F(Fitting, SecondPlacementKeepsTheFirstKeyCaseAndCentre) {
  auto tf = makeField(200, 40, 100, 12);
  engine_->locText(*tf, "IDS_A", 2, true, Localization::CASE_UP);
  engine_->locText(*tf, "IDS_B", 1, true, Localization::CASE_NO);
  EXPECT_EQ(tf->text(), "PLAY");
  // Start size stays the designed 12 + 1 even though the field is now at 13.
  EXPECT_EQ(tf->getTextFormat().size, 13);
  EXPECT_DOUBLE_EQ(tf->y(), 118 - lineHeight(13) / 2);
}

// Each redraw works from the recorded key, case, designed size and centre, not from the last
// result. That is why sizes can grow back: "DONE" goes from 13 to 11 in Swedish and returns to 13
// in English.
TEST_F(Fitting, LanguageChangeRedrawsEveryPlacedFieldFromItsFirstPlacement) {
  auto done = makeField(200, 40, 100, 12);
  auto other = makeField(30, 40, 0, 20);
  engine_->locText(*done, "IDS_DONE", 1, true, Localization::CASE_UP);
  engine_->locText(*other, "IDS_B", 1, true, Localization::CASE_UP_FIRST);
  EXPECT_EQ(other->text(), "Other");
  // The first size tried is 21. At 9 the width would be 27 + 5 = 32, still too much; at 8 it is
  // 29.
  EXPECT_EQ(other->getTextFormat().size, 8);  // 5 letters: 3s + 5 <= 30

  engine_->changeLang(engine_->lang("de"));
  EXPECT_EQ(done->text(), "FERTIG");
  EXPECT_EQ(done->getTextFormat().size, 13);
  EXPECT_DOUBLE_EQ(done->y(), 118 - lineHeight(13) / 2);
  EXPECT_EQ(other->text(), "Andere");  // 6 letters: 3.6s + 5 <= 30 gives 6
  EXPECT_EQ(other->getTextFormat().size, 6);

  engine_->changeLang(engine_->lang("sv"));
  EXPECT_EQ(done->text(), "KLAR");
  EXPECT_EQ(done->getTextFormat().size, 11);
  EXPECT_EQ(other->text(), "!!!IDS_B!!!");  // the Swedish file lacks it; the case of the placement applies

  // The field returns to its very first size and position, so neither the language step nor the
  // centring adds up over several changes.
  engine_->changeLang(engine_->lang("en"));
  EXPECT_EQ(done->text(), "DONE");
  EXPECT_EQ(done->getTextFormat().size, 13);
  EXPECT_DOUBLE_EQ(done->y(), 118 - lineHeight(13) / 2);
}

TEST_F(Fitting, DestroyedFieldIsDroppedAndItsPlaceIsNotInherited) {
  auto first = makeField(200, 40, 100, 12);
  engine_->locText(*first, "IDS_A", 1, true, Localization::CASE_UP);
  // The engine is left with a record of a field that no longer exists. It must neither touch it at
  // the next language change nor take a new field for the old one by its address.
  first.reset();
  // A new field, quite possibly at the same address, is a new field.
  auto second = makeField(200, 40, 0, 12);
  engine_->locText(*second, "IDS_DONE", 1, true, Localization::CASE_LOW);
  EXPECT_EQ(second->text(), "done");
  // The new field's own centre is 20, giving 18 - 7.8 = 10.2. An inherited record would have put
  // it near 110 and shown "PLAY".
  EXPECT_DOUBLE_EQ(second->y(), 18 - lineHeight(13) / 2);
  engine_->changeLang(engine_->lang("de"));
  EXPECT_EQ(second->text(), "fertig");
}

struct PlaceholderCase {
  std::string_view toCase;
  std::string shown;
};

void PrintTo(const PlaceholderCase& c, std::ostream* os) { *os << c.toCase; }

class PlaceholderTable : public Fitting, public testing::WithParamInterface<PlaceholderCase> {};

// The case is applied to the finished placeholder, so lower case changes the key too. The trace
// must hold exactly one line, which means one failed lookup per placement, not one per size tried.
TEST_P(PlaceholderTable, MissingKeyShowsTheKeyBetweenMarksInTheCase) {
  rt::TraceCapture trace;
  auto tf = makeField(400, 40, 0, 12);
  engine_->locText(*tf, "IDS_TR_MISSING", 1, true, GetParam().toCase);
  EXPECT_EQ(tf->text(), GetParam().shown);
  EXPECT_EQ(trace.lines(), std::vector<std::string>{"[!!!LOCALISATION ERROR!!!] ::getTxt text is absent: IDS_TR_MISSING"});
}

INSTANTIATE_TEST_SUITE_P(Fitting, PlaceholderTable,
                         testing::Values(PlaceholderCase{Localization::CASE_NO, "!!!IDS_TR_MISSING!!!"},
                                         PlaceholderCase{Localization::CASE_UP, "!!!IDS_TR_MISSING!!!"},
                                         PlaceholderCase{Localization::CASE_LOW, "!!!ids_tr_missing!!!"},
                                         PlaceholderCase{Localization::CASE_UP_FIRST, "!!!IDS_TR_MISSING!!!"}));

TEST_F(Fitting, WithoutCurrentLanguagePlacingDoesNothing) {
  // A second engine with an empty language list, so there is no current language to take a text
  // from.
  GameEngine bare(*runtime_, dir_.path / "assets", {});
  auto tf = makeField(200, 40, 100, 12);
  tf->setText("designed");
  bare.locText(*tf, "IDS_A");
  EXPECT_EQ(tf->text(), "designed");
  // Even the usual plus one is not applied: text, size and position stay as designed.
  EXPECT_EQ(tf->getTextFormat().size, 12);
  EXPECT_DOUBLE_EQ(tf->y(), 100);
}

// The text was given directly and has no key, so a language change keeps it and just fits it
// again. The size goes from 20 to 18 and back to 20, and y from 46 to 47.2, because the fit
// restarts from the recorded 20 and the recorded centre of 60.
TEST_F(Fitting, RegisteredAreaIsRefittedFromItsRecordAtEveryChange) {
  auto area = makeField(200, 100, 10, 12);
  engine_->writeInArea(*area, "Deutsch", 1, 20);
  EXPECT_EQ(area->getTextFormat().size, 20);
  EXPECT_DOUBLE_EQ(area->y(), 60 - 2 - lineHeight(20) / 2);
  engine_->changeLang(engine_->lang("sv"));
  EXPECT_EQ(area->getTextFormat().size, 18);
  EXPECT_DOUBLE_EQ(area->y(), 60 - 2 - lineHeight(18) / 2);
  engine_->changeLang(engine_->lang("en"));
  EXPECT_EQ(area->getTextFormat().size, 20);
  EXPECT_EQ(area->text(), "Deutsch");
}

// With the additional flags the area is left out of the redraws, so it keeps 20 where the
// registered area above went to 18.
TEST_F(Fitting, UnregisteredAreaIsNotRefitted) {
  auto area = makeField(200, 100, 10, 12);
  engine_->writeInArea(*area, "Deutsch", 1, 20, true, true, true);
  engine_->changeLang(engine_->lang("sv"));
  EXPECT_EQ(area->getTextFormat().size, 20);
}

// Two identical fields differ only in the removal: after the change to Swedish the kept one drops
// from 15 to 13 and the removed one stays at 15.
TEST_F(Fitting, LibraryRemovesAnAreaFromItsRedraws) {
  LibraryEngine library(*runtime_, dir_.path / "assets", kLanguages);
  auto kept = makeField(200, 100, 10, 12);
  auto removed = makeField(200, 100, 10, 12);
  library.writeInArea(*kept, "title", 1, 15);
  library.writeInArea(*removed, "title", 1, 15);
  library.removeTextFieldFromRedrawList(*removed);
  library.changeLang(library.lang("sv"));
  EXPECT_EQ(kept->getTextFormat().size, 13);
  EXPECT_EQ(removed->getTextFormat().size, 15);
}

// Widths never go below those of size 1, so a box too small for anything stays too small.
class FloorMetrics : public rt::FixedTextMetrics {
 public:
  // The request is const and points to its format, so both are copied before the size is raised.
  // The changed format is a local, which is enough because it is used only during the call below.
  rt::TextExtent measure(const rt::TextLayoutRequest& r) const override {
    rt::TextFormat f = *r.format;
    f.size = std::max(f.size, 1.0);
    rt::TextLayoutRequest copy = r;
    copy.format = &f;
    return FixedTextMetrics::measure(copy);
  }
};

TEST_F(Fitting, TextThatNeverFitsStopsAfterAHundredTriesUnbroken) {
  FloorMetrics floor;
  rt::TextField::setMetrics(&floor);
  auto tf = makeField(4, 4, 0, 12);
  // French is chosen for its step of -1, which shows that the step is applied even when no size
  // fitted.
  engine_->changeLang(engine_->lang("fr"));
  engine_->writeInArea(*tf, "ab cd", 2, 20, false);
  EXPECT_EQ(tf->text(), "ab cd");
  // At size 1 the two letters of "ab" need 1.2 + 5 = 6.2 against a width of 4, so no size fits.
  // The tries run from 20 down to 20 - 99 = -79, one hundred in all, and the French step makes it
  // -80. The text stays unbroken although two lines were allowed.
  EXPECT_EQ(tf->getTextFormat().size, 20 - 99 - 1);
}

// Clusters are a letter and the combining marks after it; each cluster is one unit wide.
class ClusterMetrics : public rt::TextMetrics {
 public:
  // Tests the two lead bytes of that range. After CC any continuation byte belongs to it, after CD
  // only those up to AF, hence the extra condition. A lead byte at the very end of the string is
  // not counted as a mark.
  static bool isMark(std::string_view s, size_t i) {
    // U+0300..U+036F: CC 80..CD AF
    auto b0 = static_cast<unsigned char>(s[i]);
    return i + 1 < s.size() && (b0 == 0xCC || (b0 == 0xCD && static_cast<unsigned char>(s[i + 1]) <= 0xAF));
  }
  // The font size is ignored on purpose of the measure: 10 per cluster and 12 per line at any
  // size. Shrinking therefore never helps, and a text too wide for its box can only be made to fit
  // by breaking it.
  rt::TextExtent measure(const rt::TextLayoutRequest& r) const override {
    measured.emplace_back(r.text);
    rt::TextExtent e;
    size_t lineUnits = 0;
    e.lines = 1;
    for (size_t i = 0; i < r.text.size();) {
      size_t len = rt_len(r.text, i);
      if (r.text[i] == '\n') {
        ++e.lines;
        lineUnits = 0;
      } else if (!isMark(r.text, i)) {
        ++lineUnits;
      }
      // Keeps the widest line so far, as the counter starts again at each line break.
      e.width = std::max(e.width, 10.0 * static_cast<double>(lineUnits));
      i += len;
    }
    e.height = 12.0 * e.lines;
    return e;
  }
  // Returns the start of each cluster and then the end of the text. An e with a combining acute is
  // three bytes and gives 0 and 3, with no position before the mark.
  std::vector<size_t> cursorPositions(std::string_view s, std::string_view) const override {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size(); i += rt_len(s, i))
      if (!isMark(s, i)) out.push_back(i);
    out.push_back(s.size());
    return out;
  }
  // Length of the code point at i, found by counting the continuation bytes (10xxxxxx) that follow
  // its first byte.
  static size_t rt_len(std::string_view s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
  }
  // Holds each text passed to measure, in order. It is mutable because measure is const.
  mutable std::vector<std::string> measured;
};

// The whole text is seven clusters, 70 + 5 against a width of 45, so it has to break at the blank;
// each half then needs 30 + 5. A breaker that tried prefixes byte by byte or by code point would
// reach a bare "e".
TEST_F(Fitting, LineBreakerNeverMeasuresHalfACluster) {
  ClusterMetrics clusters;
  rt::TextField::setMetrics(&clusters);
  const std::string e = "e\xCC\x81";  // e + combining acute
  auto tf = makeField(45, 100, 0, 12);
  engine_->writeInArea(*tf, e + e + e + " " + e + e + e, 2, 20, false);
  EXPECT_EQ(tf->text(), e + e + e + "\n" + e + e + e);
  // Each e in this text carries a mark, so a measured piece that ends in a plain 'e' was cut
  // inside a cluster.
  bool splitSeen = false;
  for (const std::string& t : clusters.measured)
    if (!t.empty() && t.back() == 'e') splitSeen = true;
  EXPECT_FALSE(splitSeen) << "a prefix ended between a letter and its mark";
}

// Counts the layouts the fitting asks for (a measure, or the advances of a whole text).
class CountingMetrics : public rt::FixedTextMetrics {
 public:
  rt::TextExtent measure(const rt::TextLayoutRequest& r) const override {
    ++layouts;
    return FixedTextMetrics::measure(r);
  }
  // Counts as one layout however long the text is. It returns one width per pair of neighbouring
  // cursors, one fewer than the cursors, with 0 for a line break and the same 0.6 × size as the
  // base metrics for other pieces.
  std::vector<double> advances(const rt::TextLayoutRequest& r, const std::vector<size_t>& cursors) const override {
    ++layouts;
    std::vector<double> out;
    for (size_t k = 0; k + 1 < cursors.size(); ++k)
      out.push_back(r.text.substr(cursors[k], cursors[k + 1] - cursors[k]) == "\n" ? 0 : 0.6 * r.format->size);
    return out;
  }
  // Finding the cursors is counted too, so the bound below covers this work as well as the
  // measuring.
  std::vector<size_t> cursorPositions(std::string_view s, std::string_view lang) const override {
    ++layouts;
    return FixedTextMetrics::cursorPositions(s, lang);
  }
  mutable int layouts = 0;
};

// Repeats a 19-byte phrase past the wanted length and cuts the rest: 24 bytes give "leave the game
// now leave". The phrase is plain ASCII, so the cut cannot split a character.
std::string words(size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += "leave the game now ";
  out.resize(bytes);
  return out;
}

struct LongCase {
  const char* name;
  size_t bytes;
  double width, height;
  int maxLines;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class LongTextTable : public Fitting, public testing::WithParamInterface<LongCase> {};

// A leave question of any length is fitted with a bounded number of layouts, never one per
// character and size, and what is shown fits the box or is the unbroken text at the last size.
TEST_P(LongTextTable, FitsWithABoundedNumberOfLayouts) {
  const LongCase& c = GetParam();
  CountingMetrics counting;
  rt::TextField::setMetrics(&counting);
  rt::TraceCapture trace;
  auto tf = makeField(c.width, c.height, 0, 66);
  engine_->writeInArea(*tf, words(c.bytes), c.maxLines, 67, false);
  // The bound does not depend on the length of the text, so a megabyte may cost no more layouts
  // than a short question.
  EXPECT_LE(counting.layouts, 4 + localization::core::EngineCore::kMaxFitLayouts) << tf->getTextFormat().size;
  EXPECT_LE(tf->text().size(), localization::core::EngineCore::kMaxFittedBytes);
  // Adds the same 5 to width and height as the sums in the tables above.
  const bool fits = tf->textWidth() + 5 <= c.width && tf->textHeight() + 5 <= c.height;
  // When nothing fits, the last of the hundred sizes stays: 67 - 99 = -32, with no step to add
  // since the language is English.
  EXPECT_TRUE(fits || tf->getTextFormat().size == 67 - 99) << tf->getTextFormat().size;
  // The trace has to mention a cut exactly when the text is over the byte limit, so a text is
  // neither shortened silently nor reported without need.
  EXPECT_EQ(trace.contains("bytes cut to"), c.bytes > localization::core::EngineCore::kMaxFittedBytes);
}

INSTANTIATE_TEST_SUITE_P(Fitting, LongTextTable,
                         testing::Values(LongCase{"ShortQuestion", 24, 1001, 170, 2},
                                         LongCase{"HalfAKilobyte", 525, 1001, 170, 2},
                                         LongCase{"OneKilobyte", 1024, 1001, 170, 2},
                                         LongCase{"ManyLinesAllowed", 1024, 1001, 170, 40},
                                         LongCase{"TenKilobytes", 10240, 1001, 170, 2},
                                         LongCase{"OneMegabyte", 1 << 20, 1001, 170, 2},
                                         LongCase{"OneLineOnly", 2048, 300, 64, 1}),
                         [](const testing::TestParamInfo<LongCase>& info) { return std::string(info.param.name); });

// With a layout per size from the top, the fit is the largest size at which the text fits,
// even where a smaller size would not (a text just short of the breaking width does not fit,
// one size larger it breaks into two lines that do).
TEST_F(Fitting, FitIsTheLargestFittingSizeEvenWhereSizesBelowItDoNot) {
  // The box is 60 wide, so "hello" alone fits at 18 with 54 + 5 = 59, while the unbroken text
  // needs 6.6 × size + 5 and fits up to 8.
  auto tf = makeField(60, 100, 0, 12);
  engine_->writeInArea(*tf, "hello world", 2, 20, false);
  EXPECT_EQ(tf->getTextFormat().size, 18);
  // At 10 the unbroken text is 66 wide, over the box, so it breaks and each line needs 30 + 5. At
  // 9 it is 59.4, not wide enough to break, yet 64.4 with the 5 added, so it fails and the fit
  // goes on to 8. A search by halves, which takes it that sizes below a fitting one fit too, could
  // go wrong here.
  for (int size : {9, 10}) {
    auto probe = makeField(60, 100, 0, 12);
    engine_->writeInArea(*probe, "hello world", 2, size, false);
    EXPECT_EQ(probe->getTextFormat().size, size == 10 ? 10 : 8) << "from " << size;
  }
}

}  // namespace
