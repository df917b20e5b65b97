#pragma once

#include <memory>

#include "game/LevelScreen.h"

namespace game {
class GameRoot;
}

namespace game::levels {

// A level frame whose level is not installed (GameRoot::setLevel): the frame with its music,
// the wipe and the more-games button, so the menu bar leads home.
std::shared_ptr<LevelScreen> placeholder(GameRoot& root);

}  // namespace game::levels
