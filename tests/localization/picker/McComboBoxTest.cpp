#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "LocFixture.h"
#include "languages/LanguageTable.h"
#include "localization/TranslateClass.h"
#include "localization/core/Unicode.h"
#include "localization/picker/McComboBox.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"
#include "runtime/Trace.h"

namespace {

using namespace loctest;
using localization::LocBtnMc;
using localization::Localization;
using localization::McComboBox;
using localization::TranslateClass;

// Low enough for the grid, which grows upwards: its ninth row starts at y −266 in the picker, so
// at 600 − 266 = 334 on the stage.
constexpr rt::Point kHolder{500, 600};

// The result is fed to the pointer, so it has to be in stage coordinates, not in those of the
// object's parent.
rt::Point centreOnStage(const rt::DisplayObject& obj) {
  rt::Rect b = obj.getBounds();
  return {b.x + b.width / 2, b.y + b.height / 2};
}

// A language of a fixture engine: its file's entries and its names.
struct PickLang {
  // iconLabel also names the language file and is the frame label looked for in the flag clip.
  std::string iconLabel, shortCode, longName;
  std::vector<std::pair<std::string, std::string>> entries;
};

// The game's engine over fixture languages, with the picker built from the runtime's art.
class PickerEngine : public Localization {
 public:
  // The base is given the picker factory before a language is registered, so the picker has to
  // take in languages added later.
  PickerEngine(rt::Runtime& runtime, const fs::path& assets, const std::vector<PickLang>& langs, int columns = 3,
               std::string_view alignment = MENU_ALIGNMENT_CENTER)
      : Localization(runtime, columns, alignment, McComboBox::factory(runtime)) {
    // The file is written before its path is registered, so it exists whenever the engine reads
    // it. Languages that share an iconLabel share one file, and the last one's entries stay in it.
    for (const PickLang& l : langs) {
      std::string file = "lang/test/" + l.iconLabel + ".txt";
      writeFile(assets / file, languageFile(l.entries));
      addLanguage(file, l.iconLabel, l.shortCode, l.longName);
    }
    // With no language registered there is none to make current, so the choice is skipped.
    if (!langs.empty()) loadCookiesOrUseOSlangOrSetDefault();
  }
  // Gives null when the engine has no picker, since a static_cast keeps a null pointer null.
  McComboBox* picker() { return static_cast<McComboBox*>(_mcComboBox.get()); }
  const localization::core::Language& lang(std::string_view iconLabel) const {
    // Throws on an unknown label, so a mistyped one ends the test with the label as its message.
    for (const auto& l : languages())
      if (l->iconLabel == iconLabel) return *l;
    throw std::out_of_range(std::string(iconLabel));
  }
};

// Picker art of a given button width, with flags for "de", "fr" and the missing-flag frame only.
std::string fixtureArt(double buttonWidth) {
  std::ostringstream w;
  w << buttonWidth;
  // The width goes into the mask's rectangle alone. The flags have no art and the 20-unit text
  // field is narrower than the widths tested, so the mask decides how wide a button is.
  return R"({"art": {"m": [{"rect": [0, 0, )" + w.str() + R"(, 30], "fill": "#ffffff00"}]},
  "classes": [
    {"class": "LocFlagMc", "frames": 3, "labels": {"de": 1, "fr": 2, "gg": 3}, "cues": {"1": "stop"}},
    {"class": "LocComboBoxMc", "frames": 2, "cues": {"1": "stop"}, "children": [
      {"name": "flag", "clip": "LocFlagMc"},
      {"name": "txt", "text": {"width": 150, "height": 40, "size": 20}}]},
    {"class": "LocBtnMask", "frames": 1, "children": [{"art": "m"}]},
    {"class": "LocBtnMc", "frames": 2, "cues": {"1": "stop"}, "children": [
      {"name": "flag", "clip": "LocFlagMc"},
      {"name": "txt", "text": {"width": 20, "height": 30, "size": 12}},
      {"name": "msk", "clip": "LocBtnMask"}]}
  ]})";
}

// The order matters: tests reach "de" as index 0, and a language appended to a copy becomes index
// 2.
const std::vector<PickLang> kTwoLanguages = {
    {"de", "DE", "Deutsch", {{"IDS_TR_PLAY", "Spielen"}}},
    {"fr", "FR", "Français", {{"IDS_TR_PLAY", "Jouer"}}},
};

class Fixture : public testing::Test {
 protected:
  // setMetrics keeps a pointer to a member of this fixture, so TearDown clears it before the
  // fixture is destroyed.
  void SetUp() override { rt::TextField::setMetrics(&metrics_); }
  void TearDown() override { rt::TextField::setMetrics(nullptr); }

  // Replaces the runtime of an earlier call, which ends the references taken from it. The device
  // string steers the first language: "de-DE" starts the engine in German.
  rt::Runtime& runtimeWith(const std::string& device) {
    runtime_ = makeRuntime(dir_.path / "data", SUDSY_ASSETS_DIR, device);
    return *runtime_;
  }
  // The picker's art from the game's assets.
  void loadRealArt() {
    auto problems = runtime_->library().loadDirectory(std::string(SUDSY_ASSETS_DIR) + "/symbols/picker");
    ASSERT_TRUE(problems.empty()) << problems.front();
  }
  void loadFixtureArt(double buttonWidth) {
    auto problems = runtime_->library().loadJson(fixtureArt(buttonWidth), "fixture.json");
    // Validation runs only after a clean load, so the first problem reported is the loading error
    // and not something that follows from it.
    if (problems.empty()) problems = runtime_->library().validate();
    ASSERT_TRUE(problems.empty()) << problems.front();
  }
  // The picker keeps its own position inside the holder, so picker point (75, −1) is stage point
  // (575, 599).
  void place(rt::DisplayObjectPtr picker) {
    holder_ = std::make_shared<rt::Clip>();
    holder_->setX(kHolder.x);
    holder_->setY(kHolder.y);
    runtime_->stage().addChild(holder_);
    holder_->addChild(std::move(picker));
  }
  void frames(int n) { runtime_->advanceFrames(n); }

  // Members are destroyed from the last to the first: the holder goes before the runtime whose
  // stage shows it, and the directory outlives the runtime that keeps its data there.
  rt::FixedTextMetrics metrics_;
  TempDir dir_;
  std::unique_ptr<rt::Runtime> runtime_;
  rt::ClipPtr holder_;
};

// --- the game's languages on the real art ---

class GamePicker : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    runtimeWith("de-DE");
    loadRealArt();
    loc_ = TranslateClass::create(*runtime_, McComboBox::factory(*runtime_));
    picker_ = std::dynamic_pointer_cast<McComboBox>(loc_->mcComboBox());
    ASSERT_TRUE(picker_);
    place(picker_);
  }
  LocBtnMc& button(std::string_view iconLabel) {
    for (auto& b : picker_->buttons())
      if (b->lang->iconLabel == iconLabel) return *b;
    throw std::out_of_range(std::string(iconLabel));
  }
  rt::TextField& boxText() { return picker_->findText("txt"); }
  void hoverBox() { runtime_->stage().pointerMove(centreOnStage(*picker_->clip("flag"))); }
  void hoverAway() { runtime_->stage().pointerMove({60, 60}); }
  void hover(LocBtnMc& b) { runtime_->stage().pointerMove(centreOnStage(b.findClip("msk"))); }
  void openGrid() {
    hoverBox();
    frames(1);
  }
  // "alpha/shown/box frame" of the grid after each of `n` frames.
  std::string fade(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      frames(1);
      rt::Clip& grid = picker_->selectPopUp();
      std::ostringstream s;
      s << grid.alpha() << (grid.visible() ? "/shown/" : "/hidden/") << picker_->currentFrame();
      out += (out.empty() ? "" : " ") + s.str();
    }
    return out;
  }

  // Both go before the base fixture's runtime, to which the engine was given a reference.
  std::unique_ptr<TranslateClass> loc_;
  std::shared_ptr<McComboBox> picker_;
};

TEST_F(GamePicker, GridHasNineRowsOfThreeGrowingUpwardsCentredOverTheBox) {
  struct Cell {
    const char* iconLabel;
    int column, row;
  };
  const Cell cells[] = {{"en_us", 0, 0}, {"da", 1, 0}, {"de", 2, 0}, {"en_uk", 0, 1}, {"es_mx", 0, 2},
                        {"nb", 0, 4},    {"ru", 0, 5}, {"tr", 0, 6}, {"ja", 0, 7},    {"ko", 1, 7}, {"th", 0, 8},
                        {"hi", 1, 8}};
  ASSERT_EQ(picker_->buttons().size(), languages::gameLanguageCount());
  const double w = std::floor(picker_->buttons().front()->width());
  const double left = picker_->buttons().front()->x();
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.iconLabel);
    LocBtnMc& b = button(c.iconLabel);
    EXPECT_DOUBLE_EQ(b.x(), left + c.column * w);
    EXPECT_DOUBLE_EQ(b.y(), -26 - 30 * c.row);
  }
  // Three columns side by side, centred over the 150 units of the box.
  EXPECT_DOUBLE_EQ(left + (left + 3 * w), 150);
  // Registration order, each new button below the ones before it.
  for (size_t i = 0; i < loc_->languages().size(); ++i)
    EXPECT_EQ(picker_->buttons()[i]->lang, loc_->languages()[i].get());
  EXPECT_EQ(&picker_->selectPopUp().getChildAt(0), picker_->buttons().back().get());
  EXPECT_EQ(&picker_->selectPopUp().getChildAt(picker_->buttons().size() - 1),
            picker_->buttons().front().get());
}

// The names are fitted as the grid first opens, not at start-up.
TEST_F(GamePicker, EveryButtonShowsItsOwnFlagAndNameAndIsNamedForItsFlag) {
  for (const auto& b : picker_->buttons()) EXPECT_EQ(b->findText("txt").text(), "") << b->lang->iconLabel;
  openGrid();
  std::string names;
  for (const auto& b : picker_->buttons()) {
    SCOPED_TRACE(b->lang->iconLabel);
    EXPECT_EQ(b->findClip("flag").currentFrameLabel(), b->lang->iconLabel);
    EXPECT_EQ(b->findText("txt").text(), b->lang->long_);
    EXPECT_EQ(b->currentFrame(), 1);
    EXPECT_EQ(picker_->selectPopUp().getChildByName(b->name()), b.get());
    names += b->name() + " " + b->lang->long_ + "\n";
  }
  EXPECT_EQ(picker_->findClip("flag").currentFrameLabel(), "de");
  // Each name in its own language and script; the region variants say their region.
  EXPECT_EQ(names,
            "flag_en_us English (US)\nflag_da Dansk\nflag_de Deutsch\nflag_en_uk English (UK)\n"
            "flag_es Español (España)\nflag_es_ar Español (Argentina)\nflag_es_mx Español (México)\n"
            "flag_fr Français\nflag_it Italiano\nflag_pl Polski\nflag_hu Magyar\nflag_nl Nederlands\n"
            "flag_nb Norsk bokmål\nflag_br Português (Brasil)\nflag_pt Português (Portugal)\n"
            "flag_ru Русский\nflag_sv Svenska\nflag_fi Suomi\nflag_tr Türkçe\nflag_ms Bahasa Melayu\n"
            "flag_zh 简体中文\nflag_ja 日本語\nflag_ko 한국어\nflag_ar العربية\nflag_th ไทย\nflag_hi हिन्दी\n"
            "flag_zh_tw 繁體中文\n");
  // No Latin letter hides in a name of another script.
  for (std::string_view label : {"ru", "zh", "ja", "ko", "ar", "th", "hi", "zh_tw"})
    for (char c : button(label).lang->long_) EXPECT_FALSE(std::isalpha(static_cast<unsigned char>(c))) << label;
}

// FixedTextMetrics: a code point is 0.6 × size wide, a line 1.2 × size tall, so in the box's
// 94 × 44 field a name of n code points fits on one line where 0.6 × size × n + 5 <= 94, and on
// two where 2.4 × size + 5 <= 44 as well. Every name that fits at the box's one size, 16, is drawn
// at it, whatever the language's size step; only a longer one shrinks.
TEST_F(GamePicker, BoxShowsTheChosenNameInCapitalsAtOneSizeWhereItFitsOnAtMostTwoLines) {
  struct Case {
    const char* iconLabel;
    const char* text;
    int lines;
    int size = 16;
  };
  const Case cases[] = {
      {"de", "DEUTSCH", 1},
      {"tr", "TÜRKÇE", 1},               // Turkish capitals
      {"sv", "SVENSKA", 1},              // no size step in the picker
      {"fr", "FRANÇAIS", 1},
      {"pl", "POLSKI", 1},
      {"ms", "BAHASA\nMELAYU", 2},       // broken at the blank: too wide for one line
      {"hi", "हिन्दी", 1},                    // no capitals in the script
      {"ru", "РУССКИЙ", 1},              // Cyrillic throughout
      {"es_mx", "ESPAÑOL\n(MÉXICO)", 2},  // the region on its own line
      {"es_ar", "ESPAÑOL\n(ARGENTINA)", 2, 13},  // 0.6 × 13 × 11 + 5 <= 94
      {"pt", "PORTUGUÊS\n(PORTUGAL)", 2, 14},
      {"zh", "简体中文", 1},
      {"zh_tw", "繁體中文", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iconLabel);
    for (const auto& l : loc_->languages())
      if (l->iconLabel == c.iconLabel) loc_->changeLang(*l);
    EXPECT_EQ(boxText().text(), c.text);
    EXPECT_EQ(boxText().getTextFormat().size, c.size);
    EXPECT_TRUE(boxText().getTextFormat().bold);
    // Centred on the field's middle line, 5 + 44 / 2 = 27, inside the box's border.
    EXPECT_DOUBLE_EQ(boxText().y(), -2 + 27 - 1.2 * c.size * c.lines / 2);
    EXPECT_EQ(picker_->findClip("flag").currentFrameLabel(), c.iconLabel);
  }
}

// The flag comes before the name in the reading order: left of it, right of it in Arabic, and
// back at its place after a pick of a left-to-right language.
TEST_F(GamePicker, TheBoxMirrorsItsFlagAndNameInARightToLeftLanguage) {
  rt::DisplayObject& flag = picker_->find("flag");
  const double flagX = flag.x(), txtX = boxText().x();
  for (const char* label : {"ar", "de", "ar", "zh_tw"}) {
    SCOPED_TRACE(label);
    for (const auto& l : loc_->languages())
      if (l->iconLabel == label) loc_->changeLang(*l);
    const bool rtl = std::string(label) == "ar";
    EXPECT_EQ(flag.x() > boxText().x(), rtl);
    EXPECT_DOUBLE_EQ(flag.x(), rtl ? 150 - flagX - flag.width() : flagX);
    EXPECT_DOUBLE_EQ(boxText().x(), rtl ? 150 - txtX - boxText().width() : txtX);
  }
}

// Right to left the grid reads from the right: the columns, and in each button the flag to the
// right of its name, the name's end as far from the flag as its start is in the art; a
// left-to-right pick puts everything back. The names keep their layout (no new fit, same size).
TEST_F(GamePicker, TheGridMirrorsItsColumnsAndButtonsInARightToLeftLanguage) {
  openGrid();
  const double w = std::floor(picker_->buttons().front()->width());
  struct Place {
    double x, flagX, txtX, size;
  };
  std::vector<Place> ltr;
  for (const auto& b : picker_->buttons())
    ltr.push_back({b->x(), b->find("flag").x(), b->findText("txt").x(), b->findText("txt").getTextFormat().size});
  for (const char* label : {"ar", "de"}) {
    SCOPED_TRACE(label);
    for (const auto& l : loc_->languages())
      if (l->iconLabel == label) loc_->changeLang(*l);
    const bool rtl = std::string(label) == "ar";
    // The first row: English (US), Dansk, Deutsch from the reading order's start.
    EXPECT_EQ(button("en_us").x() > button("da").x() && button("da").x() > button("de").x(), rtl);
    for (size_t i = 0; i < picker_->buttons().size(); ++i) {
      LocBtnMc& b = *picker_->buttons()[i];
      SCOPED_TRACE(b.lang->iconLabel);
      rt::TextField& txt = b.findText("txt");
      EXPECT_DOUBLE_EQ(b.x(), rtl ? 150 - ltr[i].x - w : ltr[i].x);
      EXPECT_EQ(txt.getTextFormat().size, ltr[i].size);
      const rt::Rect flag = b.find("flag").getBounds(&b);
      if (!rtl) {
        EXPECT_DOUBLE_EQ(b.find("flag").x(), ltr[i].flagX);
        EXPECT_DOUBLE_EQ(txt.x(), ltr[i].txtX);
        continue;
      }
      const double nameEnd = txt.x() + rt::TextField::kGutter + txt.textWidth();
      EXPECT_LT(nameEnd, flag.x) << "the name runs into its flag";
      EXPECT_GT(nameEnd, flag.x - 8) << "the name stands away from its flag";
      EXPECT_NEAR(w - flag.right(), ltr[i].flagX, 1.5) << "the flag keeps the art's margin at the right end";
      EXPECT_GE(txt.x(), 0) << "the name stays inside its button";
    }
  }
}

// A name is written in its own language and keeps the size it was fitted to, whatever language
// is current, also when the grid first opens: Swedish, French and Polish stand at their
// neighbours' size, without their steps.
TEST_F(GamePicker, ButtonNamesKeepTheirSizeWhateverLanguageIsCurrent) {
  const auto sizes = [&] {
    std::string out;
    for (const auto& b : picker_->buttons())
      out += b->lang->iconLabel + "=" + std::to_string(static_cast<int>(b->findText("txt").getTextFormat().size)) + " " +
             b->findText("txt").text() + " ";
    return out;
  };
  const auto choose = [&](std::string_view iconLabel) {
    for (const auto& l : loc_->languages())
      if (l->iconLabel == iconLabel) loc_->changeLang(*l);
  };
  openGrid();
  const std::string german = sizes();
  for (const char* name : {"sv=12 ", "de=12 ", "fr=12 ", "pl=12 "})
    EXPECT_NE(german.find(name), std::string::npos) << german;
  for (std::string_view current : {"sv", "fr", "pl", "ar"}) {
    choose(current);
    EXPECT_EQ(sizes(), german) << "with " << current << " current";
  }
  // A second picker whose grid first opens in Swedish fits the same.
  choose("sv");
  runtime_->stage().removeChild(*holder_);
  picker_.reset();
  loc_.reset();
  loc_ = TranslateClass::create(*runtime_, McComboBox::factory(*runtime_));
  picker_ = std::dynamic_pointer_cast<McComboBox>(loc_->mcComboBox());
  ASSERT_TRUE(picker_);
  ASSERT_EQ(loc_->langNow()->iconLabel, "sv");
  place(picker_);
  openGrid();
  EXPECT_EQ(sizes(), german);
}

TEST_F(GamePicker, GridFadesInOverTwoFramesWhileHoveredAndOutOverTwoAfter) {
  EXPECT_EQ(fade(1), "0/hidden/1");
  hoverBox();
  // Alpha moves by 0.5 a frame. The third sample shows that it stops at 1 here and at 0 below; on
  // the way out, hiding the grid and returning the box to frame 1 happen in the frame that reaches
  // 0.
  EXPECT_EQ(fade(3), "0.5/shown/2 1/shown/2 1/shown/2");
  hoverAway();
  EXPECT_EQ(fade(3), "0.5/shown/2 0/hidden/1 0/hidden/1");
}

TEST_F(GamePicker, MovingFromTheBoxAcrossTheButtonsKeepsTheGridOpenAndHighlightsOneButton) {
  hoverBox();
  fade(2);
  hover(button("de"));
  // Had leaving the box started a fade, this one frame would already show 0.5.
  EXPECT_EQ(fade(1), "1/shown/2");
  EXPECT_EQ(button("de").currentFrame(), 2);
  hover(button("en_uk"));  // the row above, across the line between the rows
  EXPECT_EQ(fade(1), "1/shown/2");
  EXPECT_EQ(button("de").currentFrame(), 1);
  EXPECT_EQ(button("en_uk").currentFrame(), 2);
  // Between the box and the first row there is no gap either.
  runtime_->stage().pointerMove({kHolder.x + 75, kHolder.y - 1});
  // x 75 is the middle of the 150-unit box and so falls in the middle column, "da"; y −1 lies
  // below the first row's top at −26.
  EXPECT_EQ(&runtime_->stage().objectUnderPoint({kHolder.x + 75, kHolder.y - 1}), &button("da").findClip("msk"));
}

TEST_F(GamePicker, PickingAFlagSwitchesEveryTextInTheSameFrameAndClosesAtOnce) {
  auto label = makeField(300, 40, 100, 20);
  runtime_->stage().addChild(label);
  // Registers the label with the engine, which is what lets a later language switch rewrite a text
  // outside the picker.
  loc_->locText(*label, TranslateClass::IDS_TR_PLAY, 1, true, Localization::CASE_UP);
  const std::string german = label->text();

  hoverBox();
  fade(2);
  LocBtnMc& argentine = button("es_ar");
  // Taken while the grid is open and used for press and release alike, so that both land on the
  // same button and count as a click.
  const rt::Point p = centreOnStage(argentine.findClip("msk"));
  runtime_->stage().pointerMove(p);
  runtime_->stage().pointerDown(p);
  runtime_->stage().pointerUp(p);

  // No frame has passed.
  EXPECT_EQ(loc_->langNow(), argentine.lang);
  EXPECT_NE(label->text(), german);
  EXPECT_EQ(label->text(), localization::core::toUpperCase(*loc_->getTxt(TranslateClass::IDS_TR_PLAY)));
  EXPECT_EQ(boxText().text(), "ESPAÑOL\n(ARGENTINA)");
  EXPECT_EQ(picker_->findClip("flag").currentFrameLabel(), "es_ar");
  EXPECT_EQ(picker_->selectPopUp().alpha(), 0);
  EXPECT_FALSE(picker_->selectPopUp().visible());
  EXPECT_FALSE(picker_->selectPopUpShow());
  // The choice is also stored in the records, under the language's short code.
  EXPECT_EQ(runtime_->records().get("localization").getString("loc"), "ES-AR");
  // The pointer still rests where the picked button was, and that must not fade the grid in again.
  EXPECT_EQ(fade(1), "0/hidden/1");
}

// Shown, the picker has the game rehearse every language it offers on the frames after the one
// it appears in (what a rehearsal leaves is tested in RehearsalTest), and a flag picked then
// switches as before.
TEST_F(GamePicker, TheLanguagesOfferedAreRehearsedAfterTheFirstFrame) {
  auto label = makeField(300, 40, 100, 20);
  runtime_->stage().addChild(label);
  loc_->locText(*label, TranslateClass::IDS_TR_PLAY, 1, true, Localization::CASE_UP);
  EXPECT_EQ(loc_->rehearsalsLeft(), loc_->languages().size());
  frames(1);
  EXPECT_EQ(loc_->rehearsalsLeft(), loc_->languages().size()) << "rehearsed before the first frame was shown";
  for (int frame = 0; frame < 3000 && loc_->rehearsalsLeft() > 0; ++frame) frames(1);
  EXPECT_EQ(loc_->rehearsalsLeft(), 0u);
  hoverBox();
  fade(2);
  const rt::Point p = centreOnStage(button("ja").findClip("msk"));
  runtime_->stage().pointerMove(p);
  runtime_->stage().pointerDown(p);
  runtime_->stage().pointerUp(p);
  EXPECT_EQ(loc_->langNow()->iconLabel, "ja");
  EXPECT_EQ(label->text(), *loc_->getTxt(TranslateClass::IDS_TR_PLAY));
}

TEST_F(GamePicker, TickRestsWhileThePickerIsOffTheStage) {
  hoverBox();
  fade(2);
  runtime_->stage().removeChild(*holder_);
  // Off the stage the picker gets no pointer events, so leaving it is signalled by hand. Only the
  // wish to close is noted then; the fade itself waits for the tick.
  rt::MouseEvent out(std::string(rt::MouseEvent::MOUSE_OUT), 0, 0);
  picker_->dispatchEvent(out);
  frames(3);
  EXPECT_EQ(picker_->selectPopUp().alpha(), 1);  // nothing ran while away
  runtime_->stage().addChild(holder_);
  // Back on the stage the fade goes on from alpha 1 towards the closed state noted while away.
  EXPECT_EQ(fade(2), "0.5/shown/2 0/hidden/1");
}

TEST_F(GamePicker, BoxKeepsItsFlagAndNameObjectsAcrossItsTwoFrames) {
  rt::DisplayObject* flag = picker_->getChildByName("flag");
  rt::DisplayObject* txt = picker_->getChildByName("txt");
  hoverBox();
  fade(1);
  // Without the switch to frame 2 the comparisons below would prove nothing. If the switch rebuilt
  // the children, the flag and name written on them would be lost.
  ASSERT_EQ(picker_->currentFrame(), 2);
  EXPECT_EQ(picker_->getChildByName("flag"), flag);
  EXPECT_EQ(picker_->getChildByName("txt"), txt);
  EXPECT_EQ(boxText().text(), "DEUTSCH");
  // The grid stays above the box's art on both frames.
  EXPECT_EQ(&picker_->getChildAt(picker_->numChildren() - 1), &picker_->selectPopUp());
}

// --- fixture art and languages ---

TEST_F(Fixture, CentredGridStartsWhereTheButtonWidthPutsIt) {
  struct Case {
    double buttonWidth;
    int columns;
    std::string_view alignment;
    double firstX, fourthX, fourthY;
  };
  // Centred, the first x is (150 − columns × whole width) / 2: three of 40 give 15, four of 50
  // give −25. The fourth button has index 3, so it wraps to the next row at −56 with three
  // columns, but stays at −25 + 150 = 125 in the first row with four.
  const Case cases[] = {
      {50, 3, Localization::MENU_ALIGNMENT_CENTER, 0, 0, -56},
      {40, 3, Localization::MENU_ALIGNMENT_CENTER, 15, 15, -56},
      {40.6, 3, Localization::MENU_ALIGNMENT_CENTER, 15, 15, -56},  // the whole part of the width counts
      {40, 3, Localization::MENU_ALIGNMENT_LEFT, 0, 0, -56},
      {50, 4, Localization::MENU_ALIGNMENT_CENTER, -25, 125, -26},
      {50, 2, Localization::MENU_ALIGNMENT_LEFT, 0, 50, -56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.buttonWidth) + " x " + std::to_string(c.columns) + " " + std::string(c.alignment));
    TempDir dir;
    runtime_ = makeRuntime(dir.path / "data", dir.path / "assets", "de");
    loadFixtureArt(c.buttonWidth);
    // Languages with the same label still get a button each, and the layout depends on their
    // number alone.
    const std::vector<PickLang> langs(4, PickLang{"de", "DE", "Deutsch", {{"IDS_TR_PLAY", "Spielen"}}});
    PickerEngine engine(*runtime_, dir.path / "assets", langs, c.columns, c.alignment);
    const auto& b = engine.picker()->buttons();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_DOUBLE_EQ(b[0]->x(), c.firstX);
    EXPECT_DOUBLE_EQ(b[0]->y(), -26);
    EXPECT_DOUBLE_EQ(b[3]->x(), c.fourthX);
    EXPECT_DOUBLE_EQ(b[3]->y(), c.fourthY);
  }
}

TEST_F(Fixture, MissingFlagShowsTheGlobeOnTheButtonWithOneLineAndKeepsTheBoxFlag) {
  runtime_ = makeRuntime(dir_.path / "data", dir_.path / "assets", "de");
  loadFixtureArt(50);
  // Capturing starts before the engine is built, because the line about the absent flag is written
  // while the buttons are made.
  rt::TraceCapture trace;
  std::vector<PickLang> langs = kTwoLanguages;
  langs.push_back({"xx", "XX", "Nowhere", {{"IDS_TR_PLAY", "Play"}}});
  PickerEngine engine(*runtime_, dir_.path / "assets", langs);
  McComboBox& picker = *engine.picker();

  EXPECT_EQ(picker.buttons()[2]->findClip("flag").currentFrameLabel(), "gg");
  EXPECT_EQ(picker.buttons()[0]->findClip("flag").currentFrameLabel(), "de");
  int absent = 0;
  for (const auto& line : trace.lines()) absent += line.find("flag clip absent") != std::string::npos;
  EXPECT_EQ(absent, 1);

  // Cleared so that only lines from the switch itself are checked: the box falls back to the flag
  // it had without a word.
  trace.clear();
  engine.changeLang(engine.lang("xx"));
  EXPECT_EQ(picker.findClip("flag").currentFrameLabel(), "de");
  EXPECT_EQ(picker.findText("txt").text(), "NOWHERE");
  for (const auto& line : trace.lines()) EXPECT_EQ(line.find("flag"), std::string::npos) << line;
}

// INS() is called through a picker in all three cases, so a null result means too few languages,
// not a missing picker.
TEST_F(Fixture, PickerIsItsOwnInstanceOnlyOnceTwoLanguagesAreRegistered) {
  runtime_ = makeRuntime(dir_.path / "data", dir_.path / "assets", "de");
  loadFixtureArt(50);
  PickerEngine none(*runtime_, dir_.path / "assets", {});
  EXPECT_EQ(none.picker()->INS(), nullptr);
  PickerEngine one(*runtime_, dir_.path / "assets", {kTwoLanguages[0]});
  EXPECT_EQ(one.picker()->INS(), nullptr);
  PickerEngine two(*runtime_, dir_.path / "assets", kTwoLanguages);
  EXPECT_EQ(two.picker()->INS(), two.picker());
}

TEST_F(Fixture, WithoutThePickerArtTheEngineRunsWithoutAPicker) {
  // No art is loaded into this library, so the factory finds no clip to build from. The device
  // language still has to be chosen, as that does not depend on the picker.
  runtime_ = makeRuntime(dir_.path / "data", dir_.path / "assets", "fr");
  rt::TraceCapture trace;
  PickerEngine engine(*runtime_, dir_.path / "assets", kTwoLanguages);
  EXPECT_EQ(engine.picker(), nullptr);
  EXPECT_EQ(engine.mcComboBox(), nullptr);
  EXPECT_EQ(engine.langNow()->iconLabel, "fr");
  EXPECT_TRUE(trace.contains("[McComboBox] no picker"));
}

}  // namespace
