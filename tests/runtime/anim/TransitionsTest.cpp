/*
 * Tests the fly-in, zoom-in and fade-out transitions on a clip inside a moved and scaled holder,
 * so that mixing up stage and parent coordinates shows in the numbers. A transition is handed to
 * the runtime's juggler, display frames are advanced, and the clip is inspected at the start,
 * midway and at the end. At 30 frames a second, 15 frames are half a second.
 */
#include "runtime/anim/Transitions.h"

#include <gtest/gtest.h>

#include "runtime/Runtime.h"
#include "runtime/Shape.h"

namespace rt {
namespace {

// Stage 1280 × 768. `holder` sits at (100, 50) scaled 2; `clip` stands at (200, 100) in it with
// a 40 × 20 box drawn from (-10, -5), so on the stage its origin is (500, 250) and its bounds
// are x 480..560, y 240..280.
class TransitionsTest : public ::testing::Test {
 protected:
  TransitionsTest() : runtime({}, {}) {
    holder = std::make_shared<Clip>();
    holder->setX(100);
    holder->setY(50);
    holder->setScaleX(2);
    holder->setScaleY(2);
    runtime.stage().addChild(holder);
    clip = std::make_shared<Clip>();
    clip->setName("playBut");
    clip->addChild(std::make_shared<Shape>(VectorArt::filledRect({-10, -5, 40, 20}, {0, 0, 0, 255})));
    clip->setX(200);
    clip->setY(100);
    holder->addChild(clip);
  }

  Runtime runtime;
  ClipPtr holder, clip;
};

TEST_F(TransitionsTest, FlyInStartsJustOutsideTheStageOnEachSide) {
  // Expected starts in the holder's space: the stage edge minus the bounds' far edge, halved.
  const struct {
    // Points run row by row from the top left. For point 1, x is 200 + (0 - 560) / 2 = -80 and y
    // is 100 + (0 - 280) / 2 = -40. Points 2 and 8 keep the clip's own x, 4 and 6 its own y. Point
    // 5 puts the origin, not the middle of the bounds, at the stage centre: 200 + (640 - 500) / 2
    // = 270.
    int point;
    double x, y;
  } cases[] = {
      {1, -80, -40}, {2, 200, -40}, {3, 600, -40},  //
      {4, -80, 100}, {5, 270, 167}, {6, 600, 100},  //
      {7, -80, 364}, {8, 200, 364}, {9, 600, 364},
  };
  for (const auto& c : cases) {
    Point start = flyInStart(runtime.stage(), *clip, c.point);
    EXPECT_NEAR(start.x, c.x, 1e-9) << "point " << c.point;
    EXPECT_NEAR(start.y, c.y, 1e-9) << "point " << c.point;
  }
  EXPECT_THROW(flyInStart(runtime.stage(), *clip, 0), std::out_of_range);
  EXPECT_THROW(flyInStart(runtime.stage(), *clip, 10), std::out_of_range);
}

TEST_F(TransitionsTest, FlyInShowsTheClipOffStageThenLandsOnItsPlace) {
  clip->setVisible(false);
  bool completed = false;
  flyIn(runtime.juggler(), runtime.stage(), *clip, 4, Seconds(1), ease::strongOut, [&] { completed = true; });
  EXPECT_TRUE(clip->visible());
  Rect atStart = clip->getBounds();
  // The start position applies in the call itself, before a frame has passed: the bounds just
  // touch the left edge, and y is untouched for point 4.
  EXPECT_DOUBLE_EQ(atStart.right(), 0);
  EXPECT_DOUBLE_EQ(atStart.y, 240);

  runtime.advanceFrames(15);
  // Half of the second has passed: -80 + 280 * 0.96875 = 191.25.
  EXPECT_NEAR(clip->x(), -80 + 280 * ease::strongOut(0.5), 1e-9);
  EXPECT_EQ(clip->y(), 100);
  runtime.advanceFrames(15);
  EXPECT_EQ(clip->x(), 200);
  EXPECT_EQ(clip->y(), 100);
  EXPECT_TRUE(completed);
}

TEST_F(TransitionsTest, FlyInFromACornerMovesBothWays) {
  flyIn(runtime.juggler(), runtime.stage(), *clip, 9, Seconds(0.5), ease::bounceOut);
  Rect atStart = clip->getBounds();
  EXPECT_DOUBLE_EQ(atStart.x, 1280);
  EXPECT_DOUBLE_EQ(atStart.y, 768);
  runtime.advanceFrames(15);
  EXPECT_EQ(clip->x(), 200);
  EXPECT_EQ(clip->y(), 100);
}

TEST_F(TransitionsTest, ZoomInGrowsAboutTheOriginToTheOriginalScale) {
  clip->setScaleX(1.5);
  clip->setScaleY(0.5);
  clip->setVisible(false);
  // The scales the clip has at this call become the targets, and both drop to 0 at once. The 0.6 s
  // make 18 frames, so 9 frames are halfway.
  zoomIn(runtime.juggler(), *clip, Seconds(0.6), ease::strongOut);
  EXPECT_TRUE(clip->visible());
  EXPECT_EQ(clip->scaleX(), 0);
  EXPECT_EQ(clip->scaleY(), 0);
  runtime.advanceFrames(9);
  EXPECT_NEAR(clip->scaleX(), 1.5 * ease::strongOut(0.5), 1e-9);
  EXPECT_NEAR(clip->scaleY(), 0.5 * ease::strongOut(0.5), 1e-9);
  // The box lies off-centre around the origin, so growing about the middle of the box would move
  // this point.
  Point origin = clip->localToGlobal({0, 0});
  EXPECT_DOUBLE_EQ(origin.x, 500);
  EXPECT_DOUBLE_EQ(origin.y, 250);
  runtime.advanceFrames(9);
  EXPECT_EQ(clip->scaleX(), 1.5);
  EXPECT_EQ(clip->scaleY(), 0.5);
}

TEST_F(TransitionsTest, FadeOutHidesAndRestoresAlphaSoAZoomInShowsItWhole) {
  clip->setAlpha(0.8);
  int completedAt = 0;
  fadeOut(runtime.juggler(), *clip, Seconds(0.6), ease::strongOut,
          [&] { completedAt = static_cast<int>(runtime.frameCount()); });
  runtime.advanceFrames(9);
  EXPECT_NEAR(clip->alpha(), 0.8 * (1 - ease::strongOut(0.5)), 1e-9);
  // This is frame 17 of 18. The clip has to stay visible until the last frame, which hides it and
  // puts the alpha back together.
  runtime.advanceFrames(8);
  EXPECT_TRUE(clip->visible());
  runtime.advanceFrames(1);
  EXPECT_EQ(completedAt, 18);
  EXPECT_FALSE(clip->visible());
  EXPECT_EQ(clip->alpha(), 0.8);

  // The zoom is expected to show the clip at 0.8 without being told an alpha. Had the fade left it
  // at 0, the clip would be visible yet fully transparent.
  zoomIn(runtime.juggler(), *clip, Seconds(0.6), ease::strongOut);
  runtime.advanceFrames(18);
  EXPECT_TRUE(clip->visible());
  EXPECT_EQ(clip->alpha(), 0.8);
  EXPECT_EQ(clip->scaleX(), 1);
}

TEST_F(TransitionsTest, RemovedTransitionStopsMidway) {
  TaskId id = fadeOut(runtime.juggler(), *clip, Seconds(1), ease::linear);
  runtime.advanceFrames(15);
  // Removal by id skips the ending as well: the clip is neither hidden nor given its old alpha
  // back, and stays at the 0.5 reached after 15 of 30 frames.
  runtime.juggler().remove(id);
  runtime.advanceFrames(30);
  EXPECT_TRUE(clip->visible());
  EXPECT_NEAR(clip->alpha(), 0.5, 1e-9);
}

}  // namespace
}  // namespace rt
