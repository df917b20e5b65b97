/*
 * Brackets an ad wait: arm() binds one outcome to both ad events, then mutes and raises
 * preloaderActive, and end() undoes all of it.
 */
#include "game/screens/AdWait.h"

#include "game/GameRoot.h"

namespace game::adwait {

using services::AdManager;

void arm(GameRoot& root, std::string_view name, std::function<void()> outcome) {
  auto onOutcome = [outcome = std::move(outcome)](rt::Event&) { outcome(); };
  root.adMob->addEventListener(AdManager::SCREEN_DISMISSED, name, onOutcome);
  root.adMob->addEventListener(AdManager::FAILED_LOAD, name, onOutcome);
  root.activateSound(false);
  root.preloaderActive = true;
}

void end(GameRoot& root, std::string_view name) {
  // Without this test, a page that skipped arm() would unmute the game and clear preloaderActive
  // by calling end().
  if (!root.adMob->isSupported() || !root.adMob->hasEventListener(AdManager::FAILED_LOAD)) return;
  root.adMob->removeEventListener(AdManager::SCREEN_DISMISSED, name);
  root.adMob->removeEventListener(AdManager::FAILED_LOAD, name);
  root.activateSound(true);
  root.preloaderActive = false;
}

}  // namespace game::adwait
