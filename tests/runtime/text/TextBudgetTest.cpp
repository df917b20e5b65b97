/*
 * Checks that text is trimmed to fixed limits on combining marks per base and on clusters, while
 * ordinary writing passes byte for byte. The trimming function is tested directly first, then
 * through a text field's plain and HTML setters.
 */
#include "runtime/TextBudget.h"

#include <gtest/gtest.h>

#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"

namespace rt {
namespace {

// Each mark takes two bytes in UTF-8, so the result is 2 * n bytes long.
std::string accents(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += "\xCC\x81";  // U+0301
  return s;
}

TEST(TextBudget, RealTextPassesAndStacksOfMarksAreCut) {
  struct Case {
    const char* what;
    std::string text, kept;
  };
  const Case cases[] = {
      {"Vietnamese", "Tiếng Việt có dấu", "Tiếng Việt có dấu"},
      {"Hebrew with points", "שָׁלוֹם עֲלֵיכֶם", "שָׁלוֹם עֲלֵיכֶם"},
      {"Hindi", "हिन्दी में खेलें", "हिन्दी में खेलें"},
      {"a family emoji", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
      {"a letter under 250,000 accents", "a" + accents(250'000) + "b", "a" + accents(TextBudget::kMaxMarksPerBase) + "b"},
      {"marks before any letter", accents(20), accents(TextBudget::kMaxMarksPerBase)},
      {"bytes that are not UTF-8", "a\xFF\xFE" + accents(3), "a\xFF\xFE" + accents(3)},
  };
  for (const auto& c : cases) EXPECT_EQ(withinTextBudget(c.text), c.kept) << c.what;

  // Every 'w' is one byte and one cluster, so size() counts clusters here. Passing false lifts the
  // cluster limit.
  const std::string page(TextBudget::kMaxClusters + 10, 'w');
  EXPECT_EQ(withinTextBudget(page).size(), TextBudget::kMaxClusters);
  EXPECT_EQ(withinTextBudget(page, false), page);
  EXPECT_EQ(countText("a" + accents(12) + "bc").longestMarkRun, 12u);
  // The a and its 12 marks form one cluster; b and c make three.
  EXPECT_EQ(countText("a" + accents(12) + "bc").clusters, 3u);
}

// Whatever a field is given, it lays out within the budget: a name from the service, a title
// from a cached record, the policy.
TEST(TextBudget, AFieldHoldsNoMoreThanTheBudget) {
  FixedTextMetrics metrics;
  TextField::setMetrics(&metrics);
  TextField field;
  field.setText("a" + accents(250'000));
  EXPECT_EQ(field.text(), "a" + accents(TextBudget::kMaxMarksPerBase));
  field.setHtmlText("<p>a" + accents(100) + "</p>");
  EXPECT_EQ(field.text(), "a" + accents(TextBudget::kMaxMarksPerBase));
  // The metrics pointer is shared by all fields and refers to a local, so it is cleared before
  // that local goes away.
  TextField::setMetrics(nullptr);
}

}  // namespace
}  // namespace rt
