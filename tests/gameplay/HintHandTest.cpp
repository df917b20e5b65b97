/*
 * Checks when the hint hand appears and how it moves. HintHand is given the idle time with each
 * call, so the tests jump to any moment without a clock; it puts both clips on the layer itself,
 * and hide takes them off.
 */
#include "gameplay/HintHand.h"

#include <gtest/gtest.h>

#include <memory>

namespace gameplay {
namespace {

using std::chrono::milliseconds;

struct Hint : ::testing::Test {
  rt::Clip layer;
  std::shared_ptr<rt::Clip> handClip = std::make_shared<rt::Clip>();
  std::shared_ptr<rt::Clip> glowClip = std::make_shared<rt::Clip>();
  HintHand hint{handClip, glowClip};
};

TEST_F(Hint, ShowsAfterSixSecondsBiggerAfterTwelveAndCuesOnceAStretch) {
  const Gesture g{.kind = Gesture::Kind::Move, .from = {100, 100}, .to = {500, 300}, .glow = true};
  hint.show(layer, g, milliseconds(5900));
  EXPECT_EQ(handClip->parent(), nullptr);
  EXPECT_FALSE(hint.cue(milliseconds(5900)));
  // 6000 ms is the first moment it shows, at normal size; 12000 makes it bigger and allows the one
  // cue.
  hint.show(layer, g, milliseconds(6000));
  ASSERT_EQ(handClip->parent(), &layer);
  EXPECT_FALSE(handClip->mouseEnabled());
  EXPECT_EQ(handClip->scaleX(), 1);
  // The place it goes to glows, under the hand.
  EXPECT_EQ(glowClip->parent(), &layer);
  EXPECT_EQ(glowClip->x(), 500);
  EXPECT_LT(layer.getChildIndex(*glowClip), layer.getChildIndex(*handClip));
  EXPECT_FALSE(hint.cue(milliseconds(11900)));
  hint.show(layer, g, milliseconds(12000));
  EXPECT_EQ(handClip->scaleX(), HintHand::kBigger);
  EXPECT_TRUE(hint.cue(milliseconds(12000)));
  EXPECT_FALSE(hint.cue(milliseconds(14000)));
  // A restart opens a new stretch, so the cue may come again; without it, 14000 gave false.
  hint.restart();
  EXPECT_TRUE(hint.cue(milliseconds(12100)));
  hint.hide();
  EXPECT_EQ(handClip->parent(), nullptr);
  EXPECT_EQ(glowClip->parent(), nullptr);
}

TEST_F(Hint, AMoveGoesThereAndBackATapLiftsAndComesDownOnThePlace) {
  const Gesture move{.kind = Gesture::Kind::Move, .from = {100, 100}, .to = {500, 300}};
  const double swing = double(milliseconds(HintHand::kSwing).count());
  hint.show(layer, move, milliseconds(6000));
  EXPECT_DOUBLE_EQ(handClip->x(), 100);
  // A full swing goes there and back, so half of it finds the hand at the far end.
  hint.show(layer, move, milliseconds(6000 + int(swing / 2)));
  EXPECT_DOUBLE_EQ(handClip->x(), 500);
  EXPECT_DOUBLE_EQ(handClip->y(), 300);
  EXPECT_EQ(glowClip->parent(), nullptr);  // no glow asked for
  const Gesture tap{.kind = Gesture::Kind::Tap, .to = {640, 400}};
  hint.show(layer, tap, milliseconds(6000));
  EXPECT_DOUBLE_EQ(handClip->y(), 400 - HintHand::kTapLift);
  // A tap starts lifted by kTapLift and is down on the place after a quarter of the swing.
  hint.show(layer, tap, milliseconds(6000 + int(swing / 4)));
  EXPECT_DOUBLE_EQ(handClip->x(), 640);
  EXPECT_NEAR(handClip->y(), 400, 1e-9);
}

}  // namespace
}  // namespace gameplay
