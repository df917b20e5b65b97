#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "GameLevelFixture.h"
#include "gameplay/Gameplay.h"
#include "gameplay/Level.h"
#include "runtime/Shape.h"

// Levels 2, 3 and 4 on the game's own art, through pointer input; named steps stand in for the
// stretches of a level a test does not need.
namespace gameplaytest {
namespace {

using namespace std::chrono_literals;

// --- the clips whose frame cues the scripts rely on ---

struct CueClipCase {
  int level;
  std::vector<std::pair<const char*, const char*>> classes;  // root path, class
};
void PrintTo(const CueClipCase& c, std::ostream* os) { *os << "level " << c.level; }


class CueClipTest : public GameLevelTest, public ::testing::WithParamInterface<CueClipCase> {};

TEST_P(CueClipTest, TheLevelsSprayBinAndDoneClipsAreOfTheClassesTheirCuesBelongTo) {
  enterLevel(GetParam().level);
  for (auto [path, cls] : GetParam().classes) EXPECT_EQ(clip(path).className(), cls) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CueClipTest,
    ::testing::Values(
        CueClipCase{2, {{"clean0014", "Symbol70_430"}, {"trash01", "Symbol24copy_453"}, {"donebtn", "done_321"}}},
        CueClipCase{3,
                    {{"clean008", "Symbol125_519"},
                     {"clean009", "Symbol124_517"},
                     {"trash01", "Symbol24copy2_521"},
                     {"donebtn", "done_321"}}},
        CueClipCase{4,
                    {{"clean002", "Symbol132_560"},
                     {"clean003", "Symbol133_562"},
                     {"clean006", "Symbol138_571"},
                     {"clean007", "Symbol139_573"},
                     {"donebtn", "done_321"}}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// --- level 2's last toys: the chest's area takes either of them anywhere inside it ---

TEST_F(GameLevelTest, Level2sChestTakesEitherLastToyAnywhereInsideItsArea) {
  enterLevel(2);
  step("Funct_028");
  ASSERT_EQ(frame("room01.objj1"), 2);
  ASSERT_EQ(frame("room01.objj2"), 2);

  // Shown while a toy is carried: the area, and the toy's own slot lit.
  pressOn("room01.objj1");
  EXPECT_EQ(frame("arrowMc"), 16);
  EXPECT_EQ(frame("dragMc"), 40);
  EXPECT_EQ(frame("room01.objj1"), 3);
  EXPECT_EQ(frame("room01.objj01"), 2);
  const rt::Rect area = bounds("arrowMc.hit");
  // Released above the chest it goes back.
  carryTo(rt::Point{area.x + area.width / 2, area.y - 90});
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_EQ(frame("room01.objj1"), 2);
  EXPECT_EQ(frame("room01.objj01"), 3);
  EXPECT_EQ(frame("arrowMc"), 1);

  // Released over the other toy's slot: the area counts, and the toy's own slot fills.
  pressOn("room01.objj1");
  carryTo("room01.objj02");
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_EQ(frame("room01.objj01"), 1);
  EXPECT_EQ(frame("room01.objj02"), 3);
  EXPECT_EQ(frame("arrowMc"), 1);

  // The other one at the far edge of the area, clear of both slots.
  pressOn("room01.objj2");
  const rt::Point edge{area.x + 4, area.y + area.height / 2};
  move(edge);
  const rt::Rect hand = bounds("dragMc.hitmc");
  ASSERT_TRUE(hand.intersects(bounds("arrowMc.hit")));
  ASSERT_FALSE(hand.intersects(bounds("room01.objj01")));
  ASSERT_FALSE(hand.intersects(bounds("room01.objj02")));
  carryTo(edge);
  EXPECT_EQ(frame("room01.objj02"), 1);
  EXPECT_EQ(frame("dragMc"), 1);

  // Both in: the chest's lid is the next hotspot.
  advanceMs(500);
  EXPECT_EQ(frame("arrowMc"), 17);
  EXPECT_TRUE(clip("arrowMc.hit15").buttonMode());
}

// --- a tool dropped on two spots in turn ---

struct DoubleDropCase {
  const char* name;
  int level;
  const char* panelStep;
  const char* icon;
  int hand;
  int firstHint;
  const char* first;
  const char* second;
  const char* nextIcon;
};
void PrintTo(const DoubleDropCase& c, std::ostream* os) { *os << c.name; }


class DoubleDropTest : public GameLevelTest, public ::testing::WithParamInterface<DoubleDropCase> {};

TEST_P(DoubleDropTest, EachSpotTakesOnlyItsOwnDropAndTheToolComesBackInBetween) {
  const DoubleDropCase& c = GetParam();
  enterLevel(c.level);
  step(c.panelStep);
  advanceMs(800);
  pressOn(c.icon);
  ASSERT_EQ(frame("dragMc"), c.hand);
  ASSERT_EQ(frame("arrowMc"), c.firstHint);

  // The second spot does not take the first drop.
  carryTo(c.second);
  EXPECT_EQ(frame("dragMc"), c.hand);
  EXPECT_EQ(frame(c.second), 1);
  EXPECT_EQ(frame("arrowMc"), c.firstHint);

  carryTo(c.first);
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_TRUE(clip(c.first).isPlaying());
  EXPECT_EQ(frame("arrowMc"), 1);
  EXPECT_EQ(frame(c.icon), 3);

  // The spray's cue puts the tool back into the hand, pointing at the second spot.
  ASSERT_TRUE(advanceUntil([&] { return frame("dragMc") == c.hand; }, 2000));
  EXPECT_EQ(frame("arrowMc"), c.firstHint + 1);
  EXPECT_EQ(frame(c.first), 25);
  EXPECT_FALSE(runtime.stage().systemPointerVisible());

  // Nor does the first spot take the second.
  carryTo(c.first);
  EXPECT_EQ(frame("dragMc"), c.hand);
  EXPECT_EQ(frame(c.icon), 3);

  carryTo(c.second);
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_EQ(frame(c.icon), 4);
  EXPECT_TRUE(clip(c.second).isPlaying());
  // Its cue brings the panel back with the tool that rubs both.
  EXPECT_TRUE(advanceUntil([&] { return shows(c.nextIcon, 2); }, 3000));
  EXPECT_EQ(frame(c.second), 25);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, DoubleDropTest,
    ::testing::Values(
        DoubleDropCase{"Level3Shampoo", 3, "Functt_09", "panel001.ic05", 46, 6, "clean008", "clean009", "panel001.ic06"},
        DoubleDropCase{"Level4FoamGun", 4, "Functtc_03", "panel001.ic02", 53, 3, "clean002", "clean003", "panel001.ic03"},
        DoubleDropCase{"Level4Hose", 4, "Functtc_011", "panel001.ic06", 57, 8, "clean006", "clean007", "panel001.ic07"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the two sprayed areas rubbed together from their rest on 25 ---

struct SprayPairCase {
  const char* name;
  int level;
  const char* dropPanel;
  const char* dropIcon;
  int dropHand;
  const char* first;
  const char* second;
  const char* rubIcon;
  int rubHand;
};
void PrintTo(const SprayPairCase& c, std::ostream* os) { *os << c.name; }


class SprayPairTest : public GameLevelTest, public ::testing::WithParamInterface<SprayPairCase> {};

TEST_P(SprayPairTest, The69FrameBarFillsAfter68MovesAndPutsBothOn60) {
  const SprayPairCase& c = GetParam();
  enterLevel(c.level);
  step(c.dropPanel);
  advanceMs(800);
  pressOn(c.dropIcon);
  carryTo(c.first);
  ASSERT_TRUE(advanceUntil([&] { return frame("dragMc") == c.dropHand; }, 2000));
  carryTo(c.second);
  ASSERT_TRUE(advanceUntil([&] { return shows(c.rubIcon, 2); }, 3000));
  ASSERT_EQ(frame(c.first), 25);
  ASSERT_EQ(frame(c.second), 25);

  click(c.rubIcon);
  ASSERT_EQ(frame("dragMc"), c.rubHand);
  ASSERT_EQ(frame("bar_mc"), 3);
  moveTimes(centreOf("arrowMc.hitt1"), 34);
  const rt::Point second = centreOf("arrowMc.hitt2");
  moveTimes(second, 33);
  EXPECT_EQ(frame(c.first), 59);
  EXPECT_EQ(frame(c.second), 58);
  EXPECT_EQ(innerBar().currentFrame(), 68);
  EXPECT_EQ(frame("dragMc"), c.rubHand);

  // The 68th move fills the bar with both areas one frame short: completion shows them clean.
  move(second);
  EXPECT_EQ(innerBar().currentFrame(), 69);
  EXPECT_EQ(frame(c.first), 60);
  EXPECT_EQ(frame(c.second), 60);
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_EQ(frame("arrowMc"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SprayPairTest,
    ::testing::Values(SprayPairCase{"Level3Head_Back", 3, "Functt_09", "panel001.ic05", 46, "clean008", "clean009",
                                    "panel001.ic06", 47},
                      SprayPairCase{"Level4Wheels", 4, "Functtc_03", "panel001.ic02", 53, "clean002", "clean003",
                                    "panel001.ic03", 54},
                      SprayPairCase{"Level4Bonnet_Boot", 4, "Functtc_011", "panel001.ic06", 57, "clean006", "clean007",
                                    "panel001.ic07", 58}),
    [](const auto& info) { return std::string(info.param.name); });

// --- tools that start from a fresh bar ---

struct FreshBarCase {
  const char* name;
  int level;
  const char* priorPanel;  // the panel step of the tool before with a bar
  const char* priorIcon;
  std::vector<const char*> priorPlaces;
  int priorOuter;
  int priorTotal;
  const char* panel;  // the panel step of the tool under test, when it does not follow at once
  const char* icon;
};
void PrintTo(const FreshBarCase& c, std::ostream* os) { *os << c.name; }


class FreshBarTest : public GameLevelTest, public ::testing::WithParamInterface<FreshBarCase> {};

TEST_P(FreshBarTest, TheToolsBarStartsEmptyAfterTheFullBarOfTheToolBefore) {
  const FreshBarCase& c = GetParam();
  enterLevel(c.level);
  step(c.priorPanel);
  advanceMs(800);
  click(c.priorIcon);
  std::vector<rt::Point> places;
  for (const char* p : c.priorPlaces) places.push_back(centreOf(p));
  rubUntilDone(places);
  ASSERT_EQ(frame("dragMc"), 1);
  ASSERT_EQ(frame("bar_mc"), c.priorOuter);
  ASSERT_EQ(innerBar().currentFrame(), c.priorTotal);

  if (c.panel) {
    advanceMs(800);
    step(c.panel);
  }
  ASSERT_TRUE(advanceUntil([&] { return shows(c.icon, 2); }, 2000));
  click(c.icon);
  EXPECT_EQ(frame("bar_mc"), 2);
  EXPECT_EQ(innerBar().currentFrame(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FreshBarTest,
    ::testing::Values(
        // A new outer frame brings a new inner bar ...
        FreshBarCase{"Level2Brush", 2, "Funct_011", "panel001.ic06", {"clean0010", "clean0011", "clean0012", "clean0013"},
                     5, 137, "Funct_015", "panel001.ic08"},
        FreshBarCase{"Level3BlueDryer", 3, "Functt_03", "panel001.ic02", {"clean003", "clean004", "clean005"}, 4, 103,
                     nullptr, "panel001.ic03"},
        // ... the same outer frame needs the reset of the pick.
        FreshBarCase{"Level2Vacuum", 2, "Funct_015", "panel001.ic08", {"clean0014"}, 2, 35, nullptr, "panel001.ic09"},
        FreshBarCase{"Level3Towel", 3, "Functt_05", "panel001.ic03", {"clean006"}, 2, 35, nullptr, "panel001.ic04"},
        FreshBarCase{"Level4Squeegee", 4, "Functtc_07", "panel001.ic04", {"clean004"}, 2, 35, nullptr, "panel001.ic05"},
        FreshBarCase{"Level4Buffer", 4, "Functtc_015", "panel001.ic08", {"clean008"}, 2, 35, "Functtc_020",
                     "panel001.ic09"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a finished level played again ---

struct ReplayCase {
  const char* name;
  int level;
  const char* firstTarget;  // what the first tool rubs
  const char* finale;
};
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }


class ReplayTest : public GameLevelTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayTest, AFinishedLevelPlaysAgainFromItsSetUpWithItsFlagKept) {
  const ReplayCase& c = GetParam();
  const std::string button = "level" + std::to_string(c.level) + "Mc";
  enterLevel(c.level);
  click("panel001.ic01");
  moveTimes(centreOf(c.firstTarget), 5);
  ASSERT_EQ(frame(c.firstTarget), 6);
  // The rest of the level stands in for itself: its finale.
  step(c.finale);
  advanceMs(2400);
  ASSERT_EQ(root->selectNo(c.level), 1);
  click("donebtn");
  if (root->currentLabel() == "endpage") {
    click("setmenu01");
    click("menubar.menubtn");
  }
  ASSERT_TRUE(advanceUntil([&] { return root->currentLabel() == "selectionpage"; }, 3000)) << root->currentLabel();
  advanceMs(20);
  EXPECT_EQ(frame(button), 3);

  click(button);
  ASSERT_EQ(root->currentLabel(), "level" + std::to_string(c.level));
  EXPECT_EQ(root->selectNo(c.level), 1);
  EXPECT_EQ(frame(c.firstTarget), 1);
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_EQ(clip("panel001").x(), 1600);
  EXPECT_EQ(clip("finalmodel01").currentLabel(), "end");
  EXPECT_EQ(clip("finalmodel01").x(), 2000);
  EXPECT_EQ(clip("donebtn").x(), 1600);
  advanceMs(1500);
  EXPECT_EQ(frame("panel001"), 1);
  EXPECT_EQ(frame("panel001.ic01"), 2);
  click("panel001.ic01");
  EXPECT_EQ(innerBar().currentFrame(), 1);
  EXPECT_EQ(root->selectNo(c.level), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, ReplayTest,
                         ::testing::Values(ReplayCase{"Level2", 2, "clean001", "Funct_030"},
                                           ReplayCase{"Level3", 3, "item1.clean001", "Functt_025"},
                                           ReplayCase{"Level4", 4, "clean001", "Functtc_022"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gameplaytest

namespace gameplaytest {
namespace {

// The dryer's loop ends with its level, however it is left, and a second pick never leaves an
// unstoppable copy behind.
TEST_F(GameLevelTest, TheDryerLoopEndsWithTheLevelAndNeverPlaysTwice) {
  enterLevel(3);
  auto dryers = [this] {
    int n = 0;
    for (const auto& cls : sound().playing()) n += cls == "dryer";
    return n;
  };
  pressOn("panel001.ic01");
  ASSERT_EQ(dryers(), 1);
  click("setmenu01");
  click("menubar.menubtn");
  ASSERT_EQ(root->currentLabel(), "selectionpage");
  EXPECT_EQ(dryers(), 0);

  advanceMs(10);
  click("level3Mc");
  advanceMs(1500);
  pressOn("panel001.ic01");
  EXPECT_EQ(dryers(), 1);
  click("setmenu01");
  click("menubar.snd_mc1.snd1_mc1");  // effects off
  EXPECT_EQ(dryers(), 0);
}

}  // namespace
}  // namespace gameplaytest

namespace gameplaytest {
namespace {

// --- drawing order and see-through hints ---

// Level 2's chest, once its lid is shut, hides the two toys put into it.
TEST_F(GameLevelTest, Level2sClosedChestCoversTheToysInside) {
  enterLevel(2);
  for (const char* slot : {"room01.objj01", "room01.objj02"}) clip(slot).gotoAndStop(1);
  rt::Clip& room = clip("room01");
  rt::Clip& chest = clip("room01.door02");
  chest.gotoAndStop(3);
  const rt::Rect lid = chest.getBounds();
  for (const char* slot : {"objj01", "objj02"}) {
    SCOPED_TRACE(slot);
    rt::DisplayObject& toy = room.find(slot);
    EXPECT_GT(room.getChildIndex(chest), room.getChildIndex(toy));
    const rt::Rect b = toy.getBounds();
    EXPECT_TRUE(lid.contains({b.x, b.y}) && lid.contains({b.right(), b.bottom()}))
        << "toy " << b.x << "," << b.y << " " << b.width << "x" << b.height << " outside the lid " << lid.x << ","
        << lid.y << " " << lid.width << "x" << lid.height;
  }
}

// A tap hint's ring marks a spot on the animal; what it marks must stay in sight through it.
struct TapHintCase {
  int level;
  std::vector<std::pair<int, const char*>> hints;  // hint frame, hotspot
};
void PrintTo(const TapHintCase& c, std::ostream* os) { *os << "level " << c.level; }

class TapHintTest : public GameLevelTest, public ::testing::WithParamInterface<TapHintCase> {};

TEST_P(TapHintTest, TapHintsLetWhatTheyMarkShowThrough) {
  enterLevel(GetParam().level);
  for (auto [frame, hotspot] : GetParam().hints) {
    SCOPED_TRACE(hotspot);
    clip("arrowMc").gotoAndStop(frame);
    rt::Clip& spot = clip(std::string("arrowMc.") + hotspot);
    const rt::Point centre = spot.localToGlobal({0, 0});
    int shapes = 0;
    std::function<void(const rt::Clip&)> walk = [&](const rt::Clip& at) {
      for (const auto& child : at.children()) {
        if (auto* shape = dynamic_cast<const rt::Shape*>(child.get())) {
          ++shapes;
          const rt::Point local = shape->globalToLocal(centre);
          for (const auto& item : shape->art()->items()) {
            // The ring's disc; the pointing hand beside it may be opaque.
            if (item.kind != rt::VectorPrimitive::Kind::Ellipse) continue;
            if (!item.fill.visible() || !item.bounds().contains(local)) continue;
            double alpha = item.fill.color.a / 255.0;
            for (const auto& stop : item.fill.stops) alpha = std::max(alpha, stop.color.a / 255.0);
            EXPECT_LE(alpha * item.opacity, 0.2);
          }
        } else if (auto* sub = dynamic_cast<const rt::Clip*>(child.get())) {
          walk(*sub);
        }
      }
    };
    walk(spot);
    EXPECT_GT(shapes, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TapHintTest,
    ::testing::Values(TapHintCase{2, {{12, "hit11"}, {13, "hit12"}, {14, "hit13"}, {15, "hit14"}, {17, "hit15"}}},
                      TapHintCase{3, {{12, "hit11"}, {13, "hit12"}, {14, "hit13"}}},
                      TapHintCase{4, {{12, "hit11"}, {13, "hit12"}}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace gameplaytest

namespace gameplaytest {
namespace {

// --- the idle hand ---

TEST_F(GameLevelTest, AfterSixSecondsWithoutInputAHandShowsHowToUseTheWaitingTool) {
  enterLevel(3);  // 1.5 s in the level, the dryer waiting in the panel
  auto idleHand = [this]() -> rt::DisplayObject* {
    for (const auto& child : root->children())
      if (auto* c = dynamic_cast<rt::Clip*>(child.get()); c && c->className() == gameplay::kIdleHandClass) return c;
    return nullptr;
  };
  advanceMs(4400);
  EXPECT_EQ(idleHand(), nullptr);
  advanceMs(200);
  rt::DisplayObject* hand = idleHand();
  ASSERT_NE(hand, nullptr);
  EXPECT_FALSE(hand->mouseEnabled());
  // It swings from the tool towards the first dirty area and back.
  const rt::Rect icon = bounds("panel001.ic01"), dirt = bounds("item1.clean001");
  double nearest = 1e9, farthest = 0;
  for (int i = 0; i < 80; ++i) {
    runtime.advanceFrames(1);
    const double dx = hand->x() - (dirt.x + dirt.width / 2), dy = hand->y() - (dirt.y + dirt.height / 2);
    nearest = std::min(nearest, std::hypot(dx, dy));
    farthest = std::max(farthest, std::hypot(dx, dy));
  }
  EXPECT_LT(nearest, 20);
  EXPECT_GT(farthest, std::hypot(icon.x - dirt.x, icon.y - dirt.y) - 60);
  // The first input ends it; the steps are as they were.
  move({100, 100});
  EXPECT_EQ(idleHand(), nullptr);
  EXPECT_EQ(frame("panel001.ic01"), 2);
  advanceMs(5000);
  EXPECT_EQ(idleHand(), nullptr);
  // Nor does it show while a tool is held.
  pressOn("panel001.ic01");
  advanceMs(7000);
  EXPECT_EQ(idleHand(), nullptr);
}

}  // namespace
}  // namespace gameplaytest

namespace gameplaytest {
namespace {

// --- the animals' faces ---

struct FaceCase {
  int level;
  const char* face;
};
void PrintTo(const FaceCase& c, std::ostream* os) { *os << "level " << c.level; }

class FaceTest : public GameLevelTest, public ::testing::WithParamInterface<FaceCase> {};

// The face looks about on its own, and smiles when an area comes clean, then looks about again.
TEST_P(FaceTest, TheAnimalLooksAboutAndSmilesWhenAnAreaIsClean) {
  enterLevel(GetParam().level);
  rt::Clip& face = clip(GetParam().face);
  EXPECT_FALSE(face.mouseEnabled());
  EXPECT_TRUE(face.isPlaying());
  EXPECT_EQ(face.currentLabel(), "look");
  pressOn("panel001.ic01");
  runtime.stage().pointerUp(runtime.stage().pointer());
  const gameplay::Script* script = nullptr;
  static const auto all = gameplay::scripts();
  for (const auto& s : all)
    if (s.level == GetParam().level) script = &s;
  ASSERT_NE(script, nullptr);
  const gameplay::Rub& rub = script->rubs.front();
  const int before = innerBar().currentFrame();
  const rt::Rect area = rub.mode == gameplay::HitMode::HintAreas ? bounds("arrowMc.hitt1")
                        : rub.mode == gameplay::HitMode::OwnBounds ? bounds(rub.targets.front())
                                                                   : bounds("arrowMc.hit");
  const rt::Point at{area.x + area.width / 2, area.y + area.height / 2};
  for (int i = 0; i < 60 && clip(rub.targets.front()).currentFrame() < rub.lastFrame; ++i) move(at);
  ASSERT_EQ(clip(rub.targets.front()).currentFrame(), rub.lastFrame);
  EXPECT_GT(innerBar().currentFrame(), before);
  EXPECT_EQ(face.currentLabel(), "smile");
  EXPECT_TRUE(advanceUntil([&] { return face.currentLabel() == "look"; }, 2000));
}

INSTANTIATE_TEST_SUITE_P(Levels, FaceTest,
                         ::testing::Values(FaceCase{2, "room01.kitten.face"}, FaceCase{3, "item1.face"},
                                           FaceCase{4, "task02.face"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace gameplaytest

namespace gameplaytest {
namespace {

// The mud of one level is no single repeated blob: no two spots lie at the same turn, size and
// shade.
struct MudCase {
  int level;
  std::vector<const char*> spots;
};
void PrintTo(const MudCase& c, std::ostream* os) { *os << "level " << c.level; }

class MudTest : public GameLevelTest, public ::testing::WithParamInterface<MudCase> {};

TEST_P(MudTest, NoTwoMudSpotsOfALevelLookAlike) {
  enterLevel(GetParam().level);
  std::set<std::tuple<double, double, double, double>> looks;
  for (const char* spot : GetParam().spots) {
    const rt::Clip& c = clip(spot);
    EXPECT_TRUE(looks.insert({c.rotation(), c.scaleX(), c.scaleY(), c.alpha()}).second) << spot;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MudTest,
    ::testing::Values(MudCase{3, {"clean003", "clean004", "clean005", "clean006", "clean007", "clean0010",
                                  "clean0011", "clean0012"}},
                      MudCase{4, {"clean001", "clean004", "clean005", "clean008"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace gameplaytest
