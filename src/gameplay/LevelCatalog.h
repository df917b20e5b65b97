#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/LevelSlot.h"
#include "gameplay/Script.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace game {
class GameRoot;
}

namespace gameplay {

// One level of the game: its script, where it sits in the shell and what it needs of its art.
// A row's place in the catalog is its level number; the script's label and stage handlers are
// the ones the shell gets.
struct LevelRow {
  std::function<Script()> script;
  int frame = 0;              // the root frame carrying the script's label
  std::string button{};       // its button on the selection page
  std::string buttonClass{};  // that button's clip class (1 locked, 2 open, 3 finished)
  // What the script relies on in the art of its frame and its own clips.
  std::function<std::vector<rt::SymbolExpectation>(const game::LevelSlot&)> expectations;
  // Clip classes of its art that code drives (empty: none).
  std::function<void(rt::SymbolLibrary&)> registerClasses{};
};

using LevelCatalog = std::vector<LevelRow>;

// The game's four levels.
const LevelCatalog& catalog();

// The shell's view of a row.
game::LevelSlot slotOf(const LevelRow& row, const Script& script);
std::vector<game::LevelSlot> slots(const LevelCatalog& levels);

// What is wrong with a catalog: a script whose number, or finale, is not its place, a label,
// frame or button used twice, a level on a frame of the shell's screens. Empty when sound.
std::vector<std::string> checkCatalog(const LevelCatalog& levels);

}  // namespace gameplay
