/*
 * Passes to the selection page through playGameEvt2, at once without ads, else when the ad wait
 * ends.
 */
#include "game/screens/LoaderPage.h"

#include "game/GameRoot.h"
#include "game/screens/AdWait.h"

namespace game::loaderpage {

void enter(GameRoot& root) {
  root.stop();
  root.findClip("maskanim").gotoAndPlay(2);
  root.find("setmenu01").setVisible(false);
  if (!root.adMob->isSupported()) {
    playGameEvt2(root);
    return;
  }
  // Armed before the request, so an outcome reported during the call is still heard.
  adwait::arm(root, "playGameEvt2", [&root] { playGameEvt2(root); });
  root.adMob->showInterstitialAd3(true);
}

void playGameEvt2(GameRoot& root) {
  adwait::end(root, "playGameEvt2");
  if (root.currentLabel() == "loaderpage") root.gotoAndStop("selectionpage");
}

}  // namespace game::loaderpage
