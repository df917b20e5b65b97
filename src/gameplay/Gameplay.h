#pragma once

#include <string>
#include <vector>

#include "gameplay/LevelCatalog.h"
#include "gameplay/Script.h"

#include "runtime/symbols/SymbolLibrary.h"

namespace game {
class GameRoot;
}

namespace gameplay {

// Installs the levels of the catalog (by default the game's) on a new root: the clip classes of
// their art, each level's slot in the shell, its set-up as its frame's entry and its steps by
// name. Meant for game::StartOptions::installers.
void install(game::GameRoot& root);
void installLevels(game::GameRoot& root, const LevelCatalog& levels);

// What the levels' code relies on in the art: the root's level frames, the frame cues of the
// spray clips, bars, bins, stroke spots and the marker, the praise labels' text fields.
std::vector<rt::SymbolExpectation> expectations();
std::vector<rt::SymbolExpectation> expectations(const LevelCatalog& levels);

// The level scripts, in level order.
std::vector<Script> scripts();
std::vector<Script> scripts(const LevelCatalog& levels);
// What is wrong with a set of level scripts: a step name used twice (cues find steps by name
// alone), a sound that is no sound function of the game. Empty when they are sound.
std::vector<std::string> checkScripts(const std::vector<Script>& scripts);
// Every sound cue of the art must name a sound function of the game.
std::vector<std::string> checkSoundCues(const rt::SymbolLibrary& library);

}  // namespace gameplay
