/*
 * Plays the end frame as a chain of timed steps on the root. `enter` stops the timeline, hides the
 * pieces that arrive later and schedules Fuunct_01, which flies them in and schedules the two
 * steps after it. Counted from entry, the fly-in starts at 300 ms, the dream picture at 1100 ms
 * and the idle life at 1400 ms. A click on replay leaves through the root's frame change.
 */
#include "game/screens/EndPage.h"

#include "game/GameRoot.h"
#include "game/MenuBar.h"
#include "game/Motion.h"
#include "game/Sound.h"
#include "game/screens/LivingScreen.h"
#include "runtime/Trace.h"

namespace game::endpage {
namespace {

constexpr const char* kModels[] = {"modelMc1", "modelMc2", "modelMc3", "modelMc4"};

// Shows at most one ad, from the first network in list order that has started and has one ready.
// Without ad support it returns before the focus excuse is set.
void showNetworkInterstitial(GameRoot& root) {
  if (!root.adMob->isSupported()) return;
  rt::trace("showing chartboost");
  // Set whether or not an ad shows: the next loss of focus belongs to it.
  root.focusLossExcused = true;
  root.adMob->setVisibility(false);
  for (const auto& network : root.interstitialNetworks)
    if (network->started() && network->has()) {
      network->show();
      return;
    }
}

}  // namespace

void enter(GameRoot& root) {
  root.stop();
  root.findClip("maskanim").gotoAndPlay(2);
  root.sounds().bg1soundChannel();
  root.sounds().finalsound();

  root.find("replaybtn").setVisible(false);
  root.find("dream05").setVisible(false);
  rt::Clip& final1 = root.findClip("final1");
  for (const char* model : kModels) final1.find(model).setVisible(false);
  root.scheduleStep(rt::Millis(300), "Fuunct_01", [&root] { Fuunct_01(root); });

  menubar::armMoreGamesButton(root);
  rt::Clip& replay = root.findClip("replaybtn");
  replay.addEventListener(rt::MouseEvent::CLICK, "replaybtnfunc", [&root](rt::Event&) { replaybtnfunc(root); });
  replay.addEventListener(rt::MouseEvent::MOUSE_OVER, "itemOverFun",
                          [&root](rt::Event& e) { menubar::itemOverFun(root, e); });

  showNetworkInterstitial(root);
}

void Fuunct_01(GameRoot& root) {
  using namespace motion;
  root.sounds().panelsound();
  flyIn(root, root.find("replaybtn"), Right);
  flyIn(root, root.find("moregamesbtn"), Left);
  rt::Clip& final1 = root.findClip("final1");
  flyIn(root, final1.find("modelMc1"), Left);
  flyIn(root, final1.find("modelMc2"), Left);
  flyIn(root, final1.find("modelMc3"), Right);
  flyIn(root, final1.find("modelMc4"), Right);
  root.scheduleStep(rt::Millis(800), "Fuunct_02", [&root] { Fuunct_02(root); });
  // Held back behind the fly-in because breathing and hopping take a model's current scale and y
  // as its rest state; started in mid-flight, they would put it back at the wrong spot.
  root.scheduleStep(rt::Millis(1100), "livingEnd", [&root] {
    living::pulse(root, "replaybtn");
    living::animals(root, {"final1.modelMc1", "final1.modelMc2", "final1.modelMc3", "final1.modelMc4"});
  });
}

void Fuunct_02(GameRoot& root) {
  root.sounds().dressupsound();
  motion::zoomIn(root, root.find("dream05"), rt::Seconds(0.6));
}

void replaybtnfunc(GameRoot& root) {
  root.sounds().clicksound();
  root.gotoAndStop("startpage");
}

}  // namespace game::endpage
