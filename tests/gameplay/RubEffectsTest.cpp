/*
 * Drives RubEffects on a bare stage with a millisecond clock kept by hand, and reads the outcome
 * from its lather and piece counts. Each simulated move is reported first as a pointer move, then
 * as a rub of a named area, and then time is advanced. Pieces of the trail go on counting after
 * they have faded, so the expected totals include them.
 */
#include "gameplay/RubEffects.h"

#include <gtest/gtest.h>

#include <memory>

namespace gameplay {
namespace {

using std::chrono::milliseconds;

struct Effects : ::testing::Test {
  rt::Clip stage;
  RubEffects fx{[](const std::string& cls) { return cls == "FxMissing" ? nullptr : std::make_shared<rt::Clip>(); }};
  Effects() { stage.addChild(fx.layer().shared_from_this()); }

  // A rub back and forth over `area`, one move a frame.
  void rub(const std::string& area, RubEffects::Feel feel, int moves, int& ms, double x0 = 400) {
    // The caller's ms runs on from one rub to the next, but the path starts afresh: move 0 is at
    // (x0, 300), move 9 at (x0 + 180, 300) and move 10 at (x0, 320).
    for (int i = 0; i < moves; ++i, ms += 33) {
      const rt::Point at{x0 + (i % 10) * 20.0, 300 + (i / 10 % 2) * 20.0};
      fx.moved(at, milliseconds(ms));
      fx.rubbed(area, at, feel, milliseconds(ms));
      fx.advance(milliseconds(ms));
    }
  }
};

TEST_F(Effects, LatherBuildsUnderTheFingerUpToALimitAndPopsWhenTheAreaIsClean) {
  int ms = 0;
  rub("spot1", RubEffects::Feel::Lather, 5, ms);
  EXPECT_GT(fx.latherCount(), 0u);
  rub("spot1", RubEffects::Feel::Lather, 300, ms);
  EXPECT_EQ(fx.latherCount(), RubEffects::kMaxLatherPerArea);
  // The limit holds for each area by itself, so a second area can push the total past it.
  rub("spot2", RubEffects::Feel::Lather, 20, ms, 800);
  const size_t both = fx.latherCount();
  EXPECT_GT(both, RubEffects::kMaxLatherPerArea);
  // It stays while nothing rubs.
  fx.advance(milliseconds(ms += 5000));
  EXPECT_EQ(fx.latherCount(), both);
  // Clean: spot1's lather pops and is gone after the pop; sparkles fly and go too.
  fx.cleaned("spot1", {500, 300}, milliseconds(ms));
  EXPECT_EQ(fx.latherCount(), both - RubEffects::kMaxLatherPerArea);
  fx.advance(milliseconds(ms += 1000));
  EXPECT_EQ(fx.pieceCount(), both - RubEffects::kMaxLatherPerArea + RubEffects::kTrailLength);
}

TEST_F(Effects, WaterRinsesTheLatherNearTheFingerAndSplashesDropsThatFallAndGo) {
  int ms = 0;
  rub("spot1", RubEffects::Feel::Lather, 60, ms);
  const size_t lather = fx.latherCount();
  ASSERT_GT(lather, 0u);
  // Forty moves pass twice over the 20 points where the lather was laid, so none is out of the
  // water's reach.
  rub("spot1", RubEffects::Feel::Water, 40, ms);
  EXPECT_EQ(fx.latherCount(), 0u);
  EXPECT_LE(fx.pieceCount(), RubEffects::kMaxDrops + RubEffects::kTrailLength + lather);
  fx.advance(milliseconds(ms += 2000));
  // Only the faded trail is left.
  EXPECT_EQ(fx.pieceCount(), RubEffects::kTrailLength);
  for (size_t i = 0; i < fx.layer().numChildren(); ++i) EXPECT_EQ(fx.layer().getChildAt(i).alpha(), 0);
}

TEST_F(Effects, ADryToolLeavesOnlyItsTrailAndClearTakesEverything) {
  int ms = 0;
  rub("spot1", RubEffects::Feel::Dry, 100, ms);
  EXPECT_EQ(fx.latherCount(), 0u);
  EXPECT_EQ(fx.pieceCount(), RubEffects::kTrailLength);
  rub("spot1", RubEffects::Feel::Lather, 30, ms);
  fx.clear();
  EXPECT_EQ(fx.pieceCount(), 0u);
  EXPECT_EQ(fx.latherCount(), 0u);
}

}  // namespace
}  // namespace gameplay
