#pragma once

#include <vector>

#include "gameplay/Script.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace gameplay::level3 {

// The whole of level 3 as data: its set-up, the steps Functt_01 .. Functt_0215 and the pointer rules.
Script script();

// What the script relies on in the art of root frame 6 and its cue clips.
std::vector<rt::SymbolExpectation> expectations();

}  // namespace gameplay::level3
