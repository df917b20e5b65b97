/*
 * Enters a level frame, testing the wipe and the more-games button for null so a frame without
 * them still starts.
 */
#include "game/screens/LevelScreens.h"

#include "game/GameRoot.h"
#include "game/MenuBar.h"
#include "game/Sound.h"

namespace game::levels {

void placeholderEntry(GameRoot& root, int level) {
  root.stop();
  if (auto* mask = root.clip("maskanim")) mask->gotoAndPlay(2);
  root.sounds().bg2soundChannel();
  if (root.clip("moregamesbtn")) menubar::armMoreGamesButton(root);
}

}  // namespace game::levels
