/*
 * Drives the game shell with simulated hovers, clicks and cross-promotion events, then checks clip
 * scales, visibility, stage listeners, volume and recorded ad calls. The tests start the game and
 * walk to a screen first, because the buttons under test are reached there. The hover tests follow
 * root->overMc, a weak pointer to the enlarged clip, together with that clip's scale. The sound
 * tests send events through crossPromo and follow root->LumiVexOutClick, which ties a muting link
 * click to the later return or dismissal.
 */
#include "ShellFixture.h"
#include "game/MenuBar.h"
#include "runtime/Trace.h"

namespace shelltest {
namespace {

using MenuBarTest = ShellTest;

// Covers one full hover per button: growth on entering, and on leaving the old scale, an empty
// overMc and no leftover stage listener.
TEST_F(MenuBarTest, HoverGrowsAButtonAndMovingOffRestoresItsExactSize) {
  struct Case {
    const char* path;
    double scale;
    double growth;
  };
  // Growth is added to the current scale, not multiplied: playBut at 0.8 becomes 0.85, where a
  // factor of 1.05 would give 0.84. The music toggle snd_mc grows by 0.10, so from 1.25 it reaches
  // 1.35.
  const Case cases[] = {
      {"playscreen.playBut", 1.0, 0.05},  {"playscreen.playBut", 0.8, 0.05}, {"menubar.snd_mc", 1.0, 0.10},
      {"menubar.snd_mc", 1.25, 0.10},     {"menubar.snd_mc1", 1.0, 0.05},    {"setmenu01", 1.0, 0.05},
      {"menubar.menubtn", 0.75, 0.05},    {"menubar.closeBtn", 1.0, 0.05},   {"moregamesbtn", 1.0, 0.05},
  };
  startGame();
  toStartPage();
  click("setmenu01");
  root->find("setmenu01").setVisible(true);  // both up, to reach every button on one screen
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.scale));
    hoverNothing();
    rt::DisplayObject& obj = root->find(c.path);
    // The scale is set while nothing is hovered, so it is the size that the hover has to remember.
    obj.setScaleX(c.scale);
    obj.setScaleY(c.scale);
    hover(c.path);
    EXPECT_NEAR(obj.scaleX(), c.scale + c.growth, 1e-12);
    EXPECT_NEAR(obj.scaleY(), c.scale + c.growth, 1e-12);
    EXPECT_EQ(root->overMc.lock().get(), &obj);
    hoverNothing();
    // Exact equality on purpose: adding 0.05 and subtracting it again may miss the start value by
    // a rounding error, so the remembered scale itself has to come back.
    EXPECT_EQ(obj.scaleX(), c.scale);
    EXPECT_EQ(obj.scaleY(), c.scale);
    EXPECT_TRUE(root->overMc.expired());
    // The outFun listener sits on the stage only while a clip is enlarged; one left behind would
    // still react to later pointer moves.
    EXPECT_FALSE(runtime.stage().hasEventListener(rt::MouseEvent::MOUSE_OUT, "outFun"));
  }
}

// However the pointer enters, leaves or taps, and whatever frame a clip changes to under it,
// every clip ends at its own scale and at most one is enlarged at a time.
TEST_F(MenuBarTest, TheHoverHighlightAlwaysGivesEveryClipItsOwnScaleBack) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // "over PATH", "tap PATH", "off"
    // An empty string equals no clip path, so such a case expects every clip at 1.0.
    const char* enlarged;            // after the steps, before moving off
    double growth;
  };
  // Tapping a clip that is already enlarged must not enlarge it again: five taps on the music
  // toggle end at 1.10, not 1.50.
  const Case cases[] = {
      {"over and off", {"over menubar.snd_mc", "off"}, "", 0},
      {"music toggle tapped", {"over menubar.snd_mc", "tap menubar.snd_mc"}, "menubar.snd_mc", 0.10},
      {"music toggle tapped five times", {"tap menubar.snd_mc", "tap menubar.snd_mc", "tap menubar.snd_mc",
                                          "tap menubar.snd_mc", "tap menubar.snd_mc"}, "menubar.snd_mc", 0.10},
      {"effects toggle tapped twice", {"tap menubar.snd_mc1", "tap menubar.snd_mc1"}, "menubar.snd_mc1", 0.05},
      {"from one toggle straight to the other", {"tap menubar.snd_mc", "over menubar.snd_mc1"}, "menubar.snd_mc1",
       0.05},
      {"toggle tapped, then another button", {"tap menubar.snd_mc1", "over menubar.closeBtn"}, "menubar.closeBtn",
       0.05},
      {"over a button again after a tap elsewhere", {"over setmenu01", "tap menubar.snd_mc", "over setmenu01"},
       "setmenu01", 0.05},
  };
  const char* clips[] = {"menubar.snd_mc", "menubar.snd_mc1", "menubar.closeBtn", "menubar.menubtn", "setmenu01"};
  startGame();
  toStartPage();
  click("setmenu01");
  root->find("setmenu01").setVisible(true);  // both up, to reach every button on one screen
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& step : c.steps) {
      // For "off" there is no space, so find gives npos and npos + 1 wraps to 0; path is then the
      // whole step, which that branch does not use.
      const std::string path = step.substr(step.find(' ') + 1);
      if (step == "off") hoverNothing();
      else if (step.rfind("over ", 0) == 0) hover(path);
      else click(path);
    }
    // Checks all five clips and not just the enlarged one, so a clip that kept its growth when the
    // pointer went straight to another is caught.
    for (const char* path : clips) {
      const double expected = 1.0 + (std::string(path) == c.enlarged ? c.growth : 0.0);
      EXPECT_NEAR(root->find(path).scaleX(), expected, 1e-12) << path;
      EXPECT_NEAR(root->find(path).scaleY(), expected, 1e-12) << path;
    }
    hoverNothing();
    for (const char* path : clips) EXPECT_EQ(root->find(path).scaleX(), 1.0) << path;
    EXPECT_TRUE(root->overMc.expired());
  }
  // And on another screen too.
  root->gotoAndStop("selectionpage");
  for (const char* path : clips) EXPECT_EQ(root->find(path).scaleX(), 1.0) << path;
}

TEST_F(MenuBarTest, LeavingTheStartPageWithTheBarOpenShowsOnlyTheMenuButton) {
  startGame();
  toStartPage();
  click("setmenu01");
  ASSERT_TRUE(root->find("menubar").visible());
  click("playscreen.playBut");
  // The slide away from the start page takes 1800 ms; the bar was open when it began and has to be
  // closed on arrival.
  advanceMs(1800);
  ASSERT_EQ(root->currentLabel(), "selectionpage");
  EXPECT_TRUE(root->find("setmenu01").visible());
  EXPECT_FALSE(root->find("menubar").visible());
}

TEST_F(MenuBarTest, TheMenuButtonAndTheBarTakeTurns) {
  startGame();
  toStartPage();
  click("setmenu01");
  EXPECT_FALSE(root->find("setmenu01").visible());
  EXPECT_TRUE(root->find("menubar").visible());
  // The count runs on through the test, so opening brings it to 1 and closing to 2: one click
  // sound for each press.
  EXPECT_EQ(playCount("btn"), 1);
  click("menubar.closeBtn");
  EXPECT_TRUE(root->find("setmenu01").visible());
  EXPECT_FALSE(root->find("menubar").visible());
  EXPECT_EQ(playCount("btn"), 2);
}

TEST_F(MenuBarTest, OpeningTheMenuHidesAHeldToolAndClosingBringsItBack) {
  startGame();
  toSelectionPage();
  click("level1Mc");
  rt::Clip& hand = root->findClip("dragMc");
  rt::Stage& stage = runtime.stage();

  click("setmenu01");  // an empty hand is left alone
  EXPECT_TRUE(hand.visible());
  click("menubar.closeBtn");

  // Frame 2 with the system pointer hidden puts the hand into the holding state directly, without
  // playing the level up to a pick-up.
  hand.gotoAndStop(2);
  stage.hidePointer();
  click("setmenu01");
  EXPECT_FALSE(hand.visible());
  EXPECT_TRUE(stage.systemPointerVisible());
  click("menubar.closeBtn");
  EXPECT_TRUE(hand.visible());
  EXPECT_FALSE(stage.systemPointerVisible());
  // The menu may hide the hand but not reset it: going back to frame 1 would lose the tool being
  // held.
  EXPECT_EQ(hand.currentFrame(), 2);
}

// Registers the handlers of all four levels while standing in one of them, so that removing too
// many shows up as well as removing too few.
TEST_F(MenuBarTest, HomeUnbindsOnlyTheHandlersOfTheLevelItLeaves) {
  const char* handlers[4][3] = {{"upFun11", "downFun1", "moveFun1"},
                                {"upFun12", "downFun2", "moveFun2"},
                                {"upFun13", "downFun3", "moveFun3"},
                                {"upFun14", "downFun4", "moveFun4"}};
  const std::string_view types[3] = {rt::MouseEvent::MOUSE_UP, rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::MOUSE_MOVE};
  startGame();
  toSelectionPage();
  rt::Stage& stage = runtime.stage();
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    root->gotoAndStop("level" + std::to_string(level));
    for (auto& names : handlers)
      for (int k = 0; k < 3; ++k) stage.addEventListener(types[k], names[k], [](rt::Event&) {});
    click("setmenu01");
    click("menubar.menubtn");
    ASSERT_EQ(root->currentLabel(), "selectionpage");
    EXPECT_TRUE(root->find("setmenu01").visible());
    EXPECT_FALSE(root->find("menubar").visible());
    // Leaving level 2, for example, must remove upFun12, downFun2 and moveFun2 and leave the other
    // nine handlers in place.
    for (int other = 1; other <= 4; ++other)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(stage.hasEventListener(types[k], handlers[other - 1][k]), other != level)
            << handlers[other - 1][k];
    // Clears the nine survivors so that the next level starts from a fresh set; for the three
    // already gone the removal has nothing to do.
    for (auto& names : handlers)
      for (int k = 0; k < 3; ++k) stage.removeEventListener(types[k], names[k]);
  }
}

TEST_F(MenuBarTest, MoreGamesOpensTheCrossPromotionPanelOverTheRoot) {
  startGame();
  toStartPage();
  rt::TraceCapture trace;
  click("moregamesbtn");
  EXPECT_EQ(playCount("btn"), 1);
  EXPECT_TRUE(trace.contains("more games"));
  // Compares the whole call list, so any ad call besides switching the banner off fails too.
  EXPECT_EQ(ads->calls, std::vector<std::string>{"banner(off)"});
  ASSERT_EQ(crossPromo->panelHosts.size(), 1u);
  EXPECT_EQ(crossPromo->panelHosts[0], root.get());

  // Calls the handler directly with an event the test owns, since the one behind a simulated click
  // cannot be inspected here.
  rt::Event event{"click"};
  game::menubar::btnLinkHandler(*root, &event);
  EXPECT_TRUE(event.immediatePropagationStopped());
}

TEST_F(MenuBarTest, EachScreenArmsItsOwnMoreGamesButton) {
  startGame();
  toSelectionPage();
  for (const char* label : {"selectionpage", "level2", "endpage"}) {
    root->gotoAndStop(label);
    // Emptied before each click so that the count belongs to this screen alone; a button armed
    // twice would give 2.
    crossPromo->panelHosts.clear();
    click("moregamesbtn");
    EXPECT_EQ(crossPromo->panelHosts.size(), 1u) << label;
  }
}

// Starts each test on the start page with the game running, and lets it send cross-promotion
// events by type.
class CrossPromotionSoundTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    startGame();
    toStartPage();
  }
  void announce(std::string_view type) { crossPromo->announce(type); }
};

TEST_F(CrossPromotionSoundTest, ALinkClickMutesUntilTheGameIsInFrontAgain) {
  for (std::string_view click : {game::services::CrossPromotion::MOREAPPS_CLICKED,
                                 game::services::CrossPromotion::BANNER_CLICKED}) {
    SCOPED_TRACE(std::string(click));
    rt::TraceCapture trace;
    announce(click);
    EXPECT_TRUE(trace.contains(" +[EVENT]:" + std::string(click)));
    EXPECT_TRUE(root->LumiVexOutClick);
    EXPECT_TRUE(root->chartBoostInterstitial);
    EXPECT_EQ(sound().globalVolume(), 0);
    // Leaving and coming back is what ends the mute: the volume returns to 1, the flag is cleared
    // and the one-time activate listener is gone.
    runtime.app().deactivate();
    runtime.app().activate();
    EXPECT_EQ(sound().globalVolume(), 1);
    EXPECT_FALSE(root->LumiVexOutClick);
    EXPECT_FALSE(runtime.app().hasEventListener(rt::Event::ACTIVATE, "lumivexOnActivate"));
    // Reset by hand so that the check in the second pass cannot succeed on the value left by the
    // first event.
    root->chartBoostInterstitial = false;
  }
}

// The return still clears the link-click flag, but with leave->resume set the volume stays at 0.
TEST_F(CrossPromotionSoundTest, WithTheResumePanelUpTheReturnLeavesTheGameMuted) {
  announce(game::services::CrossPromotion::MOREAPPS_CLICKED);
  leave->resume = true;
  runtime.app().activate();
  EXPECT_EQ(sound().globalVolume(), 0);
  EXPECT_FALSE(root->LumiVexOutClick);
}

TEST_F(CrossPromotionSoundTest, DismissingThePanelUnmutesOnlyAfterALinkClick) {
  // 0.2 is neither muted nor full, so a dismissal that touched the volume in either direction
  // would show.
  sound().setGlobalVolume(0.2);
  announce(game::services::CrossPromotion::MOREAPPS_DISMISSED);
  EXPECT_EQ(sound().globalVolume(), 0.2);
  EXPECT_EQ(ads->calls, std::vector<std::string>{"banner(on)"});

  announce(game::services::CrossPromotion::MOREAPPS_CLICKED);
  announce(game::services::CrossPromotion::MOREAPPS_DISMISSED);
  // After a link click the dismissal sets full volume; the earlier 0.2 is not brought back.
  EXPECT_EQ(sound().globalVolume(), 1);
  EXPECT_FALSE(root->LumiVexOutClick);
}

TEST_F(CrossPromotionSoundTest, TheGamesListenersSitAtPriorityTen) {
  std::string seen;
  // Priority 11 runs ahead of the game's listener and still sees the flag clear (B0); the one at 9
  // runs after it and sees the flag set (A1).
  crossPromo->dispatcher.addEventListener(
      game::services::CrossPromotion::MOREAPPS_CLICKED, "before",
      [&](rt::Event&) { seen += root->LumiVexOutClick ? "B1" : "B0"; }, 11);
  crossPromo->dispatcher.addEventListener(
      game::services::CrossPromotion::MOREAPPS_CLICKED, "after",
      [&](rt::Event&) { seen += root->LumiVexOutClick ? "A1" : "A0"; }, 9);
  announce(game::services::CrossPromotion::MOREAPPS_CLICKED);
  EXPECT_EQ(seen, "B0A1");
}

}  // namespace
}  // namespace shelltest
