#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/Runtime.h"
#include "runtime/anim/Transitions.h"

namespace rt {
namespace {

// What a 1280 x 768 stage shows of itself on screens of many shapes, worked out by hand: under
// ShowAll the stage is scaled alike on both axes until it just fits, centred, and the screen
// shows stage space beyond the two edges left over; ExactFit always shows the stage alone.
TEST(StageScreen, ShowAllKeepsTheStagesProportionsOnEveryShape) {
  const struct {
    const char* shape;
    double w, h;
    Rect shown;
    double scale;
  } cases[] = {
      {"5:3, the stage's own", 1280, 768, {0, 0, 1280, 768}, 1},
      {"5:3 at twice the pixels", 2560, 1536, {0, 0, 1280, 768}, 2},
      {"4:3", 1024, 768, {0, -96, 1280, 960}, 0.8},
      {"16:10", 1280, 800, {0, -16, 1280, 800}, 1},
      {"16:9", 1920, 1080, {-42.6666666666667, 0, 1365.33333333333, 768}, 1.40625},
      {"19.5:9", 2340, 1080, {-192, 0, 1664, 768}, 1.40625},
      {"21:9", 2520, 1080, {-256, 0, 1792, 768}, 1.40625},
      {"portrait", 768, 1280, {0, -682.666666666667, 1280, 2133.33333333333}, 0.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    auto shared = std::make_shared<Stage>(1280, 768, 30);
    Stage& stage = *shared;
    stage.setScaleMode(ScaleMode::ShowAll);
    stage.setScreenSize(c.w, c.h);
    Rect r = stage.screenRect();
    EXPECT_NEAR(r.x, c.shown.x, 1e-9);
    EXPECT_NEAR(r.y, c.shown.y, 1e-9);
    EXPECT_NEAR(r.width, c.shown.width, 1e-9);
    EXPECT_NEAR(r.height, c.shown.height, 1e-9);
    EXPECT_NEAR(stage.screenScale(), c.scale, 1e-9);
    // The same screen stretched: the stage alone, each axis on its own.
    stage.setScaleMode(ScaleMode::ExactFit);
    r = stage.screenRect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 1280);
    EXPECT_EQ(r.height, 768);
    EXPECT_DOUBLE_EQ(stage.screenScale(), c.h / 768);
  }
}

// Resize tells the game when what the screen shows moves, once a change, and not for a
// minimised window, which keeps the last layout.
TEST(StageScreen, ResizeComesWhenWhatTheScreenShowsChanges) {
  auto shared = std::make_shared<Stage>(1280, 768, 30);
  Stage& stage = *shared;
  int resizes = 0;
  stage.addEventListener(Event::RESIZE, "count", [&](Event&) { ++resizes; });
  stage.setScreenSize(1920, 1080);  // stretched: the stage alone still
  EXPECT_EQ(resizes, 0);
  stage.setScaleMode(ScaleMode::ShowAll);
  EXPECT_EQ(resizes, 1);
  stage.setScreenSize(1920, 1080);
  stage.setScreenSize(3840, 2160);  // the same shape, more pixels
  EXPECT_EQ(resizes, 1);
  stage.setScreenSize(0, 0);
  EXPECT_EQ(resizes, 1);
  EXPECT_NEAR(stage.screenRect().x, -42.67, 0.01);
  stage.setScreenSize(1024, 768);
  EXPECT_EQ(resizes, 2);
  EXPECT_EQ(stage.screenRect().y, -96);
}

class PinnedArt : public ::testing::Test {
 protected:
  PinnedArt() : runtime({}, {}) {
    auto problems = runtime.library().loadJson(R"({"classes": [
      {"class": "Screen", "frames": 1, "children": [
        {"name": "menu", "clip": "Box", "x": 20, "y": 20, "pin": "topLeft"},
        {"name": "more", "clip": "Box", "x": 1160, "y": 20, "pin": "topRight"},
        {"name": "privacy", "clip": "Box", "x": 1160, "y": 648, "pin": "bottomRight"},
        {"name": "panel", "clip": "Box", "x": 1160, "y": 300, "pin": "right"},
        {"name": "middle", "clip": "Box", "x": 590, "y": 334}]},
      {"class": "Box", "frames": 1, "children": [{"shape": {"rect": [0, 0, 100, 100], "fill": "#ff0000"}}]}]})",
                                               "t.json");
    EXPECT_TRUE(problems.empty()) << problems.front();
    screen = runtime.library().create("Screen");
    runtime.stage().addChild(screen);
    runtime.stage().setScaleMode(ScaleMode::ShowAll);
  }
  Rect bounds(const char* name) { return screen->getChildByName(name)->getBounds(); }
  Runtime runtime;
  ClipPtr screen;
};

// Corner buttons keep their distance to the screen's own corners on any shape; x and y stay in
// stage units, so tweens and expectations do not change; presses find them where they are drawn.
TEST_F(PinnedArt, PinnedChildrenKeepToTheScreensEdges) {
  const struct {
    double w, h;
    Point menu, more, privacy, panel;
  } cases[] = {
      {1280, 768, {20, 20}, {1160, 20}, {1160, 648}, {1160, 300}},
      {2520, 1080, {-236, 20}, {1416, 20}, {1416, 648}, {1416, 300}},  // 21:9: 256 more each side
      {1024, 768, {20, -76}, {1160, -76}, {1160, 744}, {1160, 300}},   // 4:3: 96 more above and below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    runtime.stage().setScreenSize(c.w, c.h);
    for (auto [name, at] : {std::pair{"menu", c.menu}, {"more", c.more}, {"privacy", c.privacy}, {"panel", c.panel}}) {
      Rect b = bounds(name);
      EXPECT_DOUBLE_EQ(b.x, at.x) << name;
      EXPECT_DOUBLE_EQ(b.y, at.y) << name;
      EXPECT_EQ(runtime.stage().objectUnderPoint({at.x + 50, at.y + 50}).name(), name);
    }
    EXPECT_EQ(bounds("middle").x, 590);
    EXPECT_EQ(screen->getChildByName("more")->x(), 1160);
  }
  // Stretched over the screen, nothing moves.
  runtime.stage().setScaleMode(ScaleMode::ExactFit);
  EXPECT_EQ(bounds("menu").x, 20);
  EXPECT_EQ(bounds("privacy").y, 648);
}

TEST(PinnedArtErrors, AnUnknownPinIsReported) {
  Runtime runtime({}, {});
  auto problems = runtime.library().loadJson(R"({"classes": [
    {"class": "Screen", "frames": 1, "children": [{"name": "a", "clip": "Box", "pin": "upperLeft"}]},
    {"class": "Box", "frames": 1}]})",
                                             "t.json");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("\"pin\" must be topLeft, top, topRight, left, right, bottomLeft, bottom or bottomRight"),
            std::string::npos)
      << problems[0];
}

// A fly-in starts outside what the screen shows, not merely outside the stage: on a wide screen
// a start just past the stage's edge would be in plain sight.
TEST_F(PinnedArt, FlyInsStartBeyondTheScreensEdge) {
  runtime.stage().setScreenSize(2520, 1080);
  DisplayObject& middle = *screen->getChildByName("middle");
  Point left = flyInStart(runtime.stage(), middle, 4);
  Point right = flyInStart(runtime.stage(), middle, 6);
  EXPECT_DOUBLE_EQ(left.x, -256 - 100);
  EXPECT_DOUBLE_EQ(right.x, 1536);
  runtime.stage().setScreenSize(1024, 768);
  EXPECT_DOUBLE_EQ(flyInStart(runtime.stage(), middle, 2).y, -96 - 100);
  EXPECT_DOUBLE_EQ(flyInStart(runtime.stage(), middle, 8).y, 864);
}

}  // namespace
}  // namespace rt
