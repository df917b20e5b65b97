/*
 * Measures text against the budget and rebuilds it only when it goes over, using the same code
 * point walk for counting and for cutting.
 */
#include "runtime/TextBudget.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace rt {
namespace {

// U8_NEXT yields a negative value for malformed bytes, which therefore count as bases.
bool combining(UChar32 c) { return c >= 0 && (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Walks the text a code point at a time: `visit(start, end, isMark)`; stops when it returns false.
template <class Visit>
void walk(std::string_view utf8, Visit visit) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(std::min<size_t>(utf8.size(), INT32_MAX));
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (!visit(static_cast<size_t>(start), static_cast<size_t>(i), combining(c))) return;
  }
}

}  // namespace

TextCount countText(std::string_view utf8) {
  TextCount count;
  size_t run = 0;
  walk(utf8, [&](size_t, size_t, bool mark) {
    if (mark) {
      // Marks before the first base form a run too, though they belong to no cluster.
      count.longestMarkRun = std::max(count.longestMarkRun, ++run);
    } else {
      run = 0;
      ++count.clusters;
    }
    return true;
  });
  return count;
}

std::string withinTextBudget(std::string_view utf8, bool cutClusters) {
  const TextCount count = countText(utf8);
  if (count.longestMarkRun <= TextBudget::kMaxMarksPerBase && (!cutClusters || count.clusters <= TextBudget::kMaxClusters))
    return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  size_t run = 0, clusters = 0;
  walk(utf8, [&](size_t start, size_t end, bool mark) {
    if (mark) {
      // Of twelve marks in a row the first eight are copied; returning true skips the rest and
      // walks on.
      if (++run > TextBudget::kMaxMarksPerBase) return true;
    } else {
      run = 0;
      // Ends the walk at the base after the last allowed cluster, so that cluster keeps its marks.
      if (cutClusters && ++clusters > TextBudget::kMaxClusters) return false;
    }
    out.append(utf8.substr(start, end - start));
    return true;
  });
  return out;
}

}  // namespace rt
