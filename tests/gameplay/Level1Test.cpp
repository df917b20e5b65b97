#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "game/Game.h"
#include "gameplay/Gameplay.h"
#include "gameplay/Level.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

// Level 1 on the game's own art, played through pointer input as a player would.
namespace gameplaytest {
namespace {

using namespace std::chrono_literals;

class Level1Test : public shelltest::ShellTest {
 protected:
  void startWithGameArt() {
    problems = runtime.library().loadDirectory(SUDSY_ASSETS_DIR "/symbols");
    game::StartOptions options;
    options.services = services;
    options.installers.push_back(gameplay::install);
    root = game::start(runtime, options);
  }
  void enterLevel1() {
    startWithGameArt();
    ASSERT_TRUE(problems.empty()) << problems.front();
    toSelectionPage();
    click("level1Mc");
    ASSERT_EQ(root->currentLabel(), "level1");
    advanceMs(1500);  // the panel is in and the first icon available
  }

  rt::Clip& clip(std::string_view path) { return root->findClip(path); }
  int frame(std::string_view path) { return clip(path).currentFrame(); }
  bool shown(std::string_view path) { return root->find(path).visible(); }
  void move(rt::Point p) { runtime.stage().pointerMove(p); }
  void pressOn(rt::Point p) {
    runtime.stage().pointerMove(p);
    runtime.stage().pointerDown(p);
  }
  // From where the pointer is, move in twelve steps a frame apart, then release.
  void carryTo(rt::Point to) {
    rt::Stage& stage = runtime.stage();
    const rt::Point from = stage.pointer();
    for (int i = 1; i <= 12; ++i) {
      runtime.advanceFrames(1);
      double t = i / 12.0;
      stage.pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    stage.pointerUp(to);
  }
  void drag(rt::Point from, rt::Point to) {
    pressOn(from);
    carryTo(to);
  }
  void drag(std::string_view from, std::string_view to) { drag(centreOf(from), centreOf(to)); }

  // Wets the spot with the first tool (from the panel or the loose icon) and strokes it until
  // its loose piece lies ready.
  void loosen(const std::string& spot, std::string_view tool) {
    drag(tool, spot);
    ASSERT_EQ(frame(spot), 2);
    advanceMs(500);
    ASSERT_EQ(frame(spot), 3);
    drag(centreOf(spot + ".hit01"), centreOf(spot + ".hit02"));
    advanceMs(900);
    ASSERT_EQ(frame(spot), 19);
  }
  // The bin waits below the stage until the first piece is picked; its mat shows where it comes.
  rt::Point binOpening() { return centreOf("scene1.binmat"); }
  void bin(const std::string& spot) { drag(centreOf(spot), binOpening()); }

  std::vector<std::string> problems;
};

TEST_F(Level1Test, TheArtHasEveryClipFrameLabelAndCueTheCodeRelieson) {
  startWithGameArt();
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_EQ(runtime.library().validate(), std::vector<std::string>{});
  EXPECT_EQ(runtime.library().check(game::expectations()), std::vector<std::string>{});
  EXPECT_EQ(runtime.library().check(gameplay::expectations()), std::vector<std::string>{});
}

TEST_F(Level1Test, TheRootsLevelClipsAreOfTheClassesTheirCuesBelongTo) {
  ASSERT_NO_FATAL_FAILURE(enterLevel1());
  const std::pair<const char*, const char*> classes[] = {
      {"arrowMc", "arrow11_309"},       {"trash01", "Symbol24_307"},    {"clean0010", "Symbol19_299"},
      {"dust021", "Symbol31_292"},      {"dust022", "Symbol31copy_297"}, {"dust023", "Symbol31copy2_298"},
      {"donebtn", "done_321"}};
  for (auto [path, cls] : classes) EXPECT_EQ(clip(path).className(), cls) << path;
}

TEST_F(Level1Test, EachPraiseLabelWritesItsWordOnItsFirstFrame) {
  startWithGameArt();
  const std::pair<const char*, const char*> labels[] = {{"Symbol55copy_315", "IDS_TR_FANTASTIC"},
                                                        {"Symbol55copy4_317", "IDS_TR_FABULOUS"},
                                                        {"Symbol55copy2_318", "IDS_TR_AWESOME"},
                                                        {"Symbol55copy3_319", "IDS_TR_GREAT_JOB"},
                                                        {"Symbol55copy5_592", "IDS_TR_WELL_DONE"}};
  for (auto [cls, key] : labels) {
    auto label = runtime.library().instantiate(cls);
    root->addChild(label);
    label->initialize();
    EXPECT_EQ(label->findText("txt").text(), std::string(key) + "/2/setY/caseUp/centre") << cls;
  }
}

TEST_F(Level1Test, TheSpotsMayBeTreatedInAnyOrderAndOnlyUntreatedOnesTakeTheFirstTool) {
  ASSERT_NO_FATAL_FAILURE(enterLevel1());
  ASSERT_NO_FATAL_FAILURE(loosen("dust022", "panel001.ic01"));
  bin("dust022");
  advanceMs(600);
  ASSERT_TRUE(shown("ic001"));
  EXPECT_EQ(frame("arrowMc"), 7);
  pressOn(centreOf("ic001"));
  EXPECT_FALSE(shown("ic001"));
  EXPECT_EQ(frame("dragMc"), 3);
  rt::Clip& hint = clip("arrowMc");
  ASSERT_EQ(hint.currentFrame(), 2);
  EXPECT_FALSE(hint.find("a2").visible());
  EXPECT_FALSE(hint.find("hitt2").visible());
  for (const char* open : {"a1", "a3", "hitt1", "hitt3"}) EXPECT_TRUE(hint.find(open).visible()) << open;
  // Released over the treated spot the tool stays in the hand; over an untreated one it works.
  carryTo(centreOf("dust022"));
  EXPECT_EQ(frame("dragMc"), 3);
  carryTo(centreOf("dust023"));
  EXPECT_EQ(frame("dust023"), 2);
  EXPECT_EQ(frame("dragMc"), 1);
}

TEST_F(Level1Test, AStrokePieceReleasedOffTheBinGoesBackToItsSpot) {
  ASSERT_NO_FATAL_FAILURE(enterLevel1());
  ASSERT_NO_FATAL_FAILURE(loosen("dust023", "panel001.ic01"));
  sound().clear();
  rt::Point at = centreOf("dust023");
  pressOn(at);
  EXPECT_EQ(frame("dust023"), 20);
  EXPECT_EQ(frame("dragMc"), 6);
  EXPECT_EQ(frame("arrowMc"), 3);
  // dust023's own extra panel sound, then the bin's first entrance.
  EXPECT_EQ(playCount("panel"), 2);
  EXPECT_TRUE(shown("trash01"));
  carryTo({640, 120});
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_EQ(frame("dust023"), 19);
  EXPECT_EQ(frame("arrowMc"), 6);
  EXPECT_EQ(frame("trash01"), 1);
  // It can be taken again; the bin is in already.
  pressOn(at);
  EXPECT_EQ(playCount("panel"), 3);
  carryTo(binOpening());
  EXPECT_EQ(frame("dust023"), 20);
  EXPECT_FALSE(clip("dust023").mouseEnabled());
  EXPECT_TRUE(clip("trash01").isPlaying());
}

TEST_F(Level1Test, AfterTheThirdStrokePieceTheBinFadesAndThePanelComesWithTheSoap) {
  ASSERT_NO_FATAL_FAILURE(enterLevel1());
  ASSERT_NO_FATAL_FAILURE(loosen("dust021", "panel001.ic01"));
  bin("dust021");
  advanceMs(600);
  ASSERT_NO_FATAL_FAILURE(loosen("dust022", "ic001"));
  bin("dust022");
  advanceMs(600);
  ASSERT_NO_FATAL_FAILURE(loosen("dust023", "ic001"));
  bin("dust023");
  // The bin's "t4" runs from frame 29 to its frame 40, whose cue decides.
  rt::Clip& trash = clip("trash01");
  for (int n = 0; n < 30 && trash.currentFrame() != 40; ++n) runtime.advanceFrames(1);
  ASSERT_EQ(trash.currentFrame(), 40);
  EXPECT_FALSE(shown("ic001"));
  advanceMs(100);
  advanceMs(600);
  EXPECT_FALSE(shown("trash01"));
  EXPECT_EQ(trash.y(), 660);
  EXPECT_EQ(frame("panel001"), 2);
  advanceMs(800);
  EXPECT_EQ(frame("panel001.ic02"), 2);
}

TEST_F(Level1Test, CarriedDirtAndToysReleasedOffTargetGoBack) {
  ASSERT_NO_FATAL_FAILURE(enterLevel1());
  root->cueCall(*root, "Func_019", 0ms);
  root->cueCall(*root, "Func_0211", 0ms);
  struct Case {
    const char* piece;
    const char* slot;  // or the bin
    int hand;
  };
  for (Case c : {Case{"dust011", "", 14}, Case{"item.toy012", "item.toy02", 18}}) {
    SCOPED_TRACE(c.piece);
    pressOn(centreOf(c.piece));
    EXPECT_EQ(frame("dragMc"), c.hand);
    EXPECT_EQ(frame(c.piece), 3);
    carryTo({640, 120});
    EXPECT_EQ(frame("dragMc"), 1);
    EXPECT_EQ(frame(c.piece), 2);
    EXPECT_EQ(frame("arrowMc"), 1);
    if (*c.slot) {
      EXPECT_EQ(frame(c.slot), 3);
    }
  }
  drag("item.toy012", "item.toy02");
  EXPECT_EQ(frame("item.toy02"), 1);
}

TEST_F(Level1Test, LeavingThroughTheMenuVoidsThePendingStepsOfThatVisit) {
  ASSERT_NO_FATAL_FAILURE(enterLevel1());
  // Re-enter from scratch: Func_01 ran at 600 ms; leave before Func_02 makes ic01 available.
  click("setmenu01");
  click("menubar.menubtn");
  advanceMs(20);
  click("level1Mc");
  advanceMs(20);
  click("setmenu01");
  click("menubar.menubtn");
  ASSERT_EQ(root->currentLabel(), "selectionpage");
  EXPECT_FALSE(runtime.stage().hasEventListener(rt::MouseEvent::MOUSE_MOVE, "moveFun1"));
  advanceMs(20);
  click("level1Mc");
  advanceMs(700);  // this visit's Func_01 is done, its Func_02 due at 1400 ms
  EXPECT_EQ(frame("panel001"), 1);
  click("setmenu01");
  click("menubar.menubtn");
  advanceMs(20);
  click("level1Mc");
  const rt::Micros entered = runtime.now();
  advanceMs(690);  // the previous visit's Func_02 came due meanwhile
  EXPECT_EQ(frame("panel001.ic01"), 1);
  EXPECT_FALSE(clip("panel001.ic01").buttonMode());
  runtime.advance(entered + rt::Millis(1400) - runtime.now());
  EXPECT_EQ(frame("panel001.ic01"), 2);
}

TEST_F(Level1Test, TheMenuBarHidesTheHeldToolAndGivesItBack) {
  ASSERT_NO_FATAL_FAILURE(enterLevel1());
  click("panel001.ic01");
  rt::Clip& hand = clip("dragMc");
  ASSERT_EQ(hand.currentFrame(), 3);
  ASSERT_FALSE(runtime.stage().systemPointerVisible());
  // The tool lies under the pointer: the menu button must still take the press.
  click("setmenu01");
  EXPECT_FALSE(hand.visible());
  EXPECT_TRUE(runtime.stage().systemPointerVisible());
  EXPECT_EQ(hand.currentFrame(), 3);
  click("menubar.closeBtn");
  EXPECT_TRUE(hand.visible());
  EXPECT_FALSE(runtime.stage().systemPointerVisible());
  EXPECT_EQ(hand.currentFrame(), 3);
  // Still held and still working.
  drag(centreOf("dragMc"), centreOf("dust021"));
  EXPECT_EQ(frame("dust021"), 2);
}

}  // namespace
}  // namespace gameplaytest

namespace gameplaytest {
namespace {

class QuickGroupTest : public Level1Test {};

// Every release schedules the group check; a group finished faster than the check's delay must
// still run its next step once, or the toys would be offered again after one was placed.
TEST_F(QuickGroupTest, AGroupFinishedWithinTheCheckDelayRunsItsNextStepOnce) {
  ASSERT_NO_FATAL_FAILURE(enterLevel1());
  root->cueCall(*root, "Func_018", 0ms);
  advanceMs(1500);  // the bin is in and the dirt ready
  const int panelsBefore = playCount("panel");
  for (const char* piece : {"dust011", "dust012", "dust013"}) {
    pressOn(centreOf(piece));
    carryTo(centreOf("arrowMc.hit"));  // 400 ms a piece: each check falls after the next release
    ASSERT_EQ(frame(piece), 4) << piece;
  }
  advanceMs(2000);
  EXPECT_EQ(playCount("panel") - panelsBefore, 1) << "the bin goes out once";
  ASSERT_EQ(frame("item.toy011"), 2);
  drag("item.toy011", "item.toy01");
  ASSERT_EQ(frame("item.toy01"), 1);
  advanceMs(2000);
  EXPECT_EQ(frame("item.toy011"), 3) << "a placed toy is not offered again";
}

}  // namespace
}  // namespace gameplaytest
