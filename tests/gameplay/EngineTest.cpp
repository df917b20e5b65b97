/*
 * Plays single levels from small scripts and checks what the player would see, from rubbing and
 * carrying to the finale and the way out. A test fills a Script with the steps, tools, rubs,
 * drops, carries or stroke it needs, passes it to enterLevel, then moves the pointer and the clock
 * through the fixture and reads clip frames back. Steps are run by label, through root->cueCall or
 * as the delayed follow-up of an earlier part. Clip frames act as the state, so hand, hint and bar
 * have to be on the right frames before the pointer moves.
 */
#include <vector>

#include "LevelFixture.h"
#include "runtime/Stage.h"

namespace gameplaytest {
namespace {

using namespace gameplay;
using namespace std::chrono_literals;

constexpr int kRubHand = 2;
constexpr int kDropHand = 3;
constexpr int kPieceHand = 5;
constexpr int kStrokeHand = 6;

// A hit belongs to one frame of arrowMc, so a point inside it counts only while the hint shows
// that frame.
const rt::Point kHit{600, 100};       // arrowMc frame 2's hit
const rt::Point kDropSpot{600, 400};  // arrowMc frame 3's hit
const rt::Point kBin{100, 650};       // arrowMc frame 4's hit, over the bin
const rt::Point kPiece{800, 600};
const rt::Point kSlot{900, 200};
const rt::Point kMark1{460, 300};
const rt::Point kMark2{540, 300};
const rt::Point kBetweenMarks{500, 300};

// Arrows pair with targets by position, so finishing clean001 hides a1. The next step is only
// named here; the script has to bring an "after" step for it to show.
Rub rubOf(HitMode mode, std::vector<std::string> targets, int barTotal) {
  Rub r;
  r.hand = kRubHand;
  r.mode = mode;
  r.targets = std::move(targets);
  r.arrows = {"a1", "a2"};
  // The inner bar starts on frame 1, so a total of 69 takes 68 steps, or 34 moves over two
  // targets; 35 takes 34 moves over one.
  r.barTotal = barTotal;
  r.hint = 2;
  r.next = {"after", 800ms};
  return r;
}

// A script whose step "after" shows hint frame 4, so that a test sees when the next step ran.
Script withAfterStep(Script s) {
  s.steps.push_back({"after", {op::Hint{4}}});
  return s;
}

class EngineTest : public LevelTest {
 protected:
  void enterWithRub(const Rub& rub) {
    Script s = withAfterStep(baseScript());
    s.rubs = {rub};
    enterLevel(std::move(s));
  }
  rt::Clip& innerBar() { return clip("bar_mc.bar_mc"); }
};

// Both targets and the inner bar start on frame 1, so bar is 1 plus the targets advanced: 3 when
// both move on. BarOnly has no target and still adds one.
struct HitCase {
  const char* name;
  HitMode mode;
  std::vector<std::string> targets;
  // The rub asks for hint 2, so a row with 3 shows whether its mode depends on the hint.
  int hintShown;
  rt::Point at;
  int clean001, clean002, bar;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

// Has to stand before kHitCases, which copies it: objects in one source file are built in the
// order they are written.
const std::vector<std::string> kBoth{"clean001", "clean002"};

const HitCase kHitCases[] = {
    {"OwnBoundsAdvancesEveryOverlappedTarget", HitMode::OwnBounds, kBoth, 2, kOverlap, 2, 2, 3},
    {"OwnBoundsAdvancesOnlyTheTargetUnderTheHand", HitMode::OwnBounds, kBoth, 2, kOnlyFirst, 2, 1, 2},
    {"OwnBoundsIgnoresTheHintFrame", HitMode::OwnBounds, kBoth, 3, kOverlap, 2, 2, 3},
    {"OwnBoundsOverNothing", HitMode::OwnBounds, kBoth, 2, kNowhere, 1, 1, 1},
    {"HintAreasAdvanceOnlyTheFirstOverlappedArea", HitMode::HintAreas, kBoth, 2, kOverlap, 2, 1, 2},
    {"HintAreasTheSecondAlone", HitMode::HintAreas, kBoth, 2, {365, 100}, 1, 2, 2},
    {"HintAreasOnlyWhileTheHintShowsTheirFrame", HitMode::HintAreas, kBoth, 3, kOverlap, 1, 1, 1},
    {"HintAreaCountsOverTheHintsHit", HitMode::HintArea, {"clean001"}, 2, kHit, 2, 1, 2},
    {"HintAreaIgnoresTheTargetItself", HitMode::HintArea, {"clean001"}, 2, kOnlyFirst, 1, 1, 1},
    {"BarOnlyAdvancesTheBarAlone", HitMode::BarOnly, {}, 2, kHit, 1, 1, 2},
};

class HitModeTest : public EngineTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitModeTest, OneMoveAdvancesWhatTheModeCoversAndTheBarByOnePerTarget) {
  const HitCase& c = GetParam();
  enterWithRub(rubOf(c.mode, c.targets, 69));
  clip("bar_mc").gotoAndStop(3);
  hold(kRubHand, c.hintShown);
  move(c.at);
  EXPECT_EQ(frame("clean001"), c.clean001);
  EXPECT_EQ(frame("clean002"), c.clean002);
  EXPECT_EQ(innerBar().currentFrame(), c.bar);
}

// Row names become part of the test names, so GoogleTest needs them unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Modes, HitModeTest, ::testing::ValuesIn(kHitCases),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, AFinishedTargetStopsAdvancingAndLosesItsArrowWhileTheOtherGoesOn) {
  enterWithRub(rubOf(HitMode::OwnBounds, kBoth, 69));
  clip("bar_mc").gotoAndStop(3);
  hold(kRubHand, 2);
  // 34 moves take clean001 from 1 to 35, its end. The bar gains one with each and reaches 35 of
  // 69, so the rub is still running.
  moveTimes(kOnlyFirst, 34);
  EXPECT_EQ(frame("clean001"), 35);
  EXPECT_FALSE(clip("arrowMc").find("a1").visible());
  EXPECT_TRUE(clip("arrowMc").find("a2").visible());
  EXPECT_EQ(innerBar().currentFrame(), 35);
  // A finished target must not feed the bar either, or the bar could fill with clean002 still
  // untouched.
  move(kOnlyFirst);
  EXPECT_EQ(frame("clean001"), 35);
  EXPECT_EQ(innerBar().currentFrame(), 35);
  // Over both now, only the unfinished one counts.
  move(kOverlap);
  EXPECT_EQ(frame("clean002"), 2);
  EXPECT_EQ(innerBar().currentFrame(), 36);
}

TEST_F(EngineTest, InHintAreasModeAFinishedTargetHidesItsArrowAndItsArea) {
  enterWithRub(rubOf(HitMode::HintAreas, kBoth, 69));
  clip("bar_mc").gotoAndStop(3);
  hold(kRubHand, 2);
  // Both areas lie under the hand, but the first takes all 34 moves, so clean002 has not left
  // frame 1.
  moveTimes(kOverlap, 34);
  EXPECT_EQ(frame("clean001"), 35);
  EXPECT_EQ(frame("clean002"), 1);
  EXPECT_FALSE(clip("arrowMc").find("a1").visible());
  EXPECT_FALSE(clip("arrowMc").find("hitt1").visible());
  // The hidden area of the finished target no longer stands before the second one.
  move(kOverlap);
  EXPECT_EQ(frame("clean002"), 2);
}

TEST_F(EngineTest, TheFullBarEmptiesTheHandAndLeadsOnAfterItsDelay) {
  enterWithRub(rubOf(HitMode::OwnBounds, kBoth, 69));
  rt::Clip& bar = clip("bar_mc");
  bar.gotoAndStop(3);
  bar.setX(1200);
  hold(kRubHand, 2);
  sound().clear();
  moveTimes(kOverlap, 33);
  EXPECT_EQ(frame("dragMc"), kRubHand);
  EXPECT_EQ(innerBar().currentFrame(), 67);
  move(kOverlap);  // 34 moves over both: 68 steps of the bar, its last frame
  EXPECT_EQ(innerBar().currentFrame(), 69);
  EXPECT_EQ(frame("clean001"), 35);
  EXPECT_EQ(frame("clean002"), 35);
  // Hand, pointer and hint change within the move that fills the bar, before the clock advances;
  // the next step waits for its delay.
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_EQ(clip("dragMc").x(), kHandParkedX);
  EXPECT_TRUE(runtime.stage().systemPointerVisible());
  EXPECT_EQ(frame("arrowMc"), 1);
  EXPECT_EQ(playCount("panel"), 1);
  // Nothing more counts once the hand is empty.
  move(kOverlap);
  EXPECT_EQ(innerBar().currentFrame(), 69);
  advanceMs(700);
  EXPECT_EQ(bar.x(), 1600);
  // 700 and 99 make 799 ms, one short of the 800 in the rub's next, so "after" must not have run
  // yet.
  advanceMs(99);
  EXPECT_EQ(frame("arrowMc"), 1);
  advanceMs(1);
  EXPECT_EQ(frame("arrowMc"), 4);
}

TEST_F(EngineTest, ASprayClipRubbedFromFrame25IsForcedToItsLastFrameWhenTheBarFills) {
  Rub r = rubOf(HitMode::HintArea, {"clean0010"}, 35);
  r.lastFrame = 60;
  enterWithRub(r);
  // The target starts on 25 and the bar on 1, so 33 moves give 58 and 34. The 34th fills the bar
  // at 35 while the target would only reach 59; lastFrame brings it to 60.
  clip("clean0010").gotoAndStop(25);
  clip("bar_mc").gotoAndStop(2);
  hold(kRubHand, 2);
  moveTimes(kHit, 33);
  EXPECT_EQ(frame("clean0010"), 58);
  EXPECT_EQ(frame("dragMc"), kRubHand);
  move(kHit);
  EXPECT_EQ(innerBar().currentFrame(), 35);
  EXPECT_EQ(frame("clean0010"), 60);
  EXPECT_EQ(frame("dragMc"), 1);
}

TEST_F(EngineTest, ARubToolReleasedOverNothingStaysInTheHandAndTheBarWhereItWas) {
  enterWithRub(rubOf(HitMode::HintArea, {"clean001"}, 35));
  clip("bar_mc").gotoAndStop(2);
  hold(kRubHand, 2);
  moveTimes(kHit, 5);
  // Presses and releases add nothing, even over the hint's hit: 5 moves brought target and bar to
  // 6, and both stay there.
  for (rt::Point p : {kNowhere, kHit, kOnlyFirst}) {
    pressAt(p);
    releaseAt(p);
  }
  EXPECT_EQ(frame("dragMc"), kRubHand);
  EXPECT_FALSE(runtime.stage().systemPointerVisible());
  EXPECT_EQ(frame("arrowMc"), 2);
  EXPECT_EQ(innerBar().currentFrame(), 6);
  EXPECT_EQ(frame("clean001"), 6);
  moveTimes(kHit, 28);
  EXPECT_EQ(frame("dragMc"), kRubHand);
  move(kHit);
  EXPECT_EQ(frame("dragMc"), 1);
}

// Parameter: whether the pick resets the inner bar (it stays on its outer frame either way).
class PickTest : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PickTest, APickTakesTheToolOnceWithItsBarAndSlidesThePanelOut) {
  const bool reset = GetParam();
  Script s = baseScript();
  s.steps.push_back({"icon", {op::MakeAvailable{{"panel001.ic01"}}}});
  s.tools = {{.icon = "panel001.ic01", .hand = kRubHand, .hint = 2, .bar = 2, .resetInnerBar = reset, .dryer = true}};
  s.rubs = {rubOf(HitMode::HintArea, {"clean001"}, 35)};
  enterLevel(s);
  rt::Clip& panel = clip("panel001");
  panel.setX(kPanelShownX);
  clip("bar_mc").gotoAndStop(2);
  // Has to differ from 1, or a reset and a kept bar would look the same.
  innerBar().gotoAndStop(20);
  root->cueCall(*root, "icon", 0ms);
  rt::Clip& icon = clip("panel001.ic01");
  EXPECT_EQ(icon.currentFrame(), 2);
  EXPECT_TRUE(icon.buttonMode());
  sound().clear();
  press("panel001.ic01");
  EXPECT_EQ(icon.currentFrame(), 3);
  EXPECT_FALSE(icon.mouseEnabled());
  EXPECT_EQ(frame("dragMc"), kRubHand);
  EXPECT_FALSE(runtime.stage().systemPointerVisible());
  EXPECT_EQ(frame("arrowMc"), 2);
  EXPECT_EQ(innerBar().currentFrame(), reset ? 1 : 20);
  EXPECT_EQ(playing(), "btn,dryer,panel");
  advanceMs(600);
  EXPECT_EQ(panel.x(), kPanelHiddenX);
  EXPECT_EQ(clip("bar_mc").x(), 1200);
  // Taken once: a second press does not reach the icon.
  rt::Point at = centreOf("panel001.ic01");
  releaseAt(at);
  pressAt(at);
  EXPECT_EQ(playCount("btn"), 1);
}

INSTANTIATE_TEST_SUITE_P(InnerBar, PickTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Reset" : "Kept"; });

// A drop needs its own hint frame shown and the release inside that frame's hit. kHit under hint 2
// fails the first, kNowhere under hint 3 the second.
TEST_F(EngineTest, ADropToolStartsItsSprayOnlyOverItsSpotAndTheSprayRestsOnFrame25) {
  Script s = baseScript();
  s.steps.push_back({"sprayed", {op::Hint{4}}});
  s.tools = {{.icon = "panel001.ic01", .hand = kDropHand, .hint = 3}};
  s.drops = {{kDropHand, {{.area = "hit", .hint = 3, .clip = "clean0010", .usedUpIcon = "panel001.ic01"}}}};
  enterLevel(s);
  // Over the hit of another hint frame, and over nothing: the tool stays in the hand.
  hold(kDropHand, 2);
  move(kHit);
  releaseAt(kHit);
  clip("arrowMc").gotoAndStop(3);
  move(kNowhere);
  releaseAt(kNowhere);
  EXPECT_EQ(frame("dragMc"), kDropHand);
  EXPECT_EQ(frame("clean0010"), 1);
  move(kDropSpot);
  releaseAt(kDropSpot);
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_EQ(frame("panel001.ic01"), 4);
  EXPECT_EQ(frame("arrowMc"), 1);
  EXPECT_TRUE(clip("clean0010").isPlaying());
  // The spray is on frame 2 after the release, so 21 frames bring it to 23, just before the cue;
  // the 40 later ones show that it holds on 25.
  runtime.advanceFrames(21);
  EXPECT_EQ(frame("clean0010"), 23);
  EXPECT_EQ(frame("arrowMc"), 1);
  runtime.advanceFrames(1);
  EXPECT_EQ(frame("arrowMc"), 4);  // the frame-24 cue ran its step
  runtime.advanceFrames(40);
  EXPECT_EQ(frame("clean0010"), 25);
}

// A piece is on 2 when available, 3 while carried and 4 in the bin; on a slot it stays on 3. The
// slot ends on 1 when filled and on 3 when not. A bin group ends with hint 1 either way, a slot
// group leaves hint 4.
struct CarryCase {
  const char* name;
  CarryGroup::Destination destination;
  rt::Point release;
  int piece, slot, hint, bin;
  bool checked;
};

void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }

const CarryCase kCarryCases[] = {
    {"IntoTheBin", CarryGroup::Destination::Bin, kBin, 4, 3, 1, 2, true},
    {"OffTheBinGoesBack", CarryGroup::Destination::Bin, kNowhere, 2, 3, 1, 1, false},
    {"OntoTheSlot", CarryGroup::Destination::Slots, kSlot, 3, 1, 4, 1, true},
    {"OffTheSlotGoesBack", CarryGroup::Destination::Slots, kNowhere, 2, 3, 4, 1, false},
};

class CarryTest : public EngineTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(CarryTest, AReleasedPieceGoesToItsDestinationOrBack) {
  const CarryCase& c = GetParam();
  Script s = baseScript();
  s.steps.push_back({"reveal", {op::MakeAvailable{{"p1"}}}});
  // The group check shows hint frame 2 once the group is done.
  s.steps.push_back({"check", {op::RequireDone{0}, op::Hint{2}}});
  s.carries = {{.destination = c.destination,
                .pieces = {{"p1", kPieceHand, "t1", "s1"}},
                .binHint = 4,
                .check = {"check", 500ms}}};
  enterLevel(s);
  // kBin lies in the hit of hint frame 4, the group's binHint, so that frame has to show before
  // the piece is let go.
  clip("arrowMc").gotoAndStop(4);
  root->cueCall(*root, "reveal", 0ms);
  ASSERT_EQ(frame("p1"), 2);
  move(kPiece);
  pressAt(kPiece);
  EXPECT_EQ(frame("p1"), 3);
  EXPECT_EQ(frame("dragMc"), kPieceHand);
  if (c.destination == CarryGroup::Destination::Slots) {
    EXPECT_EQ(frame("s1"), 2);
  }
  move(c.release);
  releaseAt(c.release);
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_EQ(frame("p1"), c.piece);
  EXPECT_EQ(frame("s1"), c.slot);
  EXPECT_EQ(frame("arrowMc"), c.hint);
  EXPECT_EQ(frame("trash01"), c.bin);
  // The check is due 500 ms after the release. A piece that went back leaves the group unfinished,
  // so hint 2 must not appear then.
  advanceMs(499);
  EXPECT_EQ(frame("arrowMc"), c.hint);
  advanceMs(1);
  EXPECT_EQ(frame("arrowMc"), c.checked ? 2 : c.hint);
}

INSTANTIATE_TEST_SUITE_P(Pieces, CarryTest, ::testing::ValuesIn(kCarryCases),
                         [](const ::testing::TestParamInfo<CarryCase>& info) { return std::string(info.param.name); });

// starthit2 tells how far the stroke is: 1 after a press, 2 once the first mark is passed, 0 after
// completion or a release.
class StrokeTest : public EngineTest {
 protected:
  void SetUpStroke() {
    Script s = baseScript();
    s.steps.push_back({"setup", {op::StrokeSetUp{"spot1"}}});
    s.stroke = Stroke{.hand = kStrokeHand, .spots = {{"spot1", 7, 4}}, .binHint = 4, .binLabel = "t1"};
    enterLevel(s);
    root->cueCall(*root, "setup", 0ms);
    sound().clear();
  }
  // Completed: the hand is empty, the spot plays on from its marks and the sound is heard.
  bool completed() {
    // Lets a completed spot go from its marks on frame 3 to 4. The frame also passes where a test
    // expects false.
    runtime.advanceFrames(1);
    return frame("dragMc") == 1 && frame("spot1") == 4 && playCount("dsound") == 1;
  }
};

TEST_F(StrokeTest, TheSetUpShowsTheMarksAndTheToolFollowsWithThePointerShown) {
  SetUpStroke();
  EXPECT_EQ(frame("spot1"), 3);
  EXPECT_EQ(frame("dragMc"), kStrokeHand);
  move({333, 444});
  EXPECT_EQ(clip("dragMc").x(), 333);
  EXPECT_TRUE(runtime.stage().systemPointerVisible());
}

TEST_F(StrokeTest, OnePressPassingTheFirstMarkThenTheSecondCompletesTheStroke) {
  SetUpStroke();
  pressAt(kMark1);
  move(kMark1);
  EXPECT_EQ(level->strokeState().starthit2, 2);
  move(kBetweenMarks);
  move(kMark2);
  EXPECT_EQ(level->strokeState().starthit2, 0);
  EXPECT_FALSE(level->strokeState().drawing2);
  EXPECT_TRUE(completed());
}

TEST_F(StrokeTest, PassingTheSecondMarkBeforeTheFirstDoesNothing) {
  SetUpStroke();
  pressAt(kMark2);
  moveTimes(kMark2, 3);
  EXPECT_EQ(level->strokeState().starthit2, 1);
  EXPECT_FALSE(completed());
  EXPECT_EQ(frame("spot1"), 3);
  EXPECT_EQ(frame("dragMc"), kStrokeHand);
}

TEST_F(StrokeTest, AStrokeReleasedBetweenTheMarksStartsAgainAtTheNextPress) {
  SetUpStroke();
  pressAt(kMark1);
  move(kMark1);
  move(kBetweenMarks);
  releaseAt(kBetweenMarks);
  EXPECT_EQ(level->strokeState().starthit2, 0);
  EXPECT_EQ(frame("dragMc"), kStrokeHand);
  // The button is up, so even the first mark followed by the second counts nothing.
  move(kMark2);
  move(kMark1);
  move(kMark2);
  EXPECT_FALSE(completed());
  pressAt(kMark1);
  move(kMark1);
  move(kMark2);
  EXPECT_TRUE(completed());
}

TEST_F(StrokeTest, AStrokeLeftHalfWayBeforeCountsNothingUntilANewPress) {
  SetUpStroke();
  level->strokeState().starthit2 = 2;  // as an unfinished stroke of an earlier visit leaves it
  level->strokeState().drawing2 = true;
  // The press puts starthit2 back to 1, so the old 2 cannot let the second mark finish the stroke
  // alone.
  pressAt(kMark2);
  move(kMark2);
  EXPECT_FALSE(completed());
  move(kMark1);
  move(kMark2);
  EXPECT_TRUE(completed());
}

TEST_F(EngineTest, TheFinaleBringsThePictureTheDreamAndTheDoneButtonWhichLeavesTheLevel) {
  Script s = baseScript();
  s.steps.push_back({"f1", {op::Finale{1}, op::Then{{"f2", 800ms}}}});
  s.steps.push_back({"f2", {op::Finale{2}, op::Then{{"f3", 800ms}}}});
  s.steps.push_back({"f3", {op::Finale{3}}});
  enterLevel(s);
  sound().clear();
  // f1 runs at 0, f2 at 800 and f3 at 1600 ms: the picture arrives at 600, the dream shows with f2
  // and selectNo1 turns 1 with f3. The button needs 600 more.
  root->cueCall(*root, "f1", 0ms);
  rt::Clip& picture = clip("finalmodel01");
  EXPECT_EQ(picture.currentFrame(), 1);
  EXPECT_FALSE(picture.find("dream01").visible());
  advanceMs(600);
  EXPECT_EQ(picture.x(), 900);
  advanceMs(200);
  EXPECT_TRUE(picture.find("dream01").visible());
  EXPECT_EQ(root->selectNo1, 0);
  advanceMs(800);
  EXPECT_EQ(root->selectNo1, 1);
  EXPECT_EQ(playing(), "panel,dsound,panel,correct");
  advanceMs(600);
  EXPECT_EQ(clip("donebtn").x(), kDoneShownX);
  click("donebtn");
  EXPECT_FALSE(runtime.stage().hasEventListener(rt::MouseEvent::MOUSE_DOWN, "downFun1"));
  EXPECT_FALSE(runtime.stage().hasEventListener(rt::MouseEvent::MOUSE_UP, "upFun11"));
  EXPECT_FALSE(runtime.stage().hasEventListener(rt::MouseEvent::MOUSE_MOVE, "moveFun1"));
  // Without ads the loader page goes straight on to the selection page.
  EXPECT_EQ(root->currentLabel(), "selectionpage");
  advanceMs(10);
  EXPECT_EQ(frame("level2Mc"), 2);
}

// However the root leaves the level's frame (here by a jump no button makes), the level's
// listeners go with it, and the next visit brings them back.
TEST_F(EngineTest, LeavingTheLevelsFrameAnyWayTakesItsListenersAway) {
  enterLevel(baseScript());
  rt::Stage& stage = runtime.stage();
  // The fourth listener sits on the runtime's frames, so clearing the stage alone would not be
  // enough.
  auto listening = [&] {
    return std::vector<bool>{stage.hasEventListener(rt::MouseEvent::MOUSE_DOWN, "downFun1"),
                             stage.hasEventListener(rt::MouseEvent::MOUSE_UP, "upFun11"),
                             stage.hasEventListener(rt::MouseEvent::MOUSE_MOVE, "moveFun1"),
                             runtime.frames().hasEventListener(rt::Event::ENTER_FRAME, "level1.handAway")};
  };
  EXPECT_EQ(listening(), std::vector<bool>(4, true));
  root->gotoAndStop("endpage");
  EXPECT_EQ(listening(), std::vector<bool>(4, false));
  root->gotoAndStop("level1");
  EXPECT_EQ(listening(), std::vector<bool>(4, true));
}

// A stroke left half-way stays so for the next visit of the level; a new game starts it afresh.
TEST_F(StrokeTest, TheStartPageClearsAStrokeLeftHalfWay) {
  SetUpStroke();
  pressAt(kMark1);
  move(kMark1);
  // No release is sent before the jump, as it would put starthit2 back to 0.
  ASSERT_EQ(level->strokeState().starthit2, 2);
  root->gotoAndStop("selectionpage");
  root->gotoAndStop("level1");
  EXPECT_EQ(level->strokeState().starthit2, 2);
  EXPECT_TRUE(level->strokeState().drawing2);
  root->gotoAndStop("startpage");
  EXPECT_EQ(level->strokeState().starthit2, 0);
  EXPECT_FALSE(level->strokeState().drawing2);
}

TEST_F(EngineTest, ADelayedStepOfAnEarlierVisitDoesNothingInTheNextOne) {
  Script s = baseScript();
  // Replaces the base steps, so "later" is the one step that can show hint 4.
  s.steps = {{"first", {op::Then{{"later", 800ms}}}}, {"later", {op::Hint{4}}}};
  enterLevel(s);
  advanceMs(700);  // "first" ran at 600 ms, "later" is due at 1400 ms
  click("setmenu01");
  click("menubar.menubtn");
  ASSERT_EQ(root->currentLabel(), "selectionpage");
  advanceMs(20);
  click("level1Mc");
  ASSERT_EQ(root->currentLabel(), "level1");
  // 700 + 20 + 700 is 1420 ms on the old clock, past 1400, but only 700 into the new visit, so a
  // hint now could only be the old one's.
  advanceMs(700);  // past the old "later"
  EXPECT_EQ(frame("arrowMc"), 1);
  advanceMs(700);  // the new visit's own "later"
  EXPECT_EQ(frame("arrowMc"), 4);
}

}  // namespace
}  // namespace gameplaytest
