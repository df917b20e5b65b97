/*
 * Checks which parts of a back buffer must be drawn again, given how many presents old its content
 * is. Each case feeds a fresh WindowCopy a run of presents through lacking(), which remembers
 * earlier damage, and compares the last answer. forget() drops that memory.
 */
#include "backend/video/WindowCopy.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace backend {
namespace {

constexpr int kW = 200, kH = 100;
const PixelRect kA{0, 0, 10, 10}, kB{60, 40, 70, 50}, kC{150, 80, 160, 90};

// An age of 1 means the buffer holds the previous frame, and 0 that its content is unknown.
struct Present {
  Damage changed;
  int age;
  int width = kW;
};

struct Case {
  const char* what;
  std::vector<Present> presents;  // the last one's result is checked
  Damage lacks;
};

// The order of the rectangles is not part of the result, so both sides are sorted before they are
// compared.
std::vector<PixelRect> sorted(std::vector<PixelRect> rects) {
  std::sort(rects.begin(), rects.end(), [](auto& a, auto& b) { return std::tie(a.x0, a.y0) < std::tie(b.x0, b.y0); });
  return rects;
}

// A back buffer `age` presents old lacks what every frame since it changed, so drawing straight
// into it redraws those too; whatever is not known is whole.
TEST(WindowCopy, TheBackBufferLacksWhatChangedSinceItWasDrawn) {
  const Damage a{false, {kA}}, b{false, {kB}}, c{false, {kC}}, full{true, {}}, none{};
  const Case cases[] = {
      {"age unknown", {{a, 0}}, full},
      {"kept the last frame", {{a, 1}, {b, 1}}, b},
      {"two frames old", {{a, 2}, {b, 2}}, {false, {kA, kB}}},
      {"three frames old", {{a, 3}, {b, 3}, {c, 3}}, {false, {kA, kB, kC}}},
      {"older than what is known", {{a, 2}}, full},
      {"older than the history", {{a, 1}, {b, 1}, {c, 1}, {a, 1}, {b, 5}}, full},
      {"a whole frame since", {{full, 1}, {b, 2}}, full},
      {"a whole frame before it was drawn", {{full, 1}, {a, 1}, {b, 2}}, {false, {kA, kB}}},
      {"an unchanged frame between", {{a, 1}, {none, 1}, {b, 3}}, {false, {kA, kB}}},
      {"a new size forgets the past", {{a, 1}, {b, 2, kW + 1}}, full},
  };
  for (const Case& t : cases) {
    WindowCopy copy(nullptr);
    Damage got;
    for (const Present& p : t.presents) got = copy.lacking(p.changed, p.width, kH, p.age);
    EXPECT_EQ(got.full, t.lacks.full) << t.what;
    EXPECT_EQ(sorted(got.rects), sorted(t.lacks.rects)) << t.what;
  }
}

TEST(WindowCopy, ForgettingMakesTheNextFrameWhole) {
  WindowCopy copy(nullptr);
  copy.lacking({false, {kA}}, kW, kH, 1);
  copy.forget();
  // Age 2 needs the damage of the frame before, which was forgotten. This call starts a new
  // history, so the next one at age 2 finds what it needs.
  EXPECT_TRUE(copy.lacking({false, {kB}}, kW, kH, 2).full);
  EXPECT_FALSE(copy.lacking({false, {kC}}, kW, kH, 2).full);
}

}  // namespace
}  // namespace backend
