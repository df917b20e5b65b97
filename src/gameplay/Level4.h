#pragma once

#include <vector>

#include "gameplay/Script.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace gameplay::level4 {

// The whole of level 4 as data: its set-up, the steps Functtc_01 .. Functtc_0215 and the pointer rules.
Script script();

// What the script relies on in the art of root frame 7 and its cue clips.
std::vector<rt::SymbolExpectation> expectations();

}  // namespace gameplay::level4
