#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// What one text field may ask of the shaper. A letter under thousands of combining accents, or a
// page of hundreds of thousands of clusters, costs the shaper seconds to minutes of the main
// thread; no real text needs either.
struct TextBudget {
  // Combining marks on one base character: Vietnamese stacks two, Hebrew with its cantillation
  // four or so; the Unicode stream-safe limit is thirty.
  static constexpr size_t kMaxMarksPerBase = 8;
  // Clusters laid out in one field.
  static constexpr size_t kMaxClusters = 100'000;
};

struct TextCount {
  size_t clusters = 0;         // base characters, each with the marks on it
  size_t longestMarkRun = 0;   // the most combining marks on one base
};

// Counts `utf8` (bytes that are not UTF-8 count as base characters).
TextCount countText(std::string_view utf8);

// `utf8` within the budget: marks beyond kMaxMarksPerBase on one base are dropped and, when
// `cutClusters`, everything after kMaxClusters clusters. Unchanged text is returned as it came.
std::string withinTextBudget(std::string_view utf8, bool cutClusters = true);

}  // namespace rt
