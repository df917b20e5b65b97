/*
 * Checks the language table against what ships with it: the text files, the picker's flag frames
 * and the two engines that load from it. The first test goes from the rows to their files and
 * flags, then from the asset directories back to the rows, so a file or a row left alone fails.
 * The second compares what each engine registered with the rows. The third appends one row to a
 * copy of the table and starts both engines twice on one data directory. A row may lack a game
 * file; only the library engine then registers it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "LocFixture.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "crosspromo/localization/LocalizationLumivex.h"
#include "languages/LanguageTable.h"
#include "localization/TranslateClass.h"
#include "runtime/Trace.h"

namespace {

using namespace loctest;
using crosspromo::LocLUMIVEX;
using languages::LanguageRow;
using localization::TranslateClass;

// Collects the frame labels of LocFlagMc from the picker art. A missing key throws and fails the
// test; if the class itself is absent the set comes back empty, and each row with a game file then
// fails its flag check.
std::set<std::string> flagLabels() {
  // Kept in a named value because the loop below walks a reference into it.
  const auto art = nlohmann::json::parse(readFile(fs::path(SUDSY_ASSETS_DIR) / "symbols/picker/flags.json"));
  std::set<std::string> out;
  for (const auto& cls : art.at("classes"))
    if (cls.at("class") == "LocFlagMc")
      for (const auto& [label, frame] : cls.at("labels").items()) out.insert(label);
  return out;
}

TEST(LanguageTable, EveryRowHasItsTwoFilesAndItsFlagAndEveryFileItsRow) {
  const std::set<std::string> flags = flagLabels();
  // The codes, flags and tags catch duplicates through insert().second; the two file sets gather
  // the names the rows claim, for the directory walk at the end.
  std::set<std::string> codes, flagsUsed, tags, gameFiles, libraryFiles;
  for (const LanguageRow& row : languages::shipped()) {
    SCOPED_TRACE(std::string(row.code));
    if (!row.gameFile.empty()) {
      EXPECT_TRUE(fs::is_regular_file(fs::path(SUDSY_ASSETS_DIR) / languages::gamePath(row)));
      gameFiles.insert(std::string(row.gameFile) + ".txt");
    }
    EXPECT_TRUE(fs::is_regular_file(fs::path(SUDSY_ASSETS_DIR) / languages::libraryPath(row)));
    libraryFiles.insert(std::string(row.libraryFile) + ".txt");
    if (!row.gameFile.empty()) EXPECT_TRUE(flags.count(std::string(row.flag))) << "no flag frame " << row.flag;
    EXPECT_FALSE(row.name.empty());
    EXPECT_TRUE(row.fonts.ends_with("Noto Sans")) << "Latin letters come from one face in every language";
    // Codes are stored and matched in upper case; one code, flag and tag per language.
    for (char c : row.code) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == '-') << row.code;
    EXPECT_TRUE(codes.insert(std::string(row.code)).second);
    EXPECT_TRUE(flagsUsed.insert(std::string(row.flag)).second);
    EXPECT_TRUE(tags.insert(std::string(row.contentTag)).second);
  }
  // A file without a row would ship and never be read.
  for (const auto& [sub, listed] : {std::pair{"game", &gameFiles}, std::pair{"library", &libraryFiles}})
    for (const auto& entry : fs::directory_iterator(fs::path(SUDSY_ASSETS_DIR) / "lang" / sub))
      EXPECT_TRUE(listed->count(entry.path().filename().string())) << entry.path();
  // The first row is the fall-back of both engines: English.
  EXPECT_EQ(languages::shipped().front().libraryFile, "LocLUMIVEX_EN");
}

// Both engines register the table in its order, each the rows that have its kind of file.
TEST(LanguageTable, BothEnginesRegisterTheRowsThatHaveTheirFiles) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "de-DE");
  TranslateClass game(*runtime);
  // The instance outlives this reference, so it is released at the end of the test, while the
  // runtime it was made with still exists.
  LocLUMIVEX& library = LocLUMIVEX::INS(*runtime);
  std::vector<std::string> expectGame, expectLibrary, gotGame, gotLibrary;
  for (const LanguageRow& row : languages::shipped()) {
    const std::string entry = std::string(row.code) + " " + std::string(row.flag);
    if (!row.gameFile.empty()) expectGame.push_back(entry + " " + std::string(row.name));
    expectLibrary.push_back(entry);
  }
  for (const auto& l : game.languages()) gotGame.push_back(l->short_ + " " + l->iconLabel + " " + l->long_);
  for (const auto& l : library.languages()) gotLibrary.push_back(l->short_ + " " + l->iconLabel);
  EXPECT_EQ(gotGame, expectGame);
  EXPECT_EQ(gotLibrary, expectLibrary);
  LocLUMIVEX::release();
}

// The how-to of docs/architecture.md: a language is one row plus its two files (and a flag frame,
// without which its button shows the "gg" flag).
class LibraryOver : public crosspromo::LocalizationLumivex {
 public:
  LibraryOver(rt::Runtime& runtime, languages::LanguageTable table) : LocalizationLumivex(runtime) {
    registerLanguages(table, Files::Library);
    // Comes after the registration, since the choice is made among the registered languages.
    loadCookiesOrUseOSlangOrSetDefault();
  }
};

TEST(LanguageTable, AnExtraLanguageIsOneRowAndItsTwoFiles) {
  TempDir dir;
  fs::create_directories(dir.path / "assets");
  // The engines read everything below one assets root, so the shipped files are copied beside the
  // new ones and the real assets stay untouched.
  fs::copy(fs::path(SUDSY_ASSETS_DIR) / "lang", dir.path / "assets/lang", fs::copy_options::recursive);
  std::vector<std::pair<std::string, std::string>> gameTexts;
  // Each text is derived from its key, so IDS_TR_DONE reads "eo IDS_TR_DONE" and in capitals "EO
  // IDS_TR_DONE", as expected below.
  for (std::string_view key : TranslateClass::keys()) gameTexts.emplace_back(key, "eo " + std::string(key));
  writeFile(dir.path / "assets/lang/game/TranslateClass_EO.txt", languageFile(gameTexts));
  writeFile(dir.path / "assets/lang/library/LocLUMIVEX_EO.txt",
            languageFile({{"IDS_TR_MORE_GAMES", "pliaj ludoj"}, {"IDS_TR_NEW", "nova"}, {"IDS_TR_INSTALL", "instali"}}));

  std::vector<LanguageRow> table(languages::shipped().begin(), languages::shipped().end());
  table.push_back({"EO", "TranslateClass_EO", "LocLUMIVEX_EO", "eo", "Esperanto", "eo", "eo-001", -1, "", "Noto Sans"});

  // Both starts keep their records in the same directory. The first finds the row by the device's
  // eo-001 and stores EO; the second runs on a de-DE device, so Esperanto can only come from that
  // record.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start, from the device" : "next start, from the stored choice");
    auto runtime = makeRuntime(dir.path, dir.path / "assets", start == 0 ? "eo-001" : "de-DE");
    // Captures from before either engine is built, so the last check covers the loading of both.
    rt::TraceCapture trace;
    TranslateClass game(*runtime, {}, table);
    ASSERT_EQ(game.languages().size(), languages::shipped().size());  // the shipped rows lack CS's game file
    EXPECT_EQ(game.langNow()->long_, "Esperanto");
    EXPECT_EQ(runtime->records().get("localization").getString("loc"), "EO");
    auto done = makeField(300, 40, 0, 20);
    game.locText(*done, TranslateClass::IDS_TR_DONE, 1, true, TranslateClass::CASE_UP);
    EXPECT_EQ(done->text(), "EO IDS_TR_DONE");
    EXPECT_EQ(done->getTextFormat().size, 20);  // fitted at its start size 21, then the row's step of −1
    EXPECT_EQ(rt::TextField::defaultLang(), "eo");

    LibraryOver library(*runtime, table);
    EXPECT_EQ(library.getTxt(LocLUMIVEX::IDS_TR_MORE_GAMES), "pliaj ludoj");
    EXPECT_FALSE(trace.contains("absent"));
  }
}

}  // namespace
