/*
 * Feeds pointer positions to a stage and checks what follows from them: which object is picked,
 * which mouse events it gets, whether the hand cursor shows, and where a dragged clip ends up. The
 * last test compares the bounds of two objects without any pointer. The stage keeps state between
 * calls, such as the pressed object, the hovered one and the dragged clip, so the order of
 * pointerDown, pointerMove, pointerUp and changes to the tree is part of each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CoreTestUtil.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace rt {
namespace {

using namespace coretest;

// bg covers 0..600 × 0..400; btn at (100, 100) is 100 × 50 and holds icon, 20 × 20 at (10, 10)
// of btn. Stage points: (150, 140) is on btn only, (115, 115) on icon, (300, 300) on bg only,
// (900, 600) on nothing.
class StageInputTest : public ::testing::Test {
 protected:
  // The stage reference is taken from runtime, which must therefore stay declared before it. btn
  // is added after bg and so lies in front of it where the two overlap.
  StageInputTest() : runtime({}, {}), stage(runtime.stage()) {
    bg = boxClip("bg", {0, 0, 600, 400});
    btn = boxClip("btn", {0, 0, 100, 50});
    btn->setX(100);
    btn->setY(100);
    icon = boxClip("icon", {0, 0, 20, 20});
    icon->setX(10);
    icon->setY(10);
    btn->addChild(icon);
    stage.addChild(bg);
    stage.addChild(btn);
  }

  // Logs every pointer event of the given types as "type:target " from the stage, which all
  // pointer events reach by bubbling.
  void record(std::initializer_list<std::string_view> types) {
    // The log names the event's target, not the stage that is listening, so it shows which object
    // was hit. One id serves for all types because ids only clash within a type.
    for (auto type : types)
      stage.addEventListener(type, "log", [this](Event& e) {
        log += e.type() + ":" + e.targetObject()->name() + " ";
      });
  }

  Runtime runtime;
  Stage& stage;
  ClipPtr bg, btn, icon;
  std::string log;
};

TEST(StagePicking, VisibleMouseEnabledAndMouseChildrenDecideTheTarget) {
  const struct {
    const char* name;
    std::function<void(Clip& btn, Clip& icon)> setup;
    Point at;
    const char* expected;
  } cases[] = {
      {"icon", [](Clip&, Clip&) {}, {115, 115}, "icon"},
      {"button's own art", [](Clip&, Clip&) {}, {150, 140}, "btn"},
      {"background", [](Clip&, Clip&) {}, {300, 300}, "bg"},
      {"nothing there", [](Clip&, Clip&) {}, {900, 600}, "stage"},
      {"mouseChildren off: button as a whole", [](Clip& b, Clip&) { b.setMouseChildren(false); }, {115, 115}, "btn"},
      {"icon not mouse-enabled", [](Clip&, Clip& i) { i.setMouseEnabled(false); }, {115, 115}, "btn"},
      {"button not mouse-enabled: its art lets through", [](Clip& b, Clip&) { b.setMouseEnabled(false); },
       {150, 140}, "bg"},
      {"button not mouse-enabled: its children still take", [](Clip& b, Clip&) { b.setMouseEnabled(false); },
       {115, 115}, "icon"},
      {"button not mouse-enabled, no mouse children",
       [](Clip& b, Clip&) {
         b.setMouseEnabled(false);
         b.setMouseChildren(false);
       },
       {115, 115}, "bg"},
      {"button hidden", [](Clip& b, Clip&) { b.setVisible(false); }, {115, 115}, "bg"},
      {"icon hidden", [](Clip&, Clip& i) { i.setVisible(false); }, {115, 115}, "btn"},
      {"mouseChildren off, only a hidden part under the point",
       [](Clip& b, Clip& i) {
         // With mouseChildren off the button answers for its parts, but only for visible ones. Its
         // own rectangle, child 0, is hidden, and the icon moves to x 160..180 on the stage, so
         // nothing of the button is left under x = 115.
         b.setMouseChildren(false);
         b.getChildAt(0).setVisible(false);
         i.setX(60);
       },
       {115, 115}, "bg"},
      {"transparent but visible still takes", [](Clip& b, Clip&) { b.setAlpha(0); }, {150, 140}, "btn"},
      {"button scaled to nothing (a zoom-in's first frame)",
       [](Clip& b, Clip&) {
         // A scale of 0 cannot be inverted to bring the stage point into the button. If every
         // point were taken to fall on the button's origin instead, this rectangle, -150..150 both
         // ways, would be hit from anywhere and hide bg.
         b.addChild(std::make_shared<Shape>(VectorArt::filledRect({-150, -150, 300, 300}, {})));
         b.setScaleX(0);
         b.setScaleY(0);
       },
       {300, 300}, "bg"},
  };
  // A new tree for each row, because the setups change flags, positions and children.
  for (const auto& c : cases) {
    Runtime runtime({}, {});
    auto bg = boxClip("bg", {0, 0, 600, 400});
    auto btn = boxClip("btn", {0, 0, 100, 50});
    btn->setX(100);
    btn->setY(100);
    auto icon = boxClip("icon", {0, 0, 20, 20});
    icon->setX(10);
    icon->setY(10);
    btn->addChild(icon);
    runtime.stage().addChild(bg);
    runtime.stage().addChild(btn);
    c.setup(*btn, *icon);
    EXPECT_EQ(runtime.stage().objectUnderPoint(c.at).name(), c.expected) << c.name;
  }
}

TEST_F(StageInputTest, TextFieldTakesThePointerUnlessDisabled) {
  auto label = std::make_shared<TextField>();
  label->setName("label");
  label->setWidth(50);
  label->setHeight(20);
  label->setX(40);
  label->setY(20);
  btn->addChild(label);
  // The field covers (140, 120) to (190, 140) on the stage, clear of the icon. No text is set, so
  // its size alone takes the pointer; once disabled, it lets the point through to the button's
  // rectangle.
  EXPECT_EQ(stage.objectUnderPoint({150, 125}).name(), "label");
  label->setMouseEnabled(false);
  EXPECT_EQ(stage.objectUnderPoint({150, 125}).name(), "btn");
}

// Press and release are compared by object, not by distance or ancestry: icon then btn gives no
// click, although one contains the other. The bare stage counts as an object too. The click comes
// after mouseUp.
TEST_F(StageInputTest, ClickOnlyWhenDownAndUpHitTheSameObject) {
  const struct {
    const char* name;
    Point down, up;
    const char* expected;
  } cases[] = {
      {"same object", {115, 115}, {118, 112}, "mouseDown:icon mouseUp:icon click:icon "},
      {"up on the parent", {115, 115}, {150, 140}, "mouseDown:icon mouseUp:btn "},
      {"up on the child", {150, 140}, {115, 115}, "mouseDown:btn mouseUp:icon "},
      {"up elsewhere", {150, 140}, {300, 300}, "mouseDown:btn mouseUp:bg "},
      {"on the bare stage", {900, 600}, {900, 601}, "mouseDown:stage mouseUp:stage click:stage "},
  };
  record({MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
  for (const auto& c : cases) {
    log.clear();
    stage.pointerDown(c.down);
    stage.pointerMove({300, 300});  // wandering off in between does not matter
    stage.pointerUp(c.up);
    EXPECT_EQ(log, c.expected) << c.name;
  }
}

TEST_F(StageInputTest, NoClickWhenThePressedObjectLeftTheStage) {
  record({MouseEvent::CLICK});
  // The icon leaves during its own mouseDown and is put back before the release, so both points
  // hit the same object. There is still no click, because leaving the stage ends the press for
  // good.
  icon->addEventListener(MouseEvent::MOUSE_DOWN, "vanish", [this](Event&) { btn->removeChild(*icon); });
  stage.pointerDown({115, 115});
  btn->addChild(icon);
  stage.pointerUp({115, 115});
  EXPECT_EQ(log, "");
}

TEST_F(StageInputTest, OverAndOutFollowTheTargetChanges) {
  record({MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT});
  // The fourth point stays on the icon and brings no event. Going from btn to icon does send btn
  // an out, even though the icon is its child.
  for (Point p : {Point{300, 300}, Point{150, 140}, Point{115, 115}, Point{116, 116}, Point{300, 300}}) {
    stage.pointerMove(p);
    log += "| ";
  }
  EXPECT_EQ(log,
            "mouseOver:bg | mouseOut:bg mouseOver:btn | mouseOut:btn mouseOver:icon | | "
            "mouseOut:icon mouseOver:bg | ");
}

TEST_F(StageInputTest, RemovedHoverTargetGetsNoOut) {
  record({MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT});
  stage.pointerMove({115, 115});
  btn->removeChild(*icon);
  log.clear();
  // The hovered icon is no longer on the stage, so this move reports btn as entered without an out
  // for the icon.
  stage.pointerMove({115, 116});
  EXPECT_EQ(log, "mouseOver:btn ");
}

TEST_F(StageInputTest, HandCursorOverAButtonModeClipAndItsChildren) {
  const struct {
    const char* name;
    bool buttonMode, useHand;
    Point at;
    bool expected;
  } cases[] = {
      {"over the child of a button", true, true, {115, 115}, true},
      {"over the button itself", true, true, {150, 140}, true},
      {"off the button", true, true, {300, 300}, false},
      {"button without hand cursor", true, false, {150, 140}, false},
      {"not a button", false, true, {150, 140}, false},
  };
  for (const auto& c : cases) {
    btn->setButtonMode(c.buttonMode);
    btn->setUseHandCursor(c.useHand);
    // Going to the bare stage first makes each case arrive at its point anew, with the flags just
    // set.
    stage.pointerMove({900, 600});
    stage.pointerMove(c.at);
    EXPECT_EQ(stage.handCursor(), c.expected) << c.name;
  }
}

TEST_F(StageInputTest, DragWithCentreLockedFollowsThePointerThroughAScaledParent) {
  auto holder = std::make_shared<Clip>();
  holder->setX(100);
  holder->setY(50);
  holder->setScaleX(2);
  holder->setScaleY(2);
  stage.addChild(holder);
  auto tool = boxClip("tool", {-5, -5, 10, 10});
  tool->setX(10);
  tool->setY(10);
  holder->addChild(tool);

  stage.pointerDown({300, 250});
  // Locking the centre brings the clip's origin under the last known pointer position at once,
  // with no move needed. That position is a stage point, so it has to be converted to the holder's
  // coordinates, where x and y are kept.
  tool->startDrag(true);
  EXPECT_DOUBLE_EQ(tool->x(), 100);  // (300 - 100) / 2
  EXPECT_DOUBLE_EQ(tool->y(), 100);  // (250 - 50) / 2
  stage.pointerMove({500, 450});
  EXPECT_DOUBLE_EQ(tool->x(), 200);
  EXPECT_DOUBLE_EQ(tool->y(), 200);
  Point centre = tool->localToGlobal({0, 0});
  EXPECT_DOUBLE_EQ(centre.x, 500);
  EXPECT_DOUBLE_EQ(centre.y, 450);
  EXPECT_EQ(stage.dragged(), tool.get());

  tool->stopDrag();
  stage.pointerMove({700, 450});
  EXPECT_DOUBLE_EQ(tool->x(), 200);
  EXPECT_EQ(stage.dragged(), nullptr);
}

TEST_F(StageInputTest, DragWithoutLockKeepsTheGrabOffset) {
  auto tool = boxClip("tool", {0, 0, 10, 10});
  tool->setX(40);
  tool->setY(40);
  stage.addChild(tool);
  stage.pointerDown({45, 42});
  tool->startDrag(false);
  // The grab at (45, 42) lies 5 right of and 2 below the clip's origin at (40, 40). The offset is
  // kept, so a pointer at (145, 52) puts the clip at (140, 50).
  stage.pointerMove({145, 52});
  EXPECT_DOUBLE_EQ(tool->x(), 140);
  EXPECT_DOUBLE_EQ(tool->y(), 50);
}

TEST_F(StageInputTest, DragEndsWhenTheClipLeavesTheStage) {
  auto tool = boxClip("tool", {0, 0, 10, 10});
  stage.addChild(tool);
  tool->startDrag(true);
  // The test still owns the clip, so it is the removal that ends the drag, not the clip's
  // destruction; the move that follows leaves x at 0.
  stage.removeChild(*tool);
  stage.pointerMove({300, 300});
  EXPECT_EQ(stage.dragged(), nullptr);
  EXPECT_EQ(tool->x(), 0);
}

// a covers 0..100 × 0..100 on the stage. b is 10 × 10 at (60, 60) inside a holder at the origin;
// the holder's scale alone moves b onto a or off it.
TEST(HitTestObject, BoundsOnTheStageWhateverTheVisibility) {
  const struct {
    const char* name;
    double holderScale;
    bool hideA, hideHolder;
    bool expected;
  } cases[] = {
      {"unscaled, overlapping", 1, false, false, true},
      {"scaled 2: b at 120..140", 2, false, false, false},
      {"scaled 1.6: b at 96..112", 1.6, false, false, true},
      {"scaled 0.5: b at 30..35", 0.5, false, false, true},
      {"a hidden", 1, true, false, true},
      {"b's holder hidden", 1.6, false, true, true},
      {"hidden and apart", 2, true, true, false},
  };
  for (const auto& c : cases) {
    Runtime runtime({}, {});
    auto a = boxClip("a", {0, 0, 100, 100});
    auto holder = std::make_shared<Clip>();
    auto b = boxClip("b", {0, 0, 10, 10});
    b->setX(60);
    b->setY(60);
    holder->addChild(b);
    // Bounds must be compared in stage coordinates. At scale 1.6, b runs from 60 × 1.6 = 96 to 70
    // × 1.6 = 112 and overlaps a up to 100; at scale 2 it starts at 120 and misses.
    holder->setScaleX(c.holderScale);
    holder->setScaleY(c.holderScale);
    a->setVisible(!c.hideA);
    holder->setVisible(!c.hideHolder);
    runtime.stage().addChild(a);
    runtime.stage().addChild(holder);
    EXPECT_EQ(a->hitTestObject(*b), c.expected) << c.name;
    EXPECT_EQ(b->hitTestObject(*a), c.expected) << c.name << " (reversed)";
  }
}

}  // namespace
}  // namespace rt
