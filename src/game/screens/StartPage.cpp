/*
 * Stages the title screen as a chain of named, timed steps. enter silences the sounds, starts a
 * new game, hides the pieces and arms the buttons; 500 ms later inFun1 flies the pieces in. A
 * press on play goes through playButfunc, with an ad first where ads are supported, to
 * playGameEvt, then after 300 ms to inFun2 and after another 1500 ms to inFun3, which moves the
 * root to the selection page.
 */
#include "game/screens/StartPage.h"

#include "game/GameRoot.h"
#include "game/MenuBar.h"
#include "game/Motion.h"
#include "game/Sound.h"
#include "game/screens/LivingScreen.h"
#include "game/screens/AdWait.h"

namespace game::startpage {
namespace {

// The conditions are read before the counter goes up, so a visit counts from the next check on.
// The counter rises whether or not the dialog was shown.
void askForRating(GameRoot& root) {
  if (!root.adMob->isSupported() || !root.rateBox) return;
  if (root.rateBox->areRatingConditionsMet() && !root.rateBox->didRateCurrentVersion())
    root.rateBox->showRatingDialog();
  root.rateBox->incrementEventCounter();
}

// Undoes what inFun2 left behind, the playscreen moved to y 730 and textmc11 hidden, and hides the
// pieces so that they are not seen standing in place during the 500 ms before inFun1.
void hideUntilFlyIn(GameRoot& root) {
  rt::Clip& playscreen = root.findClip("playscreen");
  playscreen.setY(0);
  for (const char* name : {"playBut", "modelMc1", "modelMc2", "modelMc3", "modelMc4", "title1"})
    playscreen.find(name).setVisible(false);
  root.find("moregamesbtn").setVisible(false);
  root.find("setmenu01").setVisible(false);
  root.find("textmc11").setVisible(true);
}

void armPlayButton(GameRoot& root) {
  rt::Clip& playBut = root.findClip("playscreen.playBut");
  playBut.addEventListener(rt::MouseEvent::CLICK, "playButfunc", [&root](rt::Event&) { playButfunc(root); });
  playBut.addEventListener(rt::MouseEvent::MOUSE_OVER, "itemOverFun",
                           [&root](rt::Event& e) { menubar::itemOverFun(root, e); });
  // Clicks on the button's inner clips then report the button itself as their target.
  playBut.setMouseChildren(false);
  playBut.setButtonMode(true);
}

}  // namespace

void enter(GameRoot& root) {
  askForRating(root);
  root.stop();
  root.findClip("maskanim").gotoAndPlay(2);
  root.findClip("starMc").gotoAndPlay(2);
  root.runtime().sound().stopAll();
  // A new visit of the game: the levels start afresh, open as far as the player has come.
  root.startNewGame();
  hideUntilFlyIn(root);
  root.scheduleStep(rt::Millis(500), "inFun1", [&root] { inFun1(root); });
  armPlayButton(root);
  menubar::armMoreGamesButton(root);
  root.overMc.reset();
  root.runtime().sound().stopAll();
  root.sounds().setUp();
  menubar::setUp(root);
}

void inFun1(GameRoot& root) {
  using namespace motion;
  root.sounds().panelsound();
  rt::Clip& playscreen = root.findClip("playscreen");
  flyIn(root, playscreen.find("playBut"), BottomCentre);
  flyIn(root, root.find("setmenu01"), Left);
  flyIn(root, root.find("moregamesbtn"), Right);
  flyIn(root, playscreen.find("modelMc1"), Left);
  flyIn(root, playscreen.find("modelMc2"), Left);
  flyIn(root, playscreen.find("modelMc3"), Right);
  flyIn(root, playscreen.find("modelMc4"), Right);
  flyIn(root, playscreen.find("title1"), TopCentre, rt::ease::bounceOut);
  // Alive once everything has landed.
  root.scheduleStep(rt::Millis(1100), "livingStart", [&root] {
    living::pulse(root, "playscreen.playBut");
    living::animals(root, {"playscreen.modelMc1", "playscreen.modelMc2", "playscreen.modelMc3", "playscreen.modelMc4"});
  });
}

void playButfunc(GameRoot& root) {
  if (!root.adMob->isSupported()) {
    playGameEvt(root);
    return;
  }
  // The wait is armed before the request goes out, so an answer that arrives during the call is
  // not missed.
  adwait::arm(root, "playGameEvt", [&root] { playGameEvt(root); });
  root.adMob->showInterstitialAd(true);
}

void playGameEvt(GameRoot& root) {
  // Also runs on the way without an ad, where no wait was armed.
  adwait::end(root, "playGameEvt");
  root.sounds().clicksound();
  root.scheduleStep(rt::Millis(300), "inFun2", [&root] { inFun2(root); });
  // Play works once per visit of the start page.
  root.findClip("playscreen.playBut").removeEventListener(rt::MouseEvent::CLICK, "playButfunc");
}

void inFun2(GameRoot& root) {
  root.sounds().panelsound();
  root.find("textmc11").setVisible(false);
  rt::Clip& playscreen = root.findClip("playscreen");
  // Both slides last 2 s, but inFun3 leaves the page after 1.5 s, while they are still under way.
  motion::tweenY(root, playscreen, 730, rt::Seconds(2));
  motion::tweenY(root, playscreen.find("title1"), 260, rt::Seconds(2));
  root.scheduleStep(rt::Millis(1500), "inFun3", [&root] { inFun3(root); });
}

void inFun3(GameRoot& root) { root.gotoAndStop("selectionpage"); }

}  // namespace game::startpage
