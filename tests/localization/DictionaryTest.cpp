/*
 * Feeds small language files to the dictionary and checks the stored entries, the answers to
 * lookups and the exact trace lines. The parse table goes through parseAndFillDic with decoded
 * text; the lookup table adds an optional fall-back file through reserveDictionary and then asks
 * getTxt for one key. Single tests cover what the tables can't: a repeated parse, a replaced
 * fall-back, the tracing of constants and checkForError. Where a trace capture is created matters,
 * since it decides which messages a test compares.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "crosspromo/localization/LocalizationDictionary.h"
#include "localization/LocalizationDictionary.h"
#include "localization/core/Unicode.h"
#include "runtime/Trace.h"

namespace {

using localization::LocalizationDictionary;
using localization::core::decodeLanguageFile;
using Expected = std::map<std::string, std::optional<std::string>>;  // nullopt: must be absent

// The trace is compared whole and in order, so an empty list demands that parsing reports nothing.
struct ParseCase {
  const char* name;
  std::string file;  // the decoded file text
  Expected entries;
  std::vector<std::string> trace;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Trace lines are compared as whole strings, so this has to match the dictionary's own prefix to
// the last blank.
const std::string E = "[!!!LOCALISATION ERROR!!!] ";

// Empty on purpose: it ties the row type to the test, and the body keeps its objects local.
class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, StoresWhatTheLineSays) {
  const ParseCase& c = GetParam();
  // Created before the parse so that the messages of parsing itself are captured.
  rt::TraceCapture trace;
  LocalizationDictionary dic;
  dic.parseAndFillDic(c.file);
  // Looks up just the keys a row lists. A key stored by mistake goes unnoticed unless the row
  // names it with nullopt, as the row for "key = v" does with "key" beside "key ".
  for (const auto& [key, text] : c.entries) {
    auto it = dic.dic().find(key);
    if (text) {
      // Fatal, because the next line dereferences the iterator; the remaining keys and the trace
      // are then not checked.
      ASSERT_NE(it, dic.dic().end()) << "key [" << key << "]";
      EXPECT_EQ(it->second, *text) << "key [" << key << "]";
    } else {
      EXPECT_EQ(it, dic.dic().end()) << "key [" << key << "] should be absent";
    }
  }
  EXPECT_EQ(trace.lines(), c.trace);
}

// The length limit counts code points of the line before its line feed, carriage return included:
// "x=ab\r" has five and is stored, "x=a\r" has four and is ignored. The last character is then
// dropped as the presumed carriage return, so "k=abc" with a bare line feed yields "ab". Ignored
// lines still count towards the reported number: in the row without an equals sign, two comments,
// a blank line and three entries come first, which makes the bad line number 7.
INSTANTIATE_TEST_SUITE_P(
    Dictionary, ParseTable,
    testing::Values(
        ParseCase{"FiveCharactersStored", "x=ab\r\n", {{"x", "ab"}}, {}},
        ParseCase{"FourCharactersIgnored", "x=a\r\n", {{"x", std::nullopt}}, {}},
        // Four code points but five bytes: a byte count would keep it.
        ParseCase{"FourCodePointsIgnoredWhateverTheBytes", "x=\xC3\xA9\r\n", {{"x", std::nullopt}}, {}},
        ParseCase{"FiveCodePointsOfManyBytes", "x=\xC3\xA9\xE2\x82\xAC\r\n", {{"x", "\xC3\xA9\xE2\x82\xAC"}}, {}},
        ParseCase{"SecondEqualsBelongsToText", "k=a=b\r\n", {{"k", "a=b"}}, {}},
        ParseCase{"BlanksAndTabsAroundTextKept", "key= \tv \t\r\n", {{"key", " \tv \t"}}, {}},
        ParseCase{"BlankAfterKeyBelongsToKey", "key = v\r\n", {{"key ", " v"}, {"key", std::nullopt}}, {}},
        ParseCase{"BackslashBecomesLineBreak", "k=one\\two\r\n", {{"k", "one\ntwo"}}, {}},
        ParseCase{"EmptyTextStored", "keyA=\r\n", {{"keyA", ""}}, {}},
        ParseCase{"LeadingBlankIgnoredEvenWithEquals", " key=value\r\n", {{" key", std::nullopt}, {"key", std::nullopt}}, {}},
        ParseCase{"LeadingTabIsPartOfKey", "\tkey=value\r\n", {{"\tkey", "value"}}, {}},
        ParseCase{"SlashLineIgnored", "/key=value\r\n", {{"/key", std::nullopt}}, {}},
        ParseCase{"MissingEqualsReportsLineNumber",
                  "// c\r\na=11\r\nb=22\r\n\r\nc=33\r\n/ x\r\nno sign here\r\nd=44\r\n",
                  {{"a", "11"}, {"b", "22"}, {"c", "33"}, {"d", "44"}},
                  {E + "sign '=' not exist in line:7"}},
        ParseCase{"LaterDuplicateWins", "k=first\r\nk=second\r\n", {{"k", "second"}}, {}},
        ParseCase{"BareLineFeedLosesLastCharacter", "k=abc\nm=def\r\n", {{"k", "ab"}, {"m", "def"}}, {}},
        // The lost character is a whole code point, never half of one.
        ParseCase{"BareLineFeedLosesWholeCodePoint", "k=a\xC3\xA9\xC3\xA9\n", {{"k", "a\xC3\xA9"}}, {}},
        ParseCase{"NoLineEndAtAllLosesLastCharacter", "k=abc\r\nm=def", {{"k", "abc"}, {"m", "de"}}, {}},
        ParseCase{"EqualsAsLastCharacterGivesEmptyText", "abcd=", {{"abcd", ""}}, {}},
        ParseCase{"MalformedBytesRepairedInDecoding", decodeLanguageFile("k=a\xFF" "b\r\n"),
                  {{"k", "a\xEF\xBF\xBD" "b"}}, {}},
        ParseCase{"ByteOrderMarkDroppedByDecoding", decodeLanguageFile("\xEF\xBB\xBFkey=v1\r\n"), {{"key", "v1"}}, {}},
        ParseCase{"SameWithoutByteOrderMark", decodeLanguageFile("key=v1\r\n"), {{"key", "v1"}}, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(Dictionary, SecondParseLeavesNothingOfTheFirst) {
  LocalizationDictionary dic;
  dic.parseAndFillDic("one=1111\r\nboth=aaaa\r\n");
  dic.parseAndFillDic("both=bbbb\r\n");
  // Comparing the whole map catches a leftover "one", which a lookup of "both" would miss. The
  // extra parentheses keep the macro from splitting its arguments at the commas inside.
  EXPECT_EQ(dic.dic(), (std::map<std::string, std::string, std::less<>>{{"both", "bbbb"}}));
}

// The flag works for one parse: the first file traces a declaration for each of its two keys and
// clears the flag, so IDS_C of the second file leaves no line.
TEST(Dictionary, GenerateConstTracesDeclarationsOnceThenResets) {
  rt::TraceCapture trace;
  LocalizationDictionary dic;
  dic._generateConstByTrace = true;
  dic.parseAndFillDic("IDS_A=aaaa\r\nIDS_B=bbbb\r\n");
  EXPECT_FALSE(dic._generateConstByTrace);
  dic.parseAndFillDic("IDS_C=cccc\r\n");
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"public const IDS_A:String = \"IDS_A\";",
                                                     "public const IDS_B:String = \"IDS_B\";"}));
}

// Unlike the parse table, the fall-back is given as file bytes, which may begin with a byte order
// mark. The result tells an empty text from an absent one: an empty text without a fall-back comes
// back as "" and not as nullopt, yet it is reported as absent all the same.
struct LookupCase {
  const char* name;
  std::string file;
  std::optional<std::string> fallback;  // fall-back file bytes, none when absent
  std::string key;
  std::optional<std::string> result;
  // Counts one message for each dictionary that lacks the text: 1 when the fall-back supplies it
  // or there is none, 2 when the fall-back lacks it too.
  int absentMessages;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class LookupTable : public testing::TestWithParam<LookupCase> {};

TEST_P(LookupTable, AnswersAndReports) {
  const LookupCase& c = GetParam();
  crosspromo::LocalizationDictionary dic;
  dic.parseAndFillDic(c.file);
  if (c.fallback) dic.reserveDictionary(*c.fallback);
  // Created after both files are loaded, so that the comparison covers the messages of getTxt
  // alone.
  rt::TraceCapture trace;
  EXPECT_EQ(dic.getTxt(c.key), c.result);
  // Builds the expected trace as that many copies of one line; a count of 0 gives an empty list.
  EXPECT_EQ(trace.lines(), std::vector<std::string>(c.absentMessages, E + "::getTxt text is absent: " + c.key));
}

INSTANTIATE_TEST_SUITE_P(
    Dictionary, LookupTable,
    testing::Values(
        LookupCase{"Present", "IDS_A=here\r\n", std::nullopt, "IDS_A", "here", 0},
        LookupCase{"PresentIgnoresFallBack", "IDS_A=here\r\n", "\xEF\xBB\xBFIDS_A=there\r\n", "IDS_A", "here", 0},
        LookupCase{"AbsentWithoutFallBack", "IDS_A=here\r\n", std::nullopt, "IDS_B", std::nullopt, 1},
        LookupCase{"EmptyWithoutFallBack", "IDS_A=\r\n", std::nullopt, "IDS_A", "", 1},
        LookupCase{"AbsentTakenFromFallBack", "IDS_A=here\r\n", "\xEF\xBB\xBFIDS_B=there\r\n", "IDS_B", "there", 1},
        LookupCase{"EmptyTakenFromFallBack", "IDS_A=\r\n", "\xEF\xBB\xBFIDS_A=there\r\n", "IDS_A", "there", 1},
        LookupCase{"AbsentInBothReportsTwice", "IDS_A=here\r\n", "IDS_C=there\r\n", "IDS_B", std::nullopt, 2},
        LookupCase{"KeysAreCaseSensitive", "IDS_A=here\r\n", std::nullopt, "ids_a", std::nullopt, 1}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// A second fall-back takes the place of the first instead of merging with it, so IDS_A is lost
// although the new file doesn't mention it.
TEST(Dictionary, ReassignedFallBackReplacesItsTexts) {
  LocalizationDictionary dic;
  dic.reserveDictionary("IDS_A=first\r\n");
  dic.reserveDictionary("IDS_B=second\r\n");
  rt::TraceCapture trace;
  EXPECT_EQ(dic.getTxt("IDS_A"), std::nullopt);
  EXPECT_EQ(dic.getTxt("IDS_B"), "second");
}

// The expected order is repeated constants, then constants without text, then texts without a
// constant. IDS_A is found as a repeat though its two uses are not adjacent in the list, and
// IDS_EMPTY counts as absent because its text is empty. Within a pass the order is not that of the
// list: IDS_ZED comes before IDS_A, and IDS_EMPTY before IDS_MISSING.
TEST(Dictionary, CheckForErrorRunsItsThreePassesInOrder) {
  LocalizationDictionary dic;
  dic.parseAndFillDic("IDS_A=aaaa\r\nIDS_EMPTY=\r\nIDS_ZED=zzzz\r\nIDS_EXTRA=xxxx\r\n");
  rt::TraceCapture trace;
  dic.checkForError({"IDS_A", "IDS_MISSING", "IDS_A", "IDS_EMPTY", "IDS_ZED", "IDS_ZED"});
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{
                               E + "same constant value: IDS_ZED IDS_ZED",
                               E + "same constant value: IDS_A IDS_A",
                               E + "text absent for constant: IDS_EMPTY",
                               E + "text absent for constant: IDS_MISSING",
                               E + "useless text: IDS_EXTRA",
                           }));
}

}  // namespace
