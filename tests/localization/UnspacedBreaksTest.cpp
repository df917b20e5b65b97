#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocFixture.h"
#include "FixtureEngines.h"
#include "localization/core/UnspacedBreaks.h"

namespace {

using localization::core::unspacedBreaks;
using namespace loctest;

struct BreakCase {
  const char* name;
  std::string text, lang;
  std::vector<std::string> pieces;  // the text cut at every opportunity; one piece for none
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class UnspacedBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(UnspacedBreaks, OpportunitiesFallBetweenWordsOnlyInTextsWithoutBlanks) {
  const BreakCase& c = GetParam();
  std::vector<std::string> pieces;
  size_t from = 0;
  for (size_t at : unspacedBreaks(c.text, c.lang)) {
    pieces.push_back(c.text.substr(from, at - from));
    from = at;
  }
  pieces.push_back(c.text.substr(from));
  EXPECT_EQ(pieces, c.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnspacedBreaks,
    testing::Values(
        // Thai words from the dictionary, never between a letter and its vowel or tone mark.
        BreakCase{"ThaiWords", "ภาษาไทย", "th", {"ภาษา", "ไทย"}},
        BreakCase{"ThaiSentence", "เล่นอีกครั้ง", "th", {"เล่น", "อีก", "ครั้ง"}},
        // Japanese and Chinese between characters, but a closing mark stays with its word.
        BreakCase{"JapaneseKana", "すごい！", "ja", {"す", "ご", "い！"}},
        BreakCase{"ChineseHan", "再玩一次", "zh-CN", {"再", "玩", "一", "次"}},
        BreakCase{"ChineseComma", "好的，谢谢", "zh-TW", {"好", "的，", "谢", "谢"}},
        // Texts that break at blanks keep doing so: no opportunities at all.
        BreakCase{"ThaiWithABlank", "ภาษา ไทย", "th", {"ภาษา ไทย"}},
        BreakCase{"LatinWord", "supercalifragilistic", "en", {"supercalifragilistic"}},
        BreakCase{"LatinHyphen", "dress-up", "en", {"dress-up"}},
        BreakCase{"Cyrillic", "Русский", "ru", {"Русский"}},
        BreakCase{"Empty", "", "th", {""}}),
    [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// The fit of a text without blanks breaks it into lines at those opportunities, keeping every
// character, where it used to shrink the text until it fitted on one line.
TEST(UnspacedFitting, ATextWithoutBlanksBreaksBetweenWordsAndKeepsItsSize) {
  rt::FixedTextMetrics metrics;
  rt::ScopedTextMetrics scope{&metrics};
  TempDir dir;
  auto runtime = makeRuntime(dir.path, dir.path, "th");
  GameEngine engine(*runtime, dir.path, {{"th", "TH", {{"IDS_TR_X", "x"}}}});
  struct Case {
    const char* lang;
    std::string text;
  };
  const Case cases[] = {{"th", "ไม่มีการเชื่อมต่ออินเทอร์เน็ต"},
                        {"ja", "インターネットに接続されていません。"},
                        {"zh-CN", "未检测到网络连接。请先连接网络。"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    auto tf = makeField(150, 200, 0, 12);
    tf->setLang(c.lang);
    engine.writeInArea(*tf, c.text, 4, 20, false);
    std::string shown = tf->text(), joined;
    for (char ch : shown)
      if (ch != '\n') joined += ch;
    EXPECT_EQ(joined, c.text) << "no character lost or added";
    const std::vector<size_t> allowed = unspacedBreaks(c.text, c.lang);
    size_t offset = 0, lines = 1;
    for (char ch : shown) {
      if (ch == '\n') {
        ++lines;
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), offset), allowed.end()) << "a break at byte " << offset;
      } else {
        ++offset;
      }
    }
    EXPECT_GE(lines, 2u);
    // On one line the text would have shrunk below 8 points.
    EXPECT_GE(tf->getTextFormat().size, 8) << shown;
  }
}

}  // namespace
