/*
 * Holds the library and the path parser to their limits. Small helpers assemble JSON around the
 * one field or count under test, the text is loaded and then validated, and the complete list of
 * messages is compared. Further tests take class nesting and the class count to the limit and one
 * step past it, and check that path data yields finite numbers or an error with a position.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>

#include "runtime/symbols/SvgPath.h"
#include "runtime/symbols/SymbolLibrary.h"
#include "runtime/symbols/SymbolReader.h"

namespace rt {
namespace {

using ::testing::HasSubstr;

// The fields are pasted in after "frames": 1, so they must be valid members without a trailing
// comma. The "]}" added here closes the class and the list, and the last brace closes the
// document.
std::string classWith(const std::string& fields) {
  return R"({"classes": [{"class": "A", "frames": 1, )" + fields + "}]}";
}

// The child already has a valid shape, so a message can only come from the added fields.
std::string childWith(const std::string& fields) {
  return classWith(R"("children": [{"name": "c", "shape": {"rect": [0, 0, 1, 1]}, )" + fields + "}]");
}

std::string textWith(const std::string& fields) {
  return classWith(R"("children": [{"name": "t", "text": {)" + fields + "}}]");
}

// "Class0" holds "Class1", which holds "Class2", and so on.
std::string chainOfClasses(int count) {
  // A count of 2 gives Class0 with a child of Class1, and Class1 without children: the last class
  // names no successor, so no reference is left open.
  std::string out = R"({"classes": [)";
  for (int i = 0; i < count; ++i) {
    if (i) out += ",";
    out += R"({"class": "Class)" + std::to_string(i) + R"(", "frames": 1)";
    if (i + 1 < count) out += R"(, "children": [{"clip": "Class)" + std::to_string(i + 1) + R"("}])";
    out += "}";
  }
  return out + "]}";
}

std::string manyChildren(size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) list += std::string(i ? "," : "") + R"({"shape": {"rect": [0, 0, 1, 1]}})";
  return classWith(R"("children": [)" + list + "]");
}

// Puts the problems found while loading before those found by validating. The expected lists below
// depend on that order.
std::vector<std::string> loadAndValidate(SymbolLibrary& lib, const std::string& json) {
  auto problems = lib.loadJson(json, "t.json");
  auto more = lib.validate();
  problems.insert(problems.end(), more.begin(), more.end());
  return problems;
}

// Each case was found by probing: a crash (recursion, a NaN cast to int), memory without end or
// a start-up of many seconds. Each is now one message naming the file and the clip.
TEST(SymbolLimits, DocumentsBeyondTheLimitsAreRefusedWithOneMessage) {
  const int deep = SymbolLimits::kMaxNesting;
  // Counts are built from the limits where possible, but the messages spell the numbers out, so
  // changing a limit means changing the texts too. In the chain of 30,000, Class0 to Class4095
  // fill the library and one message covers all the refused rest. Class4095 then names a class
  // that was never stored, and the stored chain is 4096 deep. In the long path case, "M0 0" and
  // 70000 spaces make 70004 bytes.
  const struct {
    const char* what;
    std::string json;
    // The full list in order: a message too many fails the case just as a missing one does.
    std::vector<std::string> messages;
  } cases[] = {
      {"brackets 100,000 deep", std::string(100000, '['), {"t.json: nests brackets deeper than 64 levels"}},
      {"brackets one beyond", std::string(static_cast<size_t>(deep) + 1, '[') + std::string(static_cast<size_t>(deep) + 1, ']'),
       {"t.json: nests brackets deeper than 64 levels"}},
      {"a frame count of 2,147,483,647", R"({"classes": [{"class": "GameRoot", "frames": 2147483647}]})",
       {"t.json: GameRoot: \"frames\" must be a positive integer up to 10000, not 2147483647"}},
      {"a label far beyond an unusable frame count", R"({"classes": [{"class": "A", "frames": "x", "labels": {"end": 2147483647}}]})",
       {"t.json: A: \"frames\" must be a positive integer up to 10000, not \"x\"",
        "t.json: A: label 'end' on frame 2147483647 is outside 1..10000"}},
      {"a chain of 4,000 classes", chainOfClasses(4000), {"t.json: Class0: nests clip classes 4000 deep, more than 32"}},
      {"a chain of 30,000 classes", chainOfClasses(30000),
       {"t.json: Class4096: the library already holds 4096 clip classes, the most it takes",
        "t.json: Class4095: child #1 refers to unknown class 'Class4096'",
        "t.json: Class0: nests clip classes 4096 deep, more than 32"}},
      {"a chain one class too long", chainOfClasses(SymbolLimits::kMaxClassNesting + 1),
       {"t.json: Class0: nests clip classes 33 deep, more than 32"}},
      {"too many children", manyChildren(SymbolLimits::kMaxChildren + 1), {"t.json: A: has 2001 children, more than 2000"}},
      {"a position beyond the stage by far", childWith(R"("x": 1e300)"),
       {"t.json: A: child 'c': \"x\" must be within -1000000..1000000, not 1e+300"}},
      {"a scale beyond", childWith(R"("scaleY": -2e6)"),
       {"t.json: A: child 'c': \"scaleY\" must be within -1000000..1000000, not -2000000.0"}},
      {"a rect beyond", classWith(R"("children": [{"name": "c", "shape": {"rect": [0, 0, 1e9, 1]}}])"),
       {"t.json: A: child 'c': shape: \"rect\" must be [x, y, width, height] with no negative size, not [0,0,1000000000.0,1]"}},
      {"a text size of 1e12", textWith(R"("size": 1e12)"),
       {"t.json: A: child 't': text: \"size\" must be within -1000..1000, not 1000000000000.0"}},
      {"a text field 1e12 wide", textWith(R"("width": 1e12)"),
       {"t.json: A: child 't': text: \"width\" must be within -1000000..1000000, not 1000000000000.0"}},
      {"path data with a huge coordinate", classWith(R"("children": [{"name": "c", "shape": {"path": "M 0 1e200 A 1 1 0 0 0 0 0"}}])"),
       {"t.json: A: child 'c': shape: bad path data: number out of range at position 4, near \"1e200 A \""}},
      {"path data of too many bytes", classWith(R"("children": [{"name": "c", "shape": {"path": "M0 0)" + std::string(70000, ' ') + R"("}}])"),
       {"t.json: A: child 'c': shape: \"path\" data is 70004 bytes, more than 65536"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new library for each case, since most documents define a class "A" and would otherwise be
    // reported as defined twice.
    SymbolLibrary lib;
    EXPECT_THAT(loadAndValidate(lib, c.json), ::testing::ElementsAreArray(c.messages));
  }
}

TEST(SymbolLimits, ClassesNestedToTheLimitBuildAndOneMoreIsRefused) {
  SymbolLibrary lib;
  ASSERT_THAT(loadAndValidate(lib, chainOfClasses(SymbolLimits::kMaxClassNesting)), ::testing::IsEmpty());
  auto clip = lib.create("Class0");
  // Starts at 1 to count Class0 itself. Each step down to the first child adds one, so 32 classes
  // take 31 steps and end at 32.
  int depth = 1;
  for (Clip* at = clip.get(); at->numChildren() > 0; ++depth) at = dynamic_cast<Clip*>(&at->getChildAt(0));
  EXPECT_EQ(depth, SymbolLimits::kMaxClassNesting);

  SymbolLibrary over;
  // The reported problems are ignored on purpose: create() has to refuse the class by itself, even
  // for a caller that never looked at them. With 33 classes Class0 is one too deep, while Class1
  // starts a chain of 32.
  loadAndValidate(over, chainOfClasses(SymbolLimits::kMaxClassNesting + 1));
  try {
    over.create("Class0");
    // Reached only if create() returned normally. Without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "built a class nested beyond the limit";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("'Class0' nests clip classes more than 32 deep"));
  }
  // Below the top the same chain is within the limit.
  EXPECT_NO_THROW(over.create("Class1"));
}

TEST(SymbolLimits, TheLibraryTakesAtMostItsClassLimit) {
  SymbolLibrary lib;
  std::string json = R"({"classes": [)";
  // The "<=" makes one class more than the limit, C0 to C4096, so just the last one is refused.
  for (size_t i = 0; i <= SymbolLimits::kMaxClasses; ++i)
    json += std::string(i ? "," : "") + R"({"class": "C)" + std::to_string(i) + R"(", "frames": 1})";
  auto problems = lib.loadJson(json + "]}", "t.json");
  EXPECT_THAT(problems, ::testing::ElementsAre("t.json: C4096: the library already holds 4096 clip classes, the most it takes"));
  // The classes taken before the limit was reached stay in the library.
  EXPECT_EQ(lib.classNames().size(), SymbolLimits::kMaxClasses);
}

// Arcs whose radii are tiny beside their chord used to turn NaN into a segment count.
TEST(SymbolLimits, DegenerateArcsBecomeLinesWithFiniteEnds) {
  // The square of 1e-300 or 1e-200 underflows to zero in a double, so arc formulas that divide by
  // squared radii break down here. A start at 1e6 is still accepted, so these cases reach the arc
  // code and are not refused for their range.
  for (const char* data : {"M 0 0 A 1e-300 1e-300 0 0 0 1000 1000", "M 0 0 A 1e-200 5 0 1 1 999999 -999999",
                           "M 0 1e6 A 1 1 0 0 0 0 0", "M 0 0 a 1e-320 1e-320 0 0 0 5 5"}) {
    SCOPED_TRACE(data);
    for (const auto& c : parseSvgPath(data))
      for (double v : c.p) EXPECT_TRUE(std::isfinite(v));
  }
  try {
    // Each number alone is acceptable, but the relative step ends at 900000 + 900000 = 1800000.
    // The limit therefore has to be checked on the resulting point as well as on the numbers read.
    parseSvgPath("M 900000 0 l 900000 0");
    ADD_FAILURE() << "relative steps added up beyond the limit";
  } catch (const SvgPathError& e) {
    // Counted from 0, position 11 is the letter "l": the error points at the command, not at one
    // of its numbers.
    EXPECT_THAT(e.what(), HasSubstr("coordinate out of range at position 11"));
  }
}

}  // namespace
}  // namespace rt
