/*
 * These tests check how the game's engine and the cross-promotion library's engine settle on a
 * language, and what happens once it changes. Building an engine makes the choice: a stored code
 * wins, then the device's language, then the first row of the table, and the result goes back into
 * the "localization" record. Both engines read that record, so the order in which a test writes
 * it, builds the game engine and asks for the library matters. Tests of a later start destroy one
 * runtime and build another on the same directory. The rest cover absent texts, the picker, the
 * timed redraw and button clips.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <string>

#include "FixtureEngines.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "languages/LanguageTable.h"
#include "localization/LanguagePicker.h"
#include "localization/TranslateClass.h"
#include "runtime/Clip.h"
#include "runtime/Trace.h"
#include "runtime/storage/Storage.h"

namespace {

using namespace loctest;
using crosspromo::LocLUMIVEX;
using localization::TranslateClass;

// Finds the current language by comparing pointers, not codes, so two rows with similar codes
// can't be confused. The result is 1-based to match ChoiceCase::row, and 0 means that the current
// language isn't an entry of the engine's own list.
size_t rowOf(const localization::core::EngineCore& engine) {
  for (size_t i = 0; i < engine.languages().size(); ++i)
    if (engine.languages()[i].get() == engine.langNow()) return i + 1;
  return 0;
}

// Asks the runtime's record rather than the file, so a choice is visible here even while its write
// to disk is still waiting.
std::optional<std::string> stored(rt::Runtime& runtime) {
  return runtime.records().get("localization").getString("loc");
}

// One start of the game: what the record held, what the device reports, and which row and code
// must come out. With storedBefore at nullopt the test writes no record at all, which differs from
// storing an empty text.
struct ChoiceCase {
  const char* name;
  std::optional<std::string> storedBefore;
  std::string device;
  size_t row;  // 1-based row of the game's table
  std::string storedAfter;
};

// GoogleTest finds this overload through the argument's type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class GameChoice : public testing::TestWithParam<ChoiceCase> {};

// Also checks that the choice is written back, fallbacks included. For a device of "el-GR" nothing
// matches, so row 1 is chosen and "EN-US" is stored, and the next start will find a stored code
// instead of asking the device.
TEST_P(GameChoice, PicksStoredThenDeviceThenFirst) {
  const ChoiceCase& c = GetParam();
  TempDir dir;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, c.device);
  // Must come before the engine is built, because the constructor reads the record and settles the
  // language there.
  if (c.storedBefore) runtime->records().get("localization").set("loc", *c.storedBefore);
  TranslateClass loc(*runtime);
  EXPECT_EQ(rowOf(loc), c.row) << loc.langNow()->iconLabel;
  EXPECT_EQ(stored(*runtime), c.storedAfter);
}

// Rows are positions in the game's table, so inserting or moving a language shifts these numbers.
// Regional variants have rows of their own: "es-AR" gives row 6 while "es-ES" gives row 5. A
// stored code is first taken whole and then by its first two letters: "ES-AR" stays Argentine, but
// "ESP" matches no row and falls to "ES", row 5. A stored code that matches nothing, such as "XX",
// leads to row 1 and doesn't bring the German device back into play.
INSTANTIATE_TEST_SUITE_P(
    Languages, GameChoice,
    testing::Values(ChoiceCase{"GermanDevice", std::nullopt, "de-DE", 3, "DE"},
                    ChoiceCase{"AmericanDeviceGetsAmerican", std::nullopt, "en-US", 1, "EN-US"},
                    ChoiceCase{"AmericanLocaleForm", std::nullopt, "en_US.UTF-8", 1, "EN-US"},
                    ChoiceCase{"BritishDevice", std::nullopt, "en-GB", 4, "EN"},
                    ChoiceCase{"EnglishWithoutRegionGetsBritish", std::nullopt, "en", 4, "EN"},
                    ChoiceCase{"OtherEnglishRegionGetsBritish", std::nullopt, "en-AU", 4, "EN"},
                    ChoiceCase{"BrazilianDevice", std::nullopt, "pt-BR", 14, "BR"},
                    ChoiceCase{"BrazilianLocaleForm", std::nullopt, "pt_BR.UTF-8@euro", 14, "BR"},
                    ChoiceCase{"PortugueseDevice", std::nullopt, "pt-PT", 15, "PT"},
                    ChoiceCase{"MexicanDevice", std::nullopt, "es-MX", 7, "MX"},
                    ChoiceCase{"ArgentineDevice", std::nullopt, "es-AR", 6, "ES-AR"},
                    ChoiceCase{"ArgentineWithScript", std::nullopt, "es-Latn-AR", 6, "ES-AR"},
                    ChoiceCase{"SpanishDevice", std::nullopt, "es-ES", 5, "ES"},
                    ChoiceCase{"LatinAmericanSpanishGetsMexican", std::nullopt, "es-419", 7, "MX"},
                    ChoiceCase{"GreekDeviceGetsFirst", std::nullopt, "el-GR", 1, "EN-US"},
                    ChoiceCase{"CzechDeviceGetsFirst", std::nullopt, "cs-CZ", 1, "EN-US"},
                    ChoiceCase{"ChineseTaiwanGetsTraditional", std::nullopt, "zh-TW", 27, "ZH-TW"},
                    ChoiceCase{"ChineseLocaleForm", std::nullopt, "zh_CN.UTF-8", 21, "ZH"},
                    ChoiceCase{"ChineseScriptTag", std::nullopt, "zh-Hant-HK", 27, "ZH-TW"},
                    ChoiceCase{"ArabicDeviceGetsArabicNotArgentine", std::nullopt, "ar-EG", 24, "AR"},
                    ChoiceCase{"ArabicOfArgentinaIsStillArabic", std::nullopt, "ar-AR", 24, "AR"},
                    ChoiceCase{"SwedishLocaleForm", std::nullopt, "sv_SE.UTF-8", 17, "SV"},
                    ChoiceCase{"LowerCaseTwoLetters", std::nullopt, "pt", 15, "PT"},
                    ChoiceCase{"OneLetterMatchesNothing", std::nullopt, "d", 1, "EN-US"},
                    ChoiceCase{"EmptyDevice", std::nullopt, "", 1, "EN-US"},
                    ChoiceCase{"StoredWinsOverDevice", "FI", "de-DE", 18, "FI"},
                    ChoiceCase{"StoredWinsOverRegionalDevice", "FI", "es-AR", 18, "FI"},
                    // Records written before the variants had codes of their own keep their meaning.
                    ChoiceCase{"StoredArStillStartsArabic", "AR", "de-DE", 24, "AR"},
                    ChoiceCase{"StoredEnStillStartsBritish", "EN", "en-US", 4, "EN"},
                    ChoiceCase{"StoredArgentine", "ES-AR", "de-DE", 6, "ES-AR"},
                    ChoiceCase{"StoredArgentineLowerCase", "es-ar", "de-DE", 6, "ES-AR"},
                    ChoiceCase{"StoredAmerican", "EN-US", "de-DE", 1, "EN-US"},
                    ChoiceCase{"StoredMexican", "MX", "de-DE", 7, "MX"},
                    ChoiceCase{"StoredBrazilian", "BR", "de-DE", 14, "BR"},
                    ChoiceCase{"StoredLowerCase", "de", "fr", 3, "DE"},
                    ChoiceCase{"StoredLongerCodeUsesItsLetters", "ESP", "fr", 5, "ES"},
                    ChoiceCase{"StoredUnknownGetsFirst", "XX", "de-DE", 1, "EN-US"},
                    ChoiceCase{"StoredEmptyUsesDevice", "", "fr-CA", 8, "FR"},
                    ChoiceCase{"StoredEmptyUsesRegionalDevice", "", "es-MX", 7, "MX"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The record exists but holds a number under the right key. The Finnish device must decide then,
// as it would with no record; reading 42 as a code would give the first language instead.
TEST(LanguageChoice, StoredValueThatIsNotTextCountsAsNone) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "fi");
  runtime->records().get("localization").set("loc", 42);
  TranslateClass loc(*runtime);
  EXPECT_EQ(loc.langNow()->short_, "FI");
}

// The text breaks off inside the value, after the letters DE. The device is Hungarian so that a
// half-read "DE" would show up as the wrong language.
TEST(LanguageChoice, CorruptRecordCountsAsNone) {
  TempDir dir;
  writeFile(dir.path / "records" / "localization.json", "{\"loc\": \"DE");
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "hu-HU");
  TranslateClass loc(*runtime);
  EXPECT_EQ(loc.langNow()->short_, "HU");
}

// The directory outlives the loop's runtimes. Start 0 finds no record, falls back to row 1 and
// stores that; starts 1 and 2 go through the stored code instead. Both paths have to end in the
// same row.
TEST(LanguageChoice, GreekDeviceShowsAmericanOnTheFirstAndEveryLaterStart) {
  TempDir dir;
  for (int start = 0; start < 3; ++start) {
    auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "el-GR");
    EXPECT_EQ(rowOf(TranslateClass(*runtime)), 1u) << "start " << start;
  }
}

// Every variant the player can pick comes back at the next start, in both engines.
TEST(LanguageChoice, EveryPickedLanguageIsTheOneOfTheNextStart) {
  TempDir dir;
  // This first engine serves to count the rows, but it also leaves "DE" in the record. That does
  // no harm, since the loop overwrites the record with its own pick before reading it back.
  const size_t count = [&] {
    auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "de-DE");
    return TranslateClass(*runtime).languages().size();
  }();
  for (size_t row = 0; row < count; ++row) {
    // Declared outside the block because it must outlive the first runtime. The block's end
    // destroys that runtime, so the second one has to get the language from what reached the disk.
    std::string label;
    {
      auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "de-DE");
      TranslateClass loc(*runtime);
      loc.changeLang(*loc.languages()[row]);
      label = loc.langNow()->iconLabel;
    }
    auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "de-DE");
    TranslateClass loc(*runtime);
    // Compares icon labels, which differ between variants of one language, so a Mexican pick
    // coming back as plain Spanish would fail.
    EXPECT_EQ(loc.langNow()->iconLabel, label) << "stored " << *stored(*runtime);
    EXPECT_EQ(LocLUMIVEX::INS(*runtime).langNow()->iconLabel, label);
    LocLUMIVEX::release();
  }
}

// The choice is written off the main thread: on a slow disk, quick changes and an exit straight
// after them still start the next game in the last language picked.
TEST(LanguageChoice, QuickChangesOnASlowDiskStartTheNextGameInTheLastOne) {
  TempDir dir;
  // Delays each atomic write by 20 ms, so that four quick changes outrun the disk. The probe is
  // set globally, not on a runtime, which is why the test has to take it off again.
  rt::setAtomicWriteProbe([](const std::filesystem::path&) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  {
    auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "de-DE");
    TranslateClass loc(*runtime);
    // These are 0-based indexes, one less than the rows in the table above: 5 is es_ar, 8 is it,
    // 21 is ja and 22 is ko. The last one must win.
    for (size_t row : {5u, 8u, 21u, 22u}) loc.changeLang(*loc.languages()[row]);
    // Without this check the test could pass on a disk that kept up, and would prove nothing about
    // waiting writes. The next line shows that the record in memory is already at the last pick
    // while the file lags behind.
    EXPECT_GT(runtime->records().saver().pending(), 0u) << "the changes waited for the disk";
    EXPECT_EQ(stored(*runtime), "KO");
  }
  // Taken off after the block, so the writes still waiting when the first runtime is destroyed are
  // slowed as well.
  rt::setAtomicWriteProbe(nullptr);
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "de-DE");
  EXPECT_EQ(TranslateClass(*runtime).langNow()->short_, "KO");
}

// The field is placed while the language is German, so its text can turn Argentine only if
// changeLang redraws the texts already placed. The same wording must then come from a fresh engine
// that starts from the stored "ES-AR".
TEST(LanguageChoice, PickingArgentineShowsArgentineSpanishNowAndAtTheNextStart) {
  TempDir dir;
  std::string argentinePlay;
  {
    auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "de-DE");
    TranslateClass loc(*runtime);
    auto tf = makeField(300, 40, 0, 12);
    loc.locText(*tf, TranslateClass::IDS_TR_PLAY);
    loc.changeLang(*loc.languages()[5]);
    argentinePlay = tf->text();
    EXPECT_EQ(argentinePlay, loc.getTxt(TranslateClass::IDS_TR_PLAY));
    EXPECT_EQ(stored(*runtime), "ES-AR");
  }
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "de-DE");
  TranslateClass loc(*runtime);
  EXPECT_EQ(loc.langNow()->iconLabel, "es_ar");
  EXPECT_EQ(loc.getTxt(TranslateClass::IDS_TR_PLAY), argentinePlay);
}

// The game engine is built first on purpose: it stores its fallback before the library looks at
// the record. With the order turned round, the library would meet the Czech device with no record.
TEST(LanguageChoice, LibraryFollowsTheGamesStoredChoice) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "cs-CZ");
  TranslateClass game(*runtime);
  LocLUMIVEX& library = LocLUMIVEX::INS(*runtime);
  // The game has no Czech and stores American English; the library, though it has Czech, follows.
  EXPECT_EQ(library.langNow()->iconLabel, "en_us");
  int changes = 0;
  library.changeLangEvent = [&] { ++changes; };
  game.changeLang(*game.languages()[2]);
  // Makes the library read the record again after the game has switched to German. The event must
  // have fired once in all, for the move from en_us to de.
  library.loadCookiesOrUseOSlangOrSetDefault();
  EXPECT_EQ(library.langNow()->iconLabel, "de");
  EXPECT_EQ(changes, 1);
  LocLUMIVEX::release();
}

// A game launched again in one process: the library of the launch before ended with its
// runtime (nobody released it), and the new one reads the new runtime's device and records.
TEST(LanguageChoice, EachRuntimeGetsALibraryOfItsOwn) {
  // Two directories, so the second runtime can't inherit a stored "DE" from the first. Its
  // language must come from its own device, es-ES.
  TempDir before, after;
  {
    auto first = makeRuntime(before.path, SUDSY_ASSETS_DIR, "de-DE");
    EXPECT_EQ(LocLUMIVEX::INS(*first).langNow()->iconLabel, "de");
  }
  auto second = makeRuntime(after.path, SUDSY_ASSETS_DIR, "es-ES");
  LocLUMIVEX& library = LocLUMIVEX::INS(*second);
  EXPECT_EQ(library.langNow()->iconLabel, "es");
  // Written straight into the second runtime's record. The library can turn Finnish only if it
  // reads the records of this runtime and not those of the one that ended.
  second->records().get("localization").set("loc", "FI");
  library.loadCookiesOrUseOSlangOrSetDefault();
  EXPECT_EQ(library.langNow()->iconLabel, "fi");
  LocLUMIVEX::release();
}

// TranslateClass::create makes a new engine per call, hence two announcements, yet instance()
// stays with the first. Once that one is gone instance() is null, even though the second still
// lives. The library differs: INS and instance hand out one object, announced once.
TEST(LanguageChoice, EnginesAnnounceThemselvesAndSingletonsAreSingle) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "en");
  rt::TraceCapture trace;
  auto first = TranslateClass::create(*runtime);
  auto second = TranslateClass::create(*runtime);
  EXPECT_EQ(TranslateClass::instance(), first.get());
  LocLUMIVEX& a = LocLUMIVEX::INS(*runtime);
  EXPECT_EQ(&LocLUMIVEX::instance(*runtime), &a);
  EXPECT_EQ(std::count(trace.lines().begin(), trace.lines().end(), "[Localization v1.70]"), 2);
  EXPECT_EQ(std::count(trace.lines().begin(), trace.lines().end(), "[LocalizationLumivex v1.73]"), 1);
  first.reset();
  EXPECT_EQ(TranslateClass::instance(), nullptr);
  LocLUMIVEX::release();
}

TEST(LanguageChoice, LibraryFallsBackToEnglishForATextItsLanguageLacks) {
  TempDir dir;
  fs::create_directories(dir.path / "assets");
  // Works on a copy, because the next steps cut a line out of a language file and the shipped
  // assets must stay as they are.
  fs::copy(fs::path(SUDSY_ASSETS_DIR) / "lang", dir.path / "assets" / "lang", fs::copy_options::recursive);
  const fs::path de = dir.path / "assets/lang/library/LocLUMIVEX_DE.txt";
  std::string text = readFile(de);
  size_t at = text.find("IDS_TR_INSTALL=");
  ASSERT_NE(at, std::string::npos);
  // Removes the whole line with its line end: if the key starts at byte 100 and the LF is at 120,
  // it erases 120 + 1 - 100 = 21 bytes. Leaving the LF would leave an empty line behind. The
  // assertion above is needed because erase throws when the position is npos.
  text.erase(at, text.find('\n', at) + 1 - at);
  writeFile(de, text);

  auto runtime = makeRuntime(dir.path, dir.path / "assets", "de-AT");
  LocLUMIVEX& library = LocLUMIVEX::INS(*runtime);
  rt::TraceCapture trace;
  auto install = makeField(300, 40, 0, 12);
  library.locText(*install, LocLUMIVEX::IDS_TR_INSTALL, 1, true, LocLUMIVEX::CASE_UP);
  EXPECT_EQ(install->text(), "INSTALL");
  // Compares the complete list, so the absent text must be reported exactly once and nothing else
  // may be traced. The capture starts after the library is built, which keeps its announcement
  // out.
  EXPECT_EQ(trace.lines(), std::vector<std::string>{"[!!!LOCALISATION ERROR!!!] ::getTxt text is absent: IDS_TR_INSTALL"});
  LocLUMIVEX::release();
}

// Unlike the library, the game doesn't borrow the English text. The field shows the key between
// exclamation marks, and getTxt returns nullopt so that a caller can tell an absent text from a
// real one.
TEST(LanguageChoice, GameShowsThePlaceholderForATextItsLanguageLacks) {
  TempDir dir;
  fs::create_directories(dir.path / "assets");
  fs::copy(fs::path(SUDSY_ASSETS_DIR) / "lang", dir.path / "assets" / "lang", fs::copy_options::recursive);
  const fs::path de = dir.path / "assets/lang/game/TranslateClass_DE.txt";
  std::string text = readFile(de);
  size_t at = text.find("IDS_TR_DONE=");
  text.erase(at, text.find('\n', at) + 1 - at);
  writeFile(de, text);

  auto runtime = makeRuntime(dir.path, dir.path / "assets", "de");
  TranslateClass loc(*runtime);
  auto done = makeField(300, 40, 0, 12);
  loc.locText(*done, TranslateClass::IDS_TR_DONE, 2, true, TranslateClass::CASE_UP);
  EXPECT_EQ(done->text(), "!!!IDS_TR_DONE!!!");
  EXPECT_EQ(loc.getTxt(TranslateClass::IDS_TR_DONE), std::nullopt);
}

// The assets directory doesn't exist, so no language file can be read. The table of languages must
// still be complete and the device must still choose German; the loss shows up in the trace and in
// the placeholder text.
TEST(LanguageChoice, MissingLanguageFileStillRegistersAndNeverCrashes) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path, dir.path / "no-assets", "de");
  rt::TraceCapture trace;
  TranslateClass loc(*runtime);
  EXPECT_EQ(loc.languages().size(), languages::gameLanguageCount());
  EXPECT_EQ(loc.langNow()->short_, "DE");
  EXPECT_TRUE(trace.contains("[!!!LOCALISATION ERROR!!!] language file absent: lang/game/TranslateClass_DE.txt"));
  auto tf = makeField(300, 40, 0, 12);
  loc.locText(*tf, TranslateClass::IDS_TR_YES);
  EXPECT_EQ(tf->text(), "!!!IDS_TR_YES!!!");
}

// Stands in for the picker: records what the engine asks of it.
class RecordingPicker : public localization::LanguagePicker {
 public:
  void addLanguageButton(const localization::LocLanguage& lang) override { log += "+" + lang.iconLabel; }
  // The leading space separates this entry from the run of "+label" entries, so the log shows the
  // order of the calls as well as their content.
  void redrawChosenLang(const localization::LocLanguage& lang) override { log += " chosen:" + lang.iconLabel; }
  // Returns the same clip on each call, so the test can later put on the stage the very object the
  // engine knows.
  std::shared_ptr<rt::DisplayObject> display() override { return clip; }

  std::string log;
  std::shared_ptr<rt::Clip> clip = std::make_shared<rt::Clip>();
  // Holds the engine's own change callback, which lets a test act as a player who picks a
  // language.
  std::function<void(const localization::LocLanguage&)> pick;
};

TEST(LanguageChoice, GameEngineDrivesItsPicker) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "da-DK");
  std::shared_ptr<RecordingPicker> picker;
  std::string made;
  localization::Localization* given = nullptr;
  // The engine calls this factory while it is being constructed, so the checks below can run
  // straight after. It hands over itself, the callback for a pick and the layout; the test keeps
  // them all in locals that outlive the call.
  TranslateClass loc(*runtime, [&](localization::Localization& engine, auto change, int columns, std::string_view align) {
    made = std::to_string(columns) + " " + std::string(align);
    given = &engine;
    picker = std::make_shared<RecordingPicker>();
    picker->pick = std::move(change);
    return picker;
  });
  EXPECT_EQ(made, "3 menuAlignmentCenter");
  EXPECT_EQ(given, &loc);
  // Buttons are added in table order, and the current language is marked once, after the last
  // button.
  EXPECT_EQ(picker->log,
            "+en_us+da+de+en_uk+es+es_ar+es_mx+fr+it+pl+hu+nl+nb+br+pt+ru+sv+fi+tr+ms+zh+ja+ko+ar+th+hi+zh_tw chosen:da");

  // A pick switches the language and every text at once.
  auto label = makeField(300, 40, 0, 12);
  loc.locText(*label, TranslateClass::IDS_TR_YES);
  picker->log.clear();
  picker->pick(static_cast<const localization::LocLanguage&>(*loc.languages()[2]));
  EXPECT_EQ(picker->log, " chosen:de");
  // This "ja" is the German word for yes, not the code for Japanese.
  EXPECT_EQ(label->text(), "ja");
  EXPECT_EQ(stored(*runtime), "DE");

  // Fetching the picker redraws the placed texts first.
  label->setText("scribbled");
  EXPECT_EQ(loc.mcComboBox(), picker);
  EXPECT_EQ(label->text(), "ja");

  // Putting the picker on the display refits the areas.
  auto area = makeField(300, 40, 0, 12);
  loc.writeInArea(*area, "DEUTSCH", 1, 20);
  rt::TextFormat shrunk = area->getTextFormat();
  // Spoils the size by hand: if nothing refits the area it stays at 5, so finding 20 again proves
  // that adding the clip to the stage set off the refit.
  shrunk.size = 5;
  area->setTextFormat(shrunk);
  runtime->stage().addChild(picker->clip);
  EXPECT_EQ(area->getTextFormat().size, 20);
}

// A period of 0.1 s is 3 frames, so 9 frames must bring 9 / 3 = 3 redraws. The field is
// overwritten before each frame, and a frame counts as a redraw when that overwritten text is gone
// afterwards.
TEST(LanguageChoice, PeriodicRedrawRunsOncePerPeriodOnTheFrameTick) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path / "data", dir.path / "assets", "en");
  GameEngine engine(*runtime, dir.path / "assets", {{"en", "EN", {{"IDS_A", "play"}}}});
  auto tf = makeField(300, 40, 0, 12);
  engine.locText(*tf, "IDS_A");
  engine.redrawEveryNseconds(0.1);  // 3 frames at 30 per second
  int redraws = 0;
  std::string seen = tf->text();
  for (int frame = 0; frame < 9; ++frame) {
    tf->setText("scribbled");
    runtime->advanceFrames(1);
    if (tf->text() != "scribbled") ++redraws;
  }
  EXPECT_EQ(redraws, 3);
  EXPECT_EQ(tf->text(), seen);
}

// mcToBtn is called twice on one clip, as can happen when a screen is set up again, and the clip
// must still work as a button.
TEST(LanguageChoice, McToBtnMakesATwoFrameButtonOnce) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path / "data", dir.path / "assets", "en");
  GameEngine engine(*runtime, dir.path / "assets", {});
  rt::Timeline timeline;
  timeline.className = "Btn";
  timeline.totalFrames = 2;
  auto clip = std::make_shared<rt::Clip>(std::make_shared<rt::Timeline>(timeline));
  clip->initialize();
  clip->stop();
  engine.mcToBtn(*clip);
  engine.mcToBtn(*clip);
  EXPECT_TRUE(clip->buttonMode());
  EXPECT_FALSE(clip->mouseChildren());
  std::string frames;
  rt::MouseEvent over(std::string(rt::MouseEvent::MOUSE_OVER), 0, 0), out(std::string(rt::MouseEvent::MOUSE_OUT), 0, 0);
  clip->dispatchEvent(over);
  frames += std::to_string(clip->currentFrame());
  clip->dispatchEvent(out);
  frames += std::to_string(clip->currentFrame());
  // Reads as frame 2, then frame 1: the mouse over shows the second frame and the mouse out
  // returns to the first.
  EXPECT_EQ(frames, "21");
}

}  // namespace
