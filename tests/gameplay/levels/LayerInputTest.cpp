#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "GameLevelFixture.h"
#include "game/leave/LeaveUi.h"
#include "runtime/TextField.h"

// While the menu bar or the leave and resume dialog lies over a level, the level takes no pointer
// input, the held tool is out of sight and the pointer is shown; the level goes on as before
// once the layer is gone.
namespace gameplaytest {
namespace {

using namespace std::chrono_literals;

enum class Layer { MenuBar, LeavePanel, ResumePanel };

struct LayerCase {
  const char* name;
  Layer layer;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayerInputTest : public GameLevelTest {
 protected:
  void SetUp() override {
    GameLevelTest::SetUp();
    // The dialog on the game's art, which the level's fixture loads whole.
    services.leaveDialog = [](rt::Runtime& rt, game::GameRoot& root) {
      return game::leave::LeaveUi::create(rt, root);
    };
  }
  void TearDown() override { rt::TextField::setMetrics(nullptr); }

  game::leave::LeaveUi& dialog() { return static_cast<game::leave::LeaveUi&>(*root->leaveui); }
  bool dialogUp() { return dialog().onStage() && dialog().visible(); }
  void tapDialog(std::string_view path) {
    rt::Rect b = dialog().find(path).getBounds();
    rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
    runtime.stage().pointerMove(p);
    runtime.stage().pointerDown(p);
    runtime.stage().pointerUp(p);
  }

  void putUp(Layer layer) {
    switch (layer) {
      case Layer::MenuBar: click("setmenu01"); break;
      case Layer::LeavePanel: runtime.app().keyDown(rt::Key::Back); break;
      case Layer::ResumePanel: runtime.app().deactivate(); break;
    }
    runtime.advanceFrames(1);
  }
  void takeDown(Layer layer) {
    switch (layer) {
      case Layer::MenuBar: click("menubar.closeBtn"); break;
      case Layer::LeavePanel: tapDialog("leave_ui.leaveui_no"); break;
      case Layer::ResumePanel:
        runtime.app().activate();
        tapDialog("resume_ui");
        break;
    }
    runtime.advanceFrames(1);
  }
  // Exactly one of the menu button and the bar, except while something else covers both.
  void expectMenuButtonOrBar() {
    EXPECT_NE(root->find("setmenu01").visible(), root->find("menubar").visible());
  }
  bool pointerShown() { return runtime.stage().systemPointerVisible(); }
};

class RubUnderLayerTest : public LayerInputTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(RubUnderLayerTest, RubbingCountsNothingAndTheToolIsPutAwayUntilTheLayerIsGone) {
  enterLevel(3);
  pressOn("panel001.ic01");
  runtime.stage().pointerUp(runtime.stage().pointer());
  rt::Clip& hand = clip("dragMc");
  ASSERT_EQ(hand.currentFrame(), 42);
  ASSERT_FALSE(pointerShown());
  const rt::Point area = centreOf("arrowMc.hitt1");

  putUp(GetParam().layer);
  EXPECT_FALSE(hand.visible());
  EXPECT_TRUE(pointerShown());
  // Drags and plain moves over the dirty area: none of them counts (a tap on the resume panel
  // would close it, so it only sees moves).
  if (GetParam().layer != Layer::ResumePanel) {
    pressOn(area);
    moveTimes(rt::Point{area.x + 4, area.y}, 10);
    runtime.stage().pointerUp(area);
  }
  moveTimes(rt::Point{area.x - 4, area.y}, 10);
  EXPECT_EQ(frame("item1.clean001"), 1);
  EXPECT_EQ(innerBar().currentFrame(), 1);
  EXPECT_EQ(hand.currentFrame(), 42);
  runtime.advanceFrames(3);
  EXPECT_FALSE(hand.visible());
  EXPECT_TRUE(pointerShown());

  takeDown(GetParam().layer);
  EXPECT_TRUE(hand.visible());
  EXPECT_FALSE(pointerShown());
  EXPECT_EQ(hand.currentFrame(), 42);
  moveTimes(area, 5);
  EXPECT_EQ(frame("item1.clean001"), 6);
  EXPECT_EQ(innerBar().currentFrame(), 6);
}

INSTANTIATE_TEST_SUITE_P(Layers, RubUnderLayerTest,
                         ::testing::Values(LayerCase{"MenuBar", Layer::MenuBar},
                                           LayerCase{"LeavePanel", Layer::LeavePanel},
                                           LayerCase{"ResumePanel", Layer::ResumePanel}),
                         [](const auto& info) { return std::string(info.param.name); });

class DropUnderLayerTest : public LayerInputTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(DropUnderLayerTest, AReleaseOverTheSpotDropsNothingWhileTheLayerIsUp) {
  enterLevel(4);
  step("Functtc_03");
  advanceMs(800);
  pressOn("panel001.ic02");
  runtime.stage().pointerUp(runtime.stage().pointer());
  ASSERT_EQ(frame("dragMc"), 53);
  const rt::Point spot = centreOf("arrowMc.hit");

  putUp(GetParam().layer);
  pressOn(spot);
  runtime.stage().pointerUp(spot);
  EXPECT_EQ(frame("dragMc"), 53);
  // On the resume panel that tap resumed the game; the release that closed it dropped nothing.
  if (GetParam().layer == Layer::ResumePanel) EXPECT_FALSE(dialogUp());
  else takeDown(GetParam().layer);
  EXPECT_EQ(frame("clean002"), 1);

  pressOn(spot);
  runtime.stage().pointerUp(spot);
  EXPECT_EQ(frame("dragMc"), 1);
  EXPECT_TRUE(clip("clean002").isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Layers, DropUnderLayerTest,
                         ::testing::Values(LayerCase{"MenuBar", Layer::MenuBar},
                                           LayerCase{"LeavePanel", Layer::LeavePanel},
                                           LayerCase{"ResumePanel", Layer::ResumePanel}),
                         [](const auto& info) { return std::string(info.param.name); });

// The leave panel's no button closes the dialog on the press: the release that follows still
// belongs to the dialog, wherever it ends.
TEST_F(LayerInputTest, ThePressThatClosesTheLeavePanelDropsNothingWhenItEndsOverTheSpot) {
  enterLevel(4);
  step("Functtc_03");
  advanceMs(800);
  pressOn("panel001.ic02");
  runtime.stage().pointerUp(runtime.stage().pointer());
  const rt::Point spot = centreOf("arrowMc.hit");
  putUp(Layer::LeavePanel);
  rt::Rect no = dialog().find("leave_ui.leaveui_no").getBounds();
  pressOn({no.x + no.width / 2, no.y + no.height / 2});
  ASSERT_FALSE(dialogUp());
  carryTo(spot);
  EXPECT_EQ(frame("dragMc"), 53);
  EXPECT_EQ(frame("clean002"), 1);
  EXPECT_TRUE(clip("dragMc").visible());
  EXPECT_FALSE(pointerShown());
}

// The stroke tool leaves the pointer shown; closing the bar must not hide it for the stroke.
TEST_F(LayerInputTest, TheStrokeToolKeepsThePointerShownAfterTheBar) {
  enterLevel(1);
  pressOn("panel001.ic01");
  carryTo(centreOf("dust021"));
  advanceMs(600);
  rt::Clip& hand = clip("dragMc");
  ASSERT_EQ(hand.currentFrame(), 2);
  ASSERT_TRUE(pointerShown());
  putUp(Layer::MenuBar);
  EXPECT_FALSE(hand.visible());
  takeDown(Layer::MenuBar);
  EXPECT_TRUE(hand.visible());
  EXPECT_TRUE(pointerShown());
  pressOn("dust021.hit01");
  carryTo(centreOf("dust021.hit02"));
  advanceMs(1000);
  EXPECT_EQ(frame("dust021"), 19);
}

TEST_F(LayerInputTest, TheDoneButtonWaitsForTheBarToCloseAndTheMenuButtonTakesItsTurn) {
  enterLevel(2);
  step("Funct_030");
  advanceMs(2400);
  ASSERT_EQ(clip("donebtn").x(), 1210);
  putUp(Layer::MenuBar);
  click("donebtn");
  EXPECT_EQ(root->currentLabel(), "level2");
  expectMenuButtonOrBar();
  takeDown(Layer::MenuBar);
  click("donebtn");
  EXPECT_EQ(root->currentLabel(), "selectionpage");
  expectMenuButtonOrBar();
  EXPECT_TRUE(root->find("setmenu01").visible());
}

}  // namespace
}  // namespace gameplaytest
