#pragma once

#include <vector>

#include "gameplay/Script.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace gameplay::level2 {

// The whole of level 2 as data: the room's set-up, the steps Funct_01 .. Funct_0215 and the pointer rules.
Script script();

// What the script relies on in the art of root frame 5 and its cue clips.
std::vector<rt::SymbolExpectation> expectations();

}  // namespace gameplay::level2
