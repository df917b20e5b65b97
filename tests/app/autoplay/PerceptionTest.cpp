/*
 * Builds small screens by hand and checks the Scene that look() returns for them. A test puts
 * clips into a state, calls look() on the runtime's stage and the root, and compares the
 * pressables, hand, hint, slots or stroke it gets back. LevelScene starts with nothing on offer,
 * so what a test finds comes from its own few changes. Clips must be changed before the call,
 * since the tests read a Scene as a picture of that moment and call look() again after a further
 * change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestTree.h"
#include "app/autoplay/Perception.h"

namespace autoplaytest {
namespace {

using autoplay::look;
using autoplay::Scene;

// A level screen with one of each kind of clip the bot presses, none of them offered yet.
struct LevelScene {
  LevelScene() {
    tree.show("level1");
    hand = &tree.add("dragMc", 20, {1600, 300, 0, 0});
    tree.add(*hand, "hitmc", 1, {40, 0, 10, 10});
    // Child positions are relative to the parent: ic02 is at y 80 in a panel at (1100, 100), so it
    // fills 1100..1160 x 180..240 on the stage. The covers in the tests below are worked out from
    // these numbers, so moving the panel or the icons means moving the covers too.
    panel = &tree.add("panel001", 7, {1100, 100, 0, 0});
    for (int i = 1; i <= 3; ++i) icon[i] = &tree.add(*panel, "ic0" + std::to_string(i), 4, {0, 80.0 * (i - 1), 60, 60});
    hint = &tree.add("arrowMc", 15, {0, 0, 0, 0});
    hit11 = &tree.add(*hint, "hit11", 1, {500, 500, 40, 40});
    dust011 = &tree.add("dust011", 4, {200, 600, 40, 40});
    item = &tree.add("item", 1, {700, 300, 0, 0});
    toy01 = &tree.add(*item, "toy01", 3, {0, 0, 80, 80});
    // Starts on frame 3 and without button mode; the slot test moves it to frame 2 to have it
    // reported as highlighted.
    toy01->gotoAndStop(3);
    toy011 = &tree.add(*item, "toy011", 4, {200, 0, 50, 50});
    spot = &tree.add("dust021", 20, {300, 200, 60, 60});
    // Unlike the other clips it is in button mode from the start, so only its place at x 1600
    // keeps it off the list. The cases that show it just move it left.
    done = &tree.add("donebtn", 1, {1600, 650, 100, 60});
    done->setButtonMode(true);
    done->setMouseChildren(false);
  }

  Scene see() { return look(tree.runtime.stage(), *tree.root); }
  // Joins the names with single spaces in the order look() gave them, so a comparison checks the
  // order as well as the set. The loop reads a data member of the temporary Scene, which keeps
  // that Scene alive until the loop ends.
  std::string pressable() {
    std::string out;
    for (const auto& p : see().pressables) out += (out.empty() ? "" : " ") + p.name;
    return out;
  }
  rt::Clip& cover(rt::Rect r) { return tree.add("cover", 1, r); }

  // Owns the clips through the display list. The pointers below only borrow them, so they hold as
  // long as the clip stays in its parent, and a copied LevelScene would still point into the first
  // one's tree.
  TestTree tree;
  rt::Clip* hand;
  rt::Clip* panel;
  // Indexed 1 to 3 to match ic01 to ic03; icon[0] is not set and must not be read.
  rt::Clip* icon[4];
  rt::Clip* hint;
  rt::Clip* hit11;
  rt::Clip* dust011;
  rt::Clip* item;
  rt::Clip* toy01;
  rt::Clip* toy011;
  rt::Clip* spot;
  rt::Clip* done;
};

TEST(Perception, OffersOnlyWhatAPressWouldTake) {
  struct Case {
    const char* what;
    std::function<void(LevelScene&)> setUp;
    const char* pressable;
  };
  // A press needs several things at once: the right frame, button mode, mouse events on, visible
  // parents, a place on the stage and nothing on top that takes the press. Many rows offer a clip
  // properly and then spoil one of these, so a failing row names the condition that was missed.
  const Case cases[] = {
      {"nothing offered", [](LevelScene&) {}, ""},
      {"an available icon", [](LevelScene& s) { TestTree::offer(*s.icon[2]); }, "panel001.ic02"},
      {"a taken icon keeps its button mode", [](LevelScene& s) { TestTree::offer(*s.icon[2], 3); }, ""},
      {"an icon whose mouse events went off at its pick",
       [](LevelScene& s) {
         TestTree::offer(*s.icon[2]);
         s.icon[2]->setMouseEnabled(false);
       },
       ""},
      {"an icon shown but never made available", [](LevelScene& s) { s.icon[2]->gotoAndStop(2); }, ""},
      {"an icon under a clip that takes the press",
       [](LevelScene& s) {
         TestTree::offer(*s.icon[2]);
         // Spans 1090..1170 x 170..250, which hides all of ic02 with 10 to spare on each side, so
         // no free point is left to press.
         s.cover({1090, 170, 80, 80});
       },
       ""},
      {"an icon under a decoration that lets presses through",
       [](LevelScene& s) {
         TestTree::offer(*s.icon[2]);
         // The same box as in the row before, but with mouse events off: only who takes the press
         // decides, not what is drawn on top.
         s.cover({1090, 170, 80, 80}).setMouseEnabled(false);
       },
       "panel001.ic02"},
      {"an icon on the panel parked off-stage",
       [](LevelScene& s) {
         TestTree::offer(*s.icon[2]);
         // The icon keeps its offered state and moves with its parent, so the place on the stage
         // must be worked out through the panel.
         s.panel->setX(1600);
       },
       ""},
      {"an armed hotspot", [](LevelScene& s) { s.hit11->setButtonMode(true); }, "arrowMc.hit11"},
      {"a piece ready to carry", [](LevelScene& s) { TestTree::offer(*s.dust011); }, "dust011"},
      {"a piece already in the bin keeps its button mode", [](LevelScene& s) { TestTree::offer(*s.dust011, 4); }, ""},
      {"a piece inside a hidden clip",
       [](LevelScene& s) {
         TestTree::offer(*s.toy011);
         s.item->setVisible(false);
       },
       ""},
      {"a stroke spot's loose piece lying ready", [](LevelScene& s) { TestTree::offer(*s.spot, 19); }, "dust021"},
      {"a stroke spot's piece taken", [](LevelScene& s) { TestTree::offer(*s.spot, 20); }, ""},
      {"the done button parked", [](LevelScene&) {}, ""},
      {"the done button shown", [](LevelScene& s) { s.done->setX(1210); }, "donebtn"},
      {"several at once, hotspots first and the done button last",
       [](LevelScene& s) {
         // The clips are changed in another order than the one expected, and the panel was added
         // to the tree before the hint and the piece. The expected order is thus look()'s own
         // ranking, not that of the calls or of the tree.
         s.done->setX(1100);
         TestTree::offer(*s.icon[3]);
         TestTree::offer(*s.dust011);
         s.hit11->setButtonMode(true);
       },
       "arrowMc.hit11 dust011 panel001.ic03 donebtn"},
      {"pieces count only on a level screen",
       [](LevelScene& s) {
         TestTree::offer(*s.dust011);
         // Nothing here sets dust011 back; the change of screen is what must take it off the list.
         s.tree.show("endpage");
       },
       ""},
  };
  for (const Case& c : cases) {
    // A new scene for each row, so that no state leaks from one case into the next.
    LevelScene s;
    c.setUp(s);
    EXPECT_EQ(s.pressable(), c.pressable) << c.what;
  }
}

TEST(Perception, PressPointAvoidsWhatCoversPartOfAClip) {
  LevelScene s;
  TestTree::offer(*s.icon[1]);
  // Covers all of ic01 (1100..1160 x 100..160) but its bottom strip.
  rt::Rect cover{1080, 90, 100, 60};
  // Ends at y 150 while ic01 reaches down to 160, so the only free part is a strip 10 high. The
  // centre of the icon, (1130, 130), is covered and would be a wrong answer.
  s.cover(cover);
  Scene scene = s.see();
  ASSERT_EQ(scene.pressables.size(), 1u);
  rt::Point at = scene.pressables[0].at;
  EXPECT_FALSE(cover.contains(at)) << at.x << "," << at.y;
  // Asks the runtime's own hit test as well: a point outside the cover could still miss the icon.
  EXPECT_EQ(&s.tree.runtime.stage().objectUnderPoint(at), s.icon[1]);
}

// box01 is a slot in one level and the piece in another; only pieces are ever in button mode.
TEST(Perception, ButtonModeTellsPiecesFromSlotsOfTheSameName) {
  LevelScene s;
  auto& box01 = s.tree.add("box01", 4, {100, 100, 50, 50});
  auto& box1 = s.tree.add("box1", 3, {400, 100, 50, 50});
  // Both boxes end up on frame 2, so button mode is the only state that tells the piece from the
  // slot.
  TestTree::offer(box01);
  box1.gotoAndStop(2);
  s.toy01->gotoAndStop(2);
  Scene scene = s.see();
  ASSERT_EQ(scene.pressables.size(), 1u);
  EXPECT_EQ(scene.pressables[0].name, "box01");
  std::string slots;
  for (const auto& r : scene.highlightedSlots) slots += r.name + " ";
  // Names carry the path below the root, so the nested slot is item.toy01. The loop adds a space
  // after each name, hence the one at the end.
  EXPECT_EQ(slots, "item.toy01 box1 ");
}

TEST(Perception, HandOffsetIsTheWorkingAreaFromThePointer) {
  LevelScene s;
  s.hand->gotoAndStop(7);
  // Dragging with the centre locked puts the hand's origin on the pointer, so the move below
  // places it at (300, 320).
  s.hand->startDrag(true);
  s.tree.runtime.stage().pointerMove({300, 320});
  Scene scene = s.see();
  EXPECT_FALSE(scene.hand.empty());
  EXPECT_EQ(scene.hand.frame, 7);
  // The offset leads from the pointer to the middle of hitmc: 40 + 10 / 2 = 45 across and 0 + 10 /
  // 2 = 5 down. The area checked below is the box itself, whose corner is at 300 + 40 = 340 and
  // 320 + 0.
  EXPECT_DOUBLE_EQ(scene.hand.offset.x, 45);
  EXPECT_DOUBLE_EQ(scene.hand.offset.y, 5);
  EXPECT_DOUBLE_EQ(scene.hand.area.x, 340);
  EXPECT_DOUBLE_EQ(scene.hand.area.y, 320);
}

TEST(Perception, HintRegionsAsTheEngineTestsThem) {
  LevelScene s;
  s.hint->gotoAndStop(8);
  s.tree.add(*s.hint, "hit", 1, {600, 300, 30, 30}).setVisible(false);
  s.tree.add(*s.hint, "hitt1", 1, {100, 100, 30, 30}).setVisible(false);
  s.tree.add(*s.hint, "hitt2", 1, {200, 100, 30, 30});
  // One arrow shown and one hidden: only the shown one may be reported.
  s.tree.add(*s.hint, "a11", 1, {100, 50, 10, 10});
  s.tree.add(*s.hint, "a12", 1, {200, 50, 10, 10}).setVisible(false);
  Scene scene = s.see();
  EXPECT_EQ(scene.hintFrame, 8);
  // `hit` counts hidden or not; a hidden `hitt<i>` is a finished or treated area.
  ASSERT_TRUE(scene.hintHit.has_value());
  EXPECT_DOUBLE_EQ(scene.hintHit->bounds.x, 600);
  ASSERT_EQ(scene.hintAreas.size(), 1u);
  EXPECT_EQ(scene.hintAreas[0].name, "arrowMc.hitt2");
  ASSERT_EQ(scene.arrows.size(), 1u);
  EXPECT_EQ(scene.arrows[0].name, "arrowMc.a11");
}

TEST(Perception, StrokeMarksOnlyOnTheStrokeFrame) {
  LevelScene s;
  s.tree.add(*s.spot, "hit01", 1, {0, 20, 10, 10});
  s.tree.add(*s.spot, "hit02", 1, {50, 20, 10, 10});
  // The marks are already in place on frame 2, so their presence alone must not count as a stroke.
  s.spot->gotoAndStop(2);
  EXPECT_FALSE(s.see().stroke.has_value());
  s.spot->gotoAndStop(3);
  Scene scene = s.see();
  ASSERT_TRUE(scene.stroke.has_value());
  EXPECT_EQ(scene.stroke->from.name, "dust021.hit01");
  // Mark positions come back in stage coordinates: the spot is at x 300, so hit01 at 0 gives 300
  // and hit02 at 50 gives 350.
  EXPECT_DOUBLE_EQ(scene.stroke->from.bounds.x, 300);
  EXPECT_DOUBLE_EQ(scene.stroke->to.bounds.x, 350);
}

TEST(Perception, OpenLevelButtonsOnly) {
  TestTree tree;
  tree.show("selectionpage");
  for (int n = 1; n <= 4; ++n) {
    auto& b = tree.add("level" + std::to_string(n) + "Mc", 3, {100.0 + 250 * (n - 1), 300, 120, 120});
    // All four are in button mode, so that cannot be what tells open from locked here.
    b.setButtonMode(true);
    b.setMouseChildren(false);
    // Locked buttons take no pointer events.
    b.setMouseEnabled(n <= 2);
    // Level 1 stands on frame 3, level 2 on frame 2 and the locked ones on frame 1. Both open
    // frames must be accepted and passed on in the result.
    b.gotoAndStop(n == 1 ? 3 : n == 2 ? 2 : 1);
  }
  Scene scene = look(tree.runtime.stage(), *tree.root);
  ASSERT_EQ(scene.pressables.size(), 2u);
  EXPECT_EQ(scene.pressables[0].level, 1);
  EXPECT_EQ(scene.pressables[0].frame, 3);
  EXPECT_EQ(scene.pressables[1].level, 2);
  EXPECT_EQ(scene.pressables[1].frame, 2);
}

}  // namespace
}  // namespace autoplaytest
