/*
 * Places a keyed text in fields whose size or box is huge, negative, infinite or NaN, and checks
 * that fitting still ends with a finite size and position and the right text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "FixtureEngines.h"
#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"

namespace {

using namespace loctest;

// Fitting turns sizes and boxes into whole numbers; a size of 1e12 made that conversion
// undefined (the sanitizer build checks float-cast-overflow).
TEST(OversizedField, SizesAndBoxesBeyondAnyScreenAreFittedWithinTheLimits) {
  rt::FixedTextMetrics metrics;
  // The metrics are shared by all text fields through a static pointer to this local object, so
  // the pointer is cleared again before the test ends.
  rt::TextField::setMetrics(&metrics);
  TempDir dir;
  auto runtime = makeRuntime(dir.path / "data", dir.path / "assets", "en");
  GameEngine engine(*runtime, dir.path / "assets", {{"en", "EN", {{"IDS_A", "play"}}}});
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    double size, width, height;
  } cases[] = {
      {"size 1e12", 1e12, 200, 40},        {"size -1e12", -1e12, 200, 40}, {"size infinite", inf, 200, 40},
      {"size NaN", nan, 200, 40},          {"box 1e12 wide", 12, 1e12, 40}, {"box 1e12 tall", 12, 200, 1e12},
      {"box NaN", 12, nan, nan},           {"all at once", 1e300, -inf, 1e300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new field per case, because the engine remembers a field's first placement and would reuse
    // it.
    auto tf = makeField(c.width, c.height, 0, c.size);
    engine.locText(*tf, "IDS_A");
    const double size = tf->getTextFormat().size;
    EXPECT_TRUE(std::isfinite(size));
    // The extra 1 leaves room for the one that locText adds to the designed size. The absolute
    // value is taken because a negative size may stay negative.
    EXPECT_LE(std::fabs(size), rt::TextFormat::kMaxSize + 1);
    EXPECT_TRUE(std::isfinite(tf->y()));
    EXPECT_EQ(tf->text(), "play");
  }
  rt::TextField::setMetrics(nullptr);
}

}  // namespace
