#pragma once

#include <vector>

#include "runtime/symbols/SymbolLibrary.h"

namespace game {
class GameRoot;
}

namespace gameplay {

// Installs the levels on a new root: the clip classes of their art, each level's set-up as its
// frame's entry and its steps by name. Meant for game::StartOptions::installers.
void install(game::GameRoot& root);

// What the levels' code relies on in the art: the root's level frames, the frame cues of the
// spray clips, bars, bins, stroke spots and the marker, the praise labels' text fields.
std::vector<rt::SymbolExpectation> expectations();

}  // namespace gameplay
