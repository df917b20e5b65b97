#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "localization/Localization.h"
#include "localization/TranslateClass.h"

namespace {

using localization::Localization;
using localization::TranslateClass;

// Boxes of the game's labels where a script's line height decides the size: the praise
// ribbons, the leave dialog's yes and no buttons, the more-games button.
struct Box {
  const char* name;
  double width, height, size;
  int maxLines;
};
constexpr Box kBoxes[] = {
    {"praise ribbon", 280, 48, 30, 2},
    {"yes/no button", 272, 64, 44, 1},
    {"more-games button", 156, 80, 26, 2},
};

// A short word in each language (its yes), fitted like those labels, lands close to the size
// the Latin word gets in the same box: a script whose faces have a tall line height would be
// drawn visibly smaller than the Latin texts beside it.
class ScriptSize : public rendertest::RenderTest {};

TEST_F(ScriptSize, EveryLanguageFitsAShortWordNearTheLatinSize) {
  TranslateClass loc(makeRuntime("en-GB"));
  const auto fitted = [&](const Box& box) {
    auto field = std::make_shared<rt::TextField>();
    field->setWidth(box.width);
    field->setHeight(box.height);
    rt::TextFormat format;
    format.size = box.size;
    field->setTextFormat(format);
    loc.locText(*field, TranslateClass::IDS_TR_YES, box.maxLines, true, Localization::CASE_UP);
    // Before the language's own size step, which is a choice and not the script's doing.
    return field->getTextFormat().size - loc.sizeStepFor(*field);
  };
  std::map<std::string, double> latin;
  for (const Box& box : kBoxes) latin[box.name] = fitted(box);

  // Well below: more than 8 % smaller than the Latin word. The CJK faces come to 93 %; the
  // non-UI Arabic faces drew 65 %, the Thai ones 90 %.
  constexpr double kLeast = 0.92;
  std::vector<std::string> problems;
  for (const auto& lang : loc.languages()) {
    loc.changeLang(*lang);
    for (const Box& box : kBoxes) {
      const double size = fitted(box);
      if (size < kLeast * latin[box.name])
        problems.push_back(lang->iconLabel + " in the " + box.name + ": " + std::to_string(size) + " against " +
                           std::to_string(latin[box.name]) + " for Latin (\"" + *loc.getTxt(TranslateClass::IDS_TR_YES) +
                           "\")");
    }
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " too small, first: " << problems.front();
}

}  // namespace
