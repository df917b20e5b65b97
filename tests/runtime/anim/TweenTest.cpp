/*
 * Tests tweens that move one numeric property of a clip over time, driven by the runtime's juggler
 * as display frames advance. A tween starts from the property's current value or an explicit one,
 * writes an eased value per frame, lands on the target and then reports completion. The tests use
 * both the helper that returns a task id and Tween objects added by hand, and cover timing, clip
 * lifetime, chaining and early stops.
 */
#include "runtime/anim/Tween.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/Runtime.h"
#include "runtime/Shape.h"

namespace rt {
namespace {

// The default runtime shows 30 frames a second, so 1 s of tween is 30 display frames.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : runtime({}, {}) {
    clip = std::make_shared<Clip>();
    clip->addChild(std::make_shared<Shape>(VectorArt::filledRect({0, 0, 10, 10}, {0, 0, 0, 255})));
    runtime.stage().addChild(clip);
  }

  Runtime runtime;
  ClipPtr clip;
};

TEST_F(TweenTest, OneSecondLastsThirtyFramesAndEndsOnTheTarget) {
  clip->setX(20);
  uint64_t completedAt = 0;
  // No start value is given, so the tween runs from the current 20: after 15 of 30 frames, 20 +
  // 300 * 0.5 = 170.
  tween(runtime.juggler(), *clip, Prop::X, 320, Seconds(1), ease::linear,
        [&] { completedAt = runtime.frameCount(); });
  EXPECT_EQ(clip->x(), 20);  // nothing moves before the first frame
  runtime.advanceFrames(15);
  EXPECT_NEAR(clip->x(), 170, 1e-9);
  runtime.advanceFrames(14);
  EXPECT_LT(clip->x(), 320);
  EXPECT_EQ(completedAt, 0u);
  runtime.advanceFrames(1);
  EXPECT_EQ(clip->x(), 320);
  EXPECT_EQ(completedAt, 30u);
  // A finished tween must also leave the juggler, or it would pile up with later ones.
  runtime.advanceFrames(5);
  EXPECT_EQ(runtime.juggler().animatableCount(), 0u);
}

TEST_F(TweenTest, FollowsItsEasingFrameByFrame) {
  const struct {
    const char* name;
    Prop prop;
    Easing easing;
  } cases[] = {{"y strongOut", Prop::Y, ease::strongOut},
               {"alpha bounceOut", Prop::Alpha, ease::bounceOut},
               {"rotation strongIn", Prop::Rotation, ease::strongIn},
               {"scaleY regularOut", Prop::ScaleY, ease::regularOut}};
  // The cases share one runtime that keeps running, so later tweens begin at frames 15, 30 and 45,
  // and the timing must count from the tween's own start. Alpha goes from 4 to 6 here, so the
  // property has to hold values above 1 unclamped.
  for (const auto& c : cases) {
    auto target = std::make_shared<Clip>();
    runtime.stage().addChild(target);
    tween(runtime.juggler(), *target, c.prop, 4, 6, Seconds(0.5), c.easing);
    EXPECT_EQ(getProperty(*target, c.prop), 4) << c.name << ": an explicit start applies at once";
    for (int frame = 1; frame <= 15; ++frame) {
      runtime.advanceFrames(1);
      double t = frame / 15.0;
      EXPECT_NEAR(getProperty(*target, c.prop), 4 + 2 * c.easing(t), 1e-9) << c.name << " frame " << frame;
    }
    EXPECT_EQ(getProperty(*target, c.prop), 6) << c.name;
  }
}

TEST_F(TweenTest, StartedBetweenFramesMovesFromTheNextFrame) {
  // At 50 ms, between frame 1 (33.3 ms) and frame 2 (66.7 ms): 0.1 s is frames 2, 3 and 4.
  uint64_t completedAt = 0;
  runtime.juggler().delayedCall(50ms, [&] {
    tween(runtime.juggler(), *clip, Prop::X, 90, Seconds(0.1), ease::linear,
          [&] { completedAt = runtime.frameCount(); });
  });
  runtime.advanceFrames(2);
  // The first step counts as a whole frame, a third of 0.1 s, giving 30. Counting just the 16.7 ms
  // since the call would give 15.
  EXPECT_NEAR(clip->x(), 30, 1e-9);
  runtime.advanceFrames(2);
  EXPECT_EQ(completedAt, 4u);
  EXPECT_EQ(clip->x(), 90);
}

TEST_F(TweenTest, DestroyedClipEndsTheTweenSilently) {
  bool completed = false;
  tween(runtime.juggler(), *clip, Prop::Y, 100, Seconds(1), ease::linear, [&] { completed = true; });
  runtime.advanceFrames(10);
  // The stage and the fixture's pointer are the clip's two expected owners. Once both let go, a
  // live clip would mean that the tween holds it.
  std::weak_ptr<Clip> watch = clip;
  runtime.stage().removeChild(*clip);
  clip.reset();
  EXPECT_TRUE(watch.expired()) << "the tween must not keep its clip alive";
  runtime.advanceFrames(40);
  EXPECT_FALSE(completed);
  EXPECT_EQ(runtime.juggler().animatableCount(), 0u);
}

TEST_F(TweenTest, StoppedFromItsOwnCallbackWhileChainingTheNext) {
  std::string log;
  TaskId first = 0;
  // The callback captures the id by reference, because it is assigned when tween() returns, before
  // the callback runs on frame 3. Removing the tween that is just completing must not disturb the
  // new one.
  first = tween(runtime.juggler(), *clip, Prop::X, 60, Seconds(0.1), ease::linear, [&] {
    log += "done1 ";
    runtime.juggler().remove(first);
    tween(runtime.juggler(), *clip, Prop::X, 0, Seconds(0.1), ease::linear, [&] { log += "done2 "; });
  });
  runtime.advanceFrames(3);
  EXPECT_EQ(log, "done1 ");
  // The chained tween does not move within the frame that started it. It reads 60 as its start and
  // takes its first step, to 40, on frame 4.
  EXPECT_EQ(clip->x(), 60);
  runtime.advanceFrames(1);
  EXPECT_NEAR(clip->x(), 40, 1e-9);
  runtime.advanceFrames(2);
  EXPECT_EQ(log, "done1 done2 ");
  EXPECT_EQ(clip->x(), 0);
}

TEST_F(TweenTest, StopInsideTheCallbackDoesNotRepeatIt) {
  int calls = 0;
  auto t = std::make_shared<Tween>(*clip, Prop::Alpha, 0, Seconds(0.1), ease::linear);
  // A raw pointer is captured because a shared one, stored in the tween's own callback, would make
  // the tween keep itself alive.
  t->setOnComplete([&calls, raw = t.get()] {
    ++calls;
    raw->stop();
  });
  runtime.juggler().add(t);
  runtime.advanceFrames(10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(clip->alpha(), 0);
  EXPECT_TRUE(t->isComplete());
}

TEST_F(TweenTest, StopOrRemoveLeavesThePropertyWhereItStands) {
  auto t = std::make_shared<Tween>(*clip, Prop::X, 0, 300, Seconds(1), ease::linear);
  bool completed = false;
  t->setOnComplete([&] { completed = true; });
  runtime.juggler().add(t);
  TaskId other = tween(runtime.juggler(), *clip, Prop::Y, 0, 300, Seconds(1), ease::linear);
  runtime.advanceFrames(10);
  // The two tweens are ended in different ways, by stop() on the object and by remove() with the
  // id. Both freeze at 300 * 10 / 30 = 100 and drop out of the juggler without completing.
  t->stop();
  runtime.juggler().remove(other);
  runtime.advanceFrames(30);
  EXPECT_NEAR(clip->x(), 100, 1e-9);
  EXPECT_NEAR(clip->y(), 100, 1e-9);
  EXPECT_FALSE(completed);
  EXPECT_EQ(runtime.juggler().animatableCount(), 0u);
}

TEST_F(TweenTest, ZeroDurationLandsOnTheFirstFrame) {
  bool completed = false;
  // With no duration there is no progress to divide out, yet the value must be exactly the target
  // after one frame and completion must still be reported.
  tween(runtime.juggler(), *clip, Prop::ScaleX, 3, Seconds(0), ease::strongOut, [&] { completed = true; });
  runtime.advanceFrames(1);
  EXPECT_EQ(clip->scaleX(), 3);
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace rt
