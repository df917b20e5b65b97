#pragma once

namespace game {
class GameRoot;
}

namespace game::levels {

// The entry of a level frame until its script is installed (GameRoot::setLevelEntry): the
// frame with its music, the wipe and the more-games button, so the menu bar leads home.
void placeholderEntry(GameRoot& root, int level);

}  // namespace game::levels
