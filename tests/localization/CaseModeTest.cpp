/*
 * Runs letter-case conversion in the game engine and the library engine and compares the results.
 * Table rows go through one parameterized body, which builds a fresh runtime, constructs the
 * engine the row names and calls applyCase on it directly. The two tests after the table build
 * engines over fixture languages instead, because Turkish casing depends on the current language
 * and because locText has to pass its mode on to the conversion. Both engines take the same mode
 * strings, but they find the start of a word by different rules, so an expected text holds for one
 * engine and not necessarily for the other.
 */
#include <gtest/gtest.h>

#include <string>

#include "FixtureEngines.h"
#include "runtime/TextField.h"

namespace {

using namespace loctest;
using localization::Localization;

// A row has to name its engine because the same mode and text can give different results: "(tap)
// here" with FIRST becomes "(Tap) here" in the game and stays unchanged in the library.
enum class Which { Game, Library };

// The mode is a view and owns no characters, so a row may take only a constant or a literal that
// outlives the test run.
struct CaseRow {
  Which engine;
  std::string_view mode;
  std::string in, out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CaseRow; without it a failing parameter is printed as raw bytes.
void PrintTo(const CaseRow& c, std::ostream* os) {
  *os << (c.engine == Which::Game ? "game " : "library ") << c.mode << " [" << c.in << "]";
}

class CaseModes : public testing::TestWithParam<CaseRow> {
 protected:
  // Declared before the runtime, whose initializer reads the path. Destruction runs in reverse
  // order, so the runtime is gone before its directory is.
  TempDir dir_;
  std::unique_ptr<rt::Runtime> runtime_ = makeRuntime(dir_.path, dir_.path, "en");
};

TEST_P(CaseModes, Converts) {
  const CaseRow& c = GetParam();
  // The conditional constructs just the chosen engine, as a temporary that dies at the end of this
  // statement; the result is kept in a string of its own.
  std::string got = c.engine == Which::Game ? Localization(*runtime_).applyCase(c.in, c.mode)
                                            : crosspromo::LocalizationLumivex(*runtime_).applyCase(c.in, c.mode);
  EXPECT_EQ(got, c.out) << (c.engine == Which::Game ? "game " : "library ") << c.mode << " of [" << c.in << "]";
}

constexpr Which G = Which::Game, L = Which::Library;
// The game's constants also serve the library rows, so these rows hold only while both engines
// understand the same mode strings.
constexpr std::string_view UP = Localization::CASE_UP, LOW = Localization::CASE_LOW, NO = Localization::CASE_NO,
                           FIRST = Localization::CASE_UP_FIRST, ALL = Localization::CASE_UP_FIRST_ALL;

INSTANTIATE_TEST_SUITE_P(
    Engines, CaseModes,
    testing::Values(
        // Whole-text modes: full Unicode mapping, alike in both engines.
        CaseRow{G, UP, "more games", "MORE GAMES"}, CaseRow{G, UP, "straße", "STRASSE"},
        CaseRow{G, UP, "ещё игры", "ЕЩЁ ИГРЫ"}, CaseRow{G, UP, "ça va", "ÇA VA"},
        CaseRow{G, UP, "ελάτε", "ΕΛΆΤΕ"}, CaseRow{G, UP, "เล่น", "เล่น"},
        CaseRow{L, UP, "straße", "STRASSE"}, CaseRow{L, UP, "więcej gier", "WIĘCEJ GIER"},
        CaseRow{G, LOW, "ÇA VA", "ça va"}, CaseRow{G, LOW, "ΣΟΦΟΣ", "σοφος"},
        CaseRow{L, LOW, "WIĘCEJ", "więcej"}, CaseRow{G, LOW, "!!!IDS_TR_X!!!", "!!!ids_tr_x!!!"},
        // Game "caseUpFirst": the first letter in any script, past white space and opening
        // punctuation; a text that already begins with a capital or a digit stays as it is.
        CaseRow{G, FIRST, "leave the game?", "Leave the game?"},
        CaseRow{G, FIRST, "Leave the game?", "Leave the game?"},
        CaseRow{G, FIRST, "выйти из игры?", "Выйти из игры?"},
        CaseRow{G, FIRST, "élan vital", "Élan vital"},
        CaseRow{G, FIRST, "  two blanks", "  Two blanks"},
        CaseRow{G, FIRST, "Yes\tno", "Yes\tno"},
        CaseRow{G, FIRST, "(tap) here", "(Tap) here"},
        CaseRow{G, FIRST, "¿quieres salir del juego?", "¿Quieres salir del juego?"},
        CaseRow{G, FIRST, "¿Quieres salir del juego?", "¿Quieres salir del juego?"},
        CaseRow{G, FIRST, "¡¿«hola»?!", "¡¿«Hola»?!"},
        CaseRow{G, FIRST, "3 herramientas", "3 herramientas"},
        CaseRow{G, FIRST, "ǆungla", "ǅungla"},  // title case, not upper case
        CaseRow{G, FIRST, "ゲームをやめる?", "ゲームをやめる?"},
        CaseRow{G, FIRST, "", ""},
        CaseRow{G, ALL, "tap here to resume", "Tap Here To Resume"},
        CaseRow{G, ALL, "one\ttwo\nthree", "One\tTwo\nThree"},
        CaseRow{G, ALL, "über alles gut", "Über Alles Gut"},
        CaseRow{G, ALL, "(tap) «here» 2 go", "(Tap) «Here» 2 Go"},
        // Library: any script, only after a blank (the start counts as one).
        CaseRow{L, FIRST, "выйти из игры", "Выйти из игры"},
        CaseRow{L, FIRST, "élan vital", "Élan vital"},
        CaseRow{L, FIRST, "Hello world", "Hello world"},
        CaseRow{L, FIRST, "  hello", "  Hello"},
        CaseRow{L, FIRST, "(tap) here", "(tap) here"},
        CaseRow{L, ALL, "more\tgames now", "More\tgames Now"},
        CaseRow{L, ALL, "über alles  gut", "Über Alles  Gut"},
        CaseRow{L, ALL, "新 游戏", "新 游戏"},
        // Anything else leaves the text alone.
        CaseRow{G, NO, "mIxEd", "mIxEd"}, CaseRow{L, "caseSideways", "mIxEd", "mIxEd"}));

// Turkish pairs i with İ and ı with I, where other languages pair i with I. The rule has to follow
// the current language at the time of the call, which the switch to English at the end shows on
// the same engine.
TEST(CaseModesThroughPlacement, TurkishCasesWithTurkishRulesWhileCurrent) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path / "data", dir.path / "assets", "tr");
  const std::vector<FixtureLanguage> langs = {{"en", "EN", {{"IDS_A", "a"}}}, {"tr", "TR", {{"IDS_A", "a"}}}};
  GameEngine game(*runtime, dir.path / "assets", langs);
  LibraryEngine library(*runtime, dir.path / "assets", langs);
  EXPECT_EQ(game.applyCase("yükleniyor", Localization::CASE_UP), "YÜKLENİYOR");
  EXPECT_EQ(game.applyCase("KAPAT", Localization::CASE_LOW), "kapat");
  EXPECT_EQ(game.applyCase("IŞIK", Localization::CASE_LOW), "ışık");
  EXPECT_EQ(library.applyCase("indir şimdi", Localization::CASE_UP_FIRST_ALL), "İndir Şimdi");
  // The opening mark is skipped first and the Turkish rule then applies to the letter found, so
  // both rules have to work together here.
  EXPECT_EQ(game.applyCase("¿iptal mi?", Localization::CASE_UP_FIRST), "¿İptal mi?");
  // After the switch the same input differs in one letter: the i of "yükleniyor" now becomes a
  // plain I.
  game.changeLang(game.lang("en"));
  EXPECT_EQ(game.applyCase("yükleniyor", Localization::CASE_UP), "YÜKLENIYOR");
}

TEST(CaseModesThroughPlacement, LibraryPlacesWithItsOwnRule) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path / "data", dir.path / "assets", "ru");
  // The quotation mark directly before the first letter is what separates the two rules. The game
  // skips it and raises the н; the library sees the mark at the start and leaves that word alone.
  // Both raise the д, which follows a blank.
  const std::vector<FixtureLanguage> langs = {{"ru", "RU", {{"IDS_TR_NEW", "«новинка» дня"}}}};
  GameEngine game(*runtime, dir.path / "assets", langs);
  LibraryEngine library(*runtime, dir.path / "assets", langs);
  auto a = makeField(400, 40, 0, 12), b = makeField(400, 40, 0, 12);
  game.locText(*a, "IDS_TR_NEW", 1, true, Localization::CASE_UP_FIRST_ALL);
  library.locText(*b, "IDS_TR_NEW", 1, true, Localization::CASE_UP_FIRST_ALL);
  EXPECT_EQ(a->text(), "«Новинка» Дня");
  EXPECT_EQ(b->text(), "«новинка» Дня");  // the library's rule stops at the quotation mark
}

}  // namespace
