/*
 * These tests hold the shipped language files to their format and content, and the command-line
 * checker to its verdicts. The checker runs as a separate process, and its exit status and printed
 * lines are compared in full. The files are then read byte by byte for their shape, and through
 * both engines for their texts, switching through the languages one by one. Test data for the
 * checker is built from the game's own key list, so it follows that list when keys are added.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "LocFixture.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "languages/LanguageTable.h"
#include "localization/TranslateClass.h"
#include "localization/core/Unicode.h"
#include "runtime/Trace.h"

namespace {

using namespace loctest;
using crosspromo::LocLUMIVEX;
using localization::TranslateClass;

// The prefix shared by the engines' trace messages and the checker's reports about keys; the
// checker's own complaints about lines start with its program name instead.
const std::string E = "[!!!LOCALISATION ERROR!!!] ";

// A status of -1 means that the command didn't exit normally, for example because a signal ended
// it; out holds what it wrote to standard output.
struct CheckRun {
  int status;
  std::string out;
};

// The arguments go through the shell unquoted, which splits them at blanks, so a path passed here
// must hold no blanks or shell characters. Standard error is dropped and doesn't take part in the
// comparisons. A run over 20 seconds is ended by timeout and comes back as status 124.
CheckRun langcheck(const std::string& args) {
  std::string command = "timeout 20 " + std::string(SUDSY_LANGCHECK) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // Comes after the read loop has met the end of the output; closing earlier could cut off a
  // checker that is still writing. The result is a wait status, which the macros below unpack into
  // the exit code.
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Sorted because a directory is listed in no fixed order; this way failures come in the same order
// on each machine.
std::vector<fs::path> files(const char* sub) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(fs::path(SUDSY_ASSETS_DIR) / "lang" / sub)) out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(LanguageFiles, EveryShippedFilePassesTheChecker) {
  for (const char* sub : {"game", "library"}) {
    const bool game = std::string(sub) == "game";
    const std::vector<fs::path> list = files(sub);
    // Ties the directory to the table by number: a language file added without its row, or a row
    // without its file, fails here.
    EXPECT_EQ(list.size(), game ? languages::gameLanguageCount() : languages::libraryLanguageCount());
    for (const fs::path& file : list) {
      SCOPED_TRACE(file.string());
      CheckRun run = langcheck(std::string(game ? "--game " : "--library ") + file.string());
      EXPECT_EQ(run.status, 0);
      // The one key no constant declares, and nothing else.
      EXPECT_EQ(run.out, file.string() + "\n" + (game ? E + "useless text: IDS_TR_WALLPAPER_SAVED\n" : ""));
    }
  }
}

// An empty messages list still expects one line of output, the file's path, which the checker
// prints first.
struct CheckCase {
  const char* name;
  std::string mode;
  std::string file;  // bytes
  int status;
  std::vector<std::string> messages;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Builds a game file with one "key=text" line per declared key. The extra lines go after the keys
// and before the closing comment, so a key repeated there meets its earlier line; skipKey leaves
// one key out.
std::string fullGameFile(const std::string& extraLines = "", const std::string& skipKey = "") {
  std::string out = "\xEF\xBB\xBF// test\r\n";
  for (std::string_view key : TranslateClass::keys())
    if (key != skipKey) out += std::string(key) + "=text\r\n";
  return out + extraLines + "// end of document DO NOT REMOVE THAT LINE\r\n";
}

// Repeats a piece of several bytes, such as one UTF-8 character, which the std::string fill
// constructor can't do since it repeats a single char.
std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class CheckerTable : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckerTable, PrintsTraceMessagesAndFailsOnlyOnRealProblems) {
  const CheckCase& c = GetParam();
  TempDir dir;
  // The name alone would make the checker infer a library file. Cases with "--game" thus also
  // prove that the option beats the name, and the case without an option proves the inference.
  const fs::path file = dir.path / "LocLUMIVEX_XX.txt";  // named like a library file on purpose
  writeFile(file, c.file);
  CheckRun run = langcheck(c.mode + " " + file.string());
  EXPECT_EQ(run.status, c.status);
  std::string expected = file.string() + "\n";
  for (const std::string& m : c.messages) expected += m + "\n";
  EXPECT_EQ(run.out, expected);
}

// Useless text is reported but leaves the status at 0; the other messages bring 1. In
// EmptyTextFails the key occurs twice, and the later empty line replaces the earlier text. The 84
// in LineWithoutEqualsFails depends on the number of declared keys, so a new key moves it. The
// limit of 1000 counts characters: 1000 characters of three bytes, 3000 bytes in all, pass, while
// 1001 single-byte letters fail.
INSTANTIATE_TEST_SUITE_P(
    LanguageFiles, CheckerTable,
    testing::Values(
        CheckCase{"CompleteGameFile", "--game", fullGameFile(), 0, {}},
        CheckCase{"UselessTextDoesNotFail", "--game", fullGameFile("IDS_TR_EXTRA=extra\r\n"), 0,
                  {E + "useless text: IDS_TR_EXTRA"}},
        CheckCase{"MissingTextFails", "--game", fullGameFile("", "IDS_TR_YES"), 1,
                  {E + "text absent for constant: IDS_TR_YES"}},
        CheckCase{"EmptyTextFails", "--game", fullGameFile("IDS_TR_NO=\r\n"), 1,
                  {E + "text absent for constant: IDS_TR_NO"}},
        CheckCase{"LineWithoutEqualsFails", "--game", fullGameFile("IDS_TR_BROKEN text\r\n"), 1,
                  {E + "sign '=' not exist in line:84"}},
        CheckCase{"LibraryFile", "--library",
                  "\xEF\xBB\xBFIDS_TR_MORE_GAMES=more\r\nIDS_TR_NEW=new\r\nIDS_TR_INSTALL=get\r\n", 0, {}},
        CheckCase{"LibraryInferredFromTheName", "",
                  "IDS_TR_MORE_GAMES=more\r\nIDS_TR_NEW=new\r\n", 1, {E + "text absent for constant: IDS_TR_INSTALL"}},
        // The game drops the last character of a line without CR: a bare LF loses a letter.
        CheckCase{"BareLineFeedFails", "--library",
                  "IDS_TR_MORE_GAMES=more\r\nIDS_TR_NEW=new\nIDS_TR_INSTALL=get\r\n", 1,
                  {"sudsy-langcheck: line 2: ends in LF without CR: the game would drop the last character of the line"}},
        CheckCase{"EveryBareLineFeedIsNamed", "--library", "IDS_TR_MORE_GAMES=more\nIDS_TR_NEW=new\nIDS_TR_INSTALL=get\n", 1,
                  {"sudsy-langcheck: line 1: ends in LF without CR: the game would drop the last character of the line",
                   "sudsy-langcheck: line 2: ends in LF without CR: the game would drop the last character of the line",
                   "sudsy-langcheck: line 3: ends in LF without CR: the game would drop the last character of the line"}},
        CheckCase{"NoLineEndAtTheEndFails", "--library", "IDS_TR_MORE_GAMES=more\r\nIDS_TR_NEW=new\r\nIDS_TR_INSTALL=get", 1,
                  {"sudsy-langcheck: line 3: no line end after the last line (end the file with the closing comment "
                   "line and CR LF)"}},
        CheckCase{"TextAtTheLongestAFieldShowsPasses", "--library",
                  "IDS_TR_MORE_GAMES=" + std::string(1000, 'm') + "\r\nIDS_TR_NEW=new\r\nIDS_TR_INSTALL=get\r\n", 0, {}},
        CheckCase{"TextLongerThanAnyFieldFails", "--library",
                  "IDS_TR_MORE_GAMES=" + std::string(1001, 'm') + "\r\nIDS_TR_NEW=new\r\nIDS_TR_INSTALL=get\r\n", 1,
                  {"sudsy-langcheck: line 1: the text of IDS_TR_MORE_GAMES is longer than 1000 characters, more "
                   "than any field can show"}},
        CheckCase{"CharactersNotBytesAreCounted", "--library",
                  "IDS_TR_MORE_GAMES=more\r\nIDS_TR_NEW=" + repeated("\xE4\xB8\xAD", 1000) + "\r\nIDS_TR_INSTALL=get\r\n",
                  0, {}},
        CheckCase{"AMegabyteTextFails", "--library",
                  "IDS_TR_MORE_GAMES=more\r\nIDS_TR_NEW=new\r\nIDS_TR_INSTALL=" + std::string(1 << 20, 'g') + "\r\n", 1,
                  {"sudsy-langcheck: line 3: the text of IDS_TR_INSTALL is longer than 1000 characters, more than "
                   "any field can show"}},
        CheckCase{"GameFileCheckedAsLibrary", "--library", "IDS_TR_NEW=new\r\nIDS_TR_INSTALL=get\r\nIDS_TR_PLAY=play\r\n",
                  1, {E + "text absent for constant: IDS_TR_MORE_GAMES", E + "useless text: IDS_TR_PLAY"}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Status 2 stands apart from 1: the checker couldn't do its work, either because the path can't be
// read as a language file or because the command line is wrong. A status of 1 is left for a file
// that was read and found faulty.
TEST(LanguageFiles, CheckerRejectsUnreadableFilesAndBadUsage) {
  EXPECT_EQ(langcheck("--game /nonexistent/TranslateClass_XX.txt").status, 2);
  TempDir dir;
  // A FIFO blocked the checker for ever; `timeout` turns a hang into status 124.
  const fs::path fifo = dir.path / "TranslateClass_FIFO.txt";
  // Nothing writes to this FIFO, so a plain open for reading would wait for a writer that doesn't
  // come.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(langcheck("--game " + fifo.string()).status, 2);
  EXPECT_EQ(langcheck("--game " + dir.path.string()).status, 2);
  // 5 << 20 is 5,242,880 bytes, far more than a language file needs; the checker has to refuse it
  // rather than judge its content.
  writeFile(dir.path / "huge.txt", std::string(size_t{5} << 20, 'x'));
  EXPECT_EQ(langcheck("--game " + (dir.path / "huge.txt").string()).status, 2);
  EXPECT_EQ(langcheck("").status, 2);
  EXPECT_EQ(langcheck("--frobnicate x").status, 2);
}

// The shipped form: BOM, CR LF on every line, closing comment line last.
TEST(LanguageFiles, EveryFileHasTheShippedForm) {
  for (const char* sub : {"game", "library"})
    for (const fs::path& file : files(sub)) {
      SCOPED_TRACE(file.string());
      const std::string bytes = readFile(file);
      EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
      // Stops the test for an empty file, because back() on an empty string is undefined.
      ASSERT_FALSE(bytes.empty());
      EXPECT_EQ(bytes.back(), '\n');
      size_t lineStart = 0, lines = 0;
      std::string last;
      // Walks from LF to LF, with lineStart just past the previous one. For "a=b" with CR LF
      // starting at byte 10, the LF is at 14 and byte 13 must be the CR. The test lf > lineStart
      // comes first, so that a bare LF isn't excused by looking at the byte before its line.
      for (size_t lf = bytes.find('\n'); lf != std::string::npos; lf = bytes.find('\n', lineStart)) {
        ++lines;
        EXPECT_TRUE(lf > lineStart && bytes[lf - 1] == '\r') << "line " << lines << " has no CR";
        last = bytes.substr(lineStart, lf - lineStart);
        lineStart = lf + 1;
      }
      // The stored line stops before the LF but keeps its CR, hence the \r in the expected text.
      EXPECT_EQ(last, "// end of document DO NOT REMOVE THAT LINE\r");
    }
}

TEST(LanguageFiles, LibraryFilesHoldExactlyTheThreeKeysMoreGamesFirst) {
  for (const fs::path& file : files("library")) {
    SCOPED_TRACE(file.string());
    const std::string bytes = readFile(file);
    std::vector<std::string> keys;
    // Skips the three bytes of the BOM; otherwise they would stick to the first line and hide its
    // leading slash.
    size_t start = 3;
    for (size_t lf; (lf = bytes.find('\n', start)) != std::string::npos; start = lf + 1) {
      std::string line = bytes.substr(start, lf - start);
      // Skips comment lines. A blank line that ends in CR LF still holds its CR here, so it isn't
      // empty: it would be taken for a key and fail the comparison.
      if (line.empty() || line[0] == '/') continue;
      keys.push_back(line.substr(0, line.find('=')));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"IDS_TR_MORE_GAMES", "IDS_TR_NEW", "IDS_TR_INSTALL"}));
  }
}

// The keys tested through the engine in each language. A key the game starts to read belongs here
// too, or its text is covered by the checker's run alone.
const std::vector<std::string_view> kGameReads = {
    TranslateClass::IDS_TR_MORE_GAMES,       TranslateClass::IDS_TR_REPLAY,     TranslateClass::IDS_TR_DONE,
    TranslateClass::IDS_TR_LOADING,          TranslateClass::IDS_TR_PLEASE_WAIT, TranslateClass::IDS_TR_LEAVE_THE_GAME,
    TranslateClass::IDS_TR_YES,              TranslateClass::IDS_TR_NO,         TranslateClass::IDS_TR_TAP_HERE_TO_RESUME,
    TranslateClass::IDS_TR_FANTASTIC,        TranslateClass::IDS_TR_FABULOUS,   TranslateClass::IDS_TR_AWESOME,
    TranslateClass::IDS_TR_GREAT_JOB,        TranslateClass::IDS_TR_WELL_DONE,  TranslateClass::IDS_TR_RATE_US,
    TranslateClass::IDS_TR_RATE_AND_COMMENT, TranslateClass::IDS_TR_RATE_NOW,   TranslateClass::IDS_TR_NOT_NOW,
    TranslateClass::IDS_TR_DO_NOT_ASK_AGAIN,
};

TEST(LanguageFiles, EveryKeyTheGameReadsHasTextInEveryLanguage) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "en");
  rt::TraceCapture trace;
  TranslateClass loc(*runtime);
  ASSERT_EQ(loc.languages().size(), languages::gameLanguageCount());
  std::set<std::string> seenTexts;
  for (const auto& lang : loc.languages()) {
    loc.changeLang(*lang);
    for (std::string_view key : kGameReads) {
      std::optional<std::string> text = loc.getTxt(key);
      EXPECT_TRUE(text && !text->empty()) << lang->iconLabel << " " << key;
    }
    seenTexts.insert(*loc.getTxt(TranslateClass::IDS_TR_LEAVE_THE_GAME));
  }
  // Each language brings its own file: a mix-up of the table would repeat one.
  EXPECT_GE(seenTexts.size(), 20u);
  // The announcement must be the sole trace line after a walk through the whole table, so no file
  // was absent and no text was reported missing on the way.
  EXPECT_EQ(trace.lines(), std::vector<std::string>{"[Localization v1.70]"});
}

TEST(LanguageFiles, EveryKeyTheLibraryReadsHasItsOwnTextInEveryLanguage) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "en");
  rt::TraceCapture trace;
  LocLUMIVEX& lib = LocLUMIVEX::INS(*runtime);
  ASSERT_EQ(lib.languages().size(), languages::libraryLanguageCount());
  for (const auto& lang : lib.languages()) {
    lib.changeLang(*lang);
    for (std::string_view key : LocLUMIVEX::keys()) {
      // Looks into the dictionary itself rather than calling getTxt, because the library falls
      // back to English for an absent text, which would hide the gap.
      auto it = lib.dic().find(key);
      EXPECT_TRUE(it != lib.dic().end() && !it->second.empty()) << lang->iconLabel << " " << key;
    }
  }
  EXPECT_EQ(trace.lines(), std::vector<std::string>{"[LocalizationLumivex v1.73]"});
  LocLUMIVEX::release();
}

// The first character past opening punctuation and blanks, or "" when there is none.
std::string firstLetter(const std::string& text) {
  // Steps by whole UTF-8 characters, since the marks to skip may take several bytes. For "¿Te
  // gusta" the two bytes of the opening mark are skipped and "T" is returned.
  for (size_t i = 0; i < text.size();) {
    const size_t n = localization::core::codePointLength(text, i);
    const std::string ch = text.substr(i, n);
    if (std::string(" \t\n¿¡«(\"'“„").find(ch) == std::string::npos) return ch;
    i += n;
  }
  return "";
}

// The leave dialog capitalises its question and resume line; the rate prompt shows its texts as
// the files have them. Either way a player sees a capital first, in every script that has case.
TEST(LanguageFiles, SentencesThePlayerReadsBeginWithACapitalInEveryLanguage) {
  TempDir dir;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "en");
  TranslateClass loc(*runtime);
  const std::vector<std::string_view> capitalised = {TranslateClass::IDS_TR_LEAVE_THE_GAME,
                                                     TranslateClass::IDS_TR_TAP_HERE_TO_RESUME};
  const std::vector<std::string_view> asWritten = {
      TranslateClass::IDS_TR_RATE_US,          TranslateClass::IDS_TR_RATE_AND_COMMENT,
      TranslateClass::IDS_TR_RATE_NOW,         TranslateClass::IDS_TR_NOT_NOW,
      TranslateClass::IDS_TR_DO_NOT_ASK_AGAIN, TranslateClass::IDS_TR_RATE_DO_YOU_LIKE_THIS_GAME,
      TranslateClass::IDS_TR_RATE_SORRY_TEXT,  TranslateClass::IDS_TR_RATE_LEAVE_YOUR_MESSAGE,
      TranslateClass::IDS_TR_RATE_US_IF_YOU_LIKE_THIS_GAME, TranslateClass::IDS_TR_RATE_SEND_COMMENT,
      TranslateClass::IDS_TR_RATE_TYPE_YOUR_MESSAGE};
  std::vector<std::string> problems;
  for (const auto& lang : loc.languages()) {
    loc.changeLang(*lang);
    const auto check = [&](std::string_view key, const std::string& shown) {
      const std::string first = firstLetter(shown);
      // A character passes when upper-casing leaves it unchanged, so scripts without case and
      // digits pass by themselves. The language's locale is handed over because capitals can
      // depend on it, as with the Turkish i.
      if (first != localization::core::toUpperCase(first, loc.caseLocale()))
        problems.push_back(lang->iconLabel + " " + std::string(key) + ": \"" + shown + "\"");
    };
    for (std::string_view key : capitalised)
      check(key, loc.applyCase(loc.getTxt(key).value_or(""), TranslateClass::CASE_UP_FIRST));
    for (std::string_view key : asWritten) check(key, loc.getTxt(key).value_or(""));
  }
  // front() is safe on the failing path: GoogleTest evaluates the message when the check fails,
  // and then the list has at least one entry.
  EXPECT_TRUE(problems.empty()) << problems.size() << " texts begin in lower case, first: " << problems.front();
}

// A no-break space keeps French punctuation with its word; anywhere else it stops a text from
// wrapping where it should.
TEST(LanguageFiles, NoBreakSpacesOnlyBeforeFrenchPunctuation) {
  // The two UTF-8 bytes of U+00A0, searched for as raw bytes in the file.
  const std::string nbsp = "\xC2\xA0";
  for (const char* sub : {"game", "library"})
    for (const fs::path& file : files(sub)) {
      const std::string bytes = readFile(file);
      const bool french = file.stem().string().ends_with("_FR");
      for (size_t at = bytes.find(nbsp); at != std::string::npos; at = bytes.find(nbsp, at + 1)) {
        // If the space ends the file, this index equals the size and reads a null character, which
        // isn't among the four marks, so the check fails as it should.
        const char after = bytes[at + nbsp.size()];
        EXPECT_TRUE(french && std::string("!?:;").find(after) != std::string::npos)
            << file.filename().string() << " at byte " << at;
      }
    }
}

}  // namespace
