#include "game/CrossPromoSound.h"

#include "game/GameRoot.h"
#include "runtime/Trace.h"

namespace game::crosspromo {
namespace {

void traceEvent(const rt::Event& event) { rt::trace(" +[EVENT]:" + event.type()); }

void leftThroughLink(GameRoot& root, rt::Event& event) {
  traceEvent(event);
  root.LumiVexOutClick = true;
  root.activateSound(false);
  // The loss of focus that follows belongs to the store, not to the player: no resume panel.
  root.focusLossExcused = true;
  root.runtime().app().addEventListener(rt::Event::ACTIVATE, "lumivexOnActivate",
                                        [&root](rt::Event&) { lumivexOnActivate(root); });
}

}  // namespace

void lumivexMoreAppsClicked(GameRoot& root, rt::Event& event) { leftThroughLink(root, event); }

void lumivexBannerClicked(GameRoot& root, rt::Event& event) { leftThroughLink(root, event); }

void lumivexOnActivate(GameRoot& root) {
  root.runtime().app().removeEventListener(rt::Event::ACTIVATE, "lumivexOnActivate");
  if (!root.LumiVexOutClick) return;
  // With the resume panel up, its tap unmutes.
  if (!(root.leaveui && root.leaveui->resumeOn())) root.activateSound(true);
  root.LumiVexOutClick = false;
}

void lumivexMoreAppsDismissed(GameRoot& root, rt::Event& event) {
  traceEvent(event);
  if (root.LumiVexOutClick) {
    root.activateSound(true);
    root.LumiVexOutClick = false;
  }
  root.adMob->setVisibility(true);
}

}  // namespace game::crosspromo
