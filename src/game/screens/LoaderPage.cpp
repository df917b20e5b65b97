#include "game/screens/LoaderPage.h"

#include "game/GameRoot.h"

namespace game::loaderpage {

using services::AdManager;

void enter(GameRoot& root) {
  root.stop();
  root.findClip("maskanim").gotoAndPlay(2);
  root.find("setmenu01").setVisible(false);
  if (!root.adMob->isSupported()) {
    playGameEvt2(root);
    return;
  }
  auto onOutcome = [&root](rt::Event&) { playGameEvt2(root); };
  root.adMob->addEventListener(AdManager::SCREEN_DISMISSED, "playGameEvt2", onOutcome);
  root.adMob->addEventListener(AdManager::FAILED_LOAD, "playGameEvt2", onOutcome);
  root.activateSound(false);
  root.preloaderActive = true;
  root.adMob->showInterstitialAd3(true);
}

void playGameEvt2(GameRoot& root) {
  if (root.adMob->isSupported() && root.adMob->hasEventListener(AdManager::FAILED_LOAD)) {
    root.adMob->removeEventListener(AdManager::SCREEN_DISMISSED, "playGameEvt2");
    root.adMob->removeEventListener(AdManager::FAILED_LOAD, "playGameEvt2");
    root.activateSound(true);
    root.preloaderActive = false;
  }
  if (root.currentLabel() == "loaderpage") root.gotoAndStop("selectionpage");
}

}  // namespace game::loaderpage
