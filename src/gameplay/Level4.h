#pragma once

#include <vector>

#include "game/LevelSlot.h"
#include "gameplay/Script.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace gameplay::level4 {

// The whole of level 4 as data: its set-up, the steps Functtc_01 .. Functtc_0215 and the pointer rules.
Script script();

// What the script relies on in the art of its root frame and its cue clips.
std::vector<rt::SymbolExpectation> expectations(const game::LevelSlot& slot);

}  // namespace gameplay::level4
