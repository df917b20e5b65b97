#include <gtest/gtest.h>

#include "backend/video/StageMapping.h"

namespace backend {
namespace {

// Expected points worked out by hand: each axis is stretched on its own.
TEST(StageMapping, StretchesEachAxisToFillTheWindowExactly) {
  const struct {
    double winW, winH;
    rt::Point window, stage;
  } cases[] = {
      {1280, 768, {640, 384}, {640, 384}},
      {1920, 1080, {1920, 1080}, {1280, 768}},  // wider than 5:3: no side borders
      {1920, 1080, {480, 270}, {320, 192}},
      {640, 480, {320, 240}, {640, 384}},       // narrower than 5:3: no bars above and below
      {640, 480, {0, 480}, {0, 768}},
      {768, 1280, {384, 320}, {640, 192}},      // portrait window
      {2560, 1536, {1, 1}, {0.5, 0.5}},
  };
  for (const auto& c : cases) {
    StageMapping m{1280, 768, c.winW, c.winH};
    SCOPED_TRACE(testing::Message() << c.winW << "x" << c.winH << " at " << c.window.x << "," << c.window.y);
    rt::Point s = m.toStage(c.window);
    EXPECT_DOUBLE_EQ(s.x, c.stage.x);
    EXPECT_DOUBLE_EQ(s.y, c.stage.y);
    rt::Point back = m.toWindow(c.stage);
    EXPECT_DOUBLE_EQ(back.x, c.window.x);
    EXPECT_DOUBLE_EQ(back.y, c.window.y);
    // The drawing transform agrees with the pointer mapping.
    rt::Point drawn = m.stageToWindow().apply(c.stage);
    EXPECT_DOUBLE_EQ(drawn.x, c.window.x);
    EXPECT_DOUBLE_EQ(drawn.y, c.window.y);
  }
}

// The stage kept in proportion (what Stage::screenRect gives under ShowAll): one scale for both
// axes, the stage centred, and window points beyond it land in stage space beyond its edges.
TEST(StageMapping, AScreenOfAnotherShapeMapsUniformly) {
  const struct {
    double winW, winH;
    rt::Rect screen;
    rt::Point window, stage;
  } cases[] = {
      {1024, 768, {0, -96, 1280, 960}, {512, 384}, {640, 384}},  // 4:3: the centre stays the centre
      {1024, 768, {0, -96, 1280, 960}, {0, 0}, {0, -96}},        // the corner shows above the stage
      {1024, 768, {0, -96, 1280, 960}, {80, 76.8}, {100, 0}},    // the stage's top edge
      {2520, 1080, {-256, 0, 1792, 768}, {0, 540}, {-256, 384}},  // 21:9: left of the stage
      {2520, 1080, {-256, 0, 1792, 768}, {360, 0}, {0, 0}},       // the stage's corner
      {2520, 1080, {-256, 0, 1792, 768}, {2520, 1080}, {1536, 768}},
  };
  for (const auto& c : cases) {
    StageMapping m{1280, 768, c.winW, c.winH, c.screen};
    SCOPED_TRACE(testing::Message() << c.winW << "x" << c.winH << " at " << c.window.x << "," << c.window.y);
    EXPECT_DOUBLE_EQ(m.scaleX(), m.scaleY());
    rt::Point s = m.toStage(c.window);
    EXPECT_NEAR(s.x, c.stage.x, 1e-9);
    EXPECT_NEAR(s.y, c.stage.y, 1e-9);
    rt::Point back = m.toWindow(c.stage);
    EXPECT_NEAR(back.x, c.window.x, 1e-9);
    EXPECT_NEAR(back.y, c.window.y, 1e-9);
    rt::Point drawn = m.stageToWindow().apply(c.stage);
    EXPECT_NEAR(drawn.x, c.window.x, 1e-9);
    EXPECT_NEAR(drawn.y, c.window.y, 1e-9);
  }
}

TEST(StageMapping, AMinimisedWindowMapsToNothingStrange) {
  StageMapping m{1280, 768, 0, 0};
  rt::Point s = m.toStage({10, 20});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

}  // namespace
}  // namespace backend
