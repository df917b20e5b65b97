#pragma once

#include "runtime/symbols/SymbolLibrary.h"

namespace shelltest {

// A small library of the shell's screens built in code: every instance name the shell's code
// needs, plain boxes to press, and nothing else of note. Positions (stage units, 1280 × 768):
//   setmenu01 (20, 20)   menubar (140, 20): menubtn +0, closeBtn +120, snd_mc +240, snd_mc1 +360
//   moregamesbtn (1100, 20)   playscreen.playBut (590, 600)   level N button (150 + 250 (N-1), 300)
//   replaybtn (590, 600)   level frames hold a hand clip dragMc (3 frames) at (600, 400)
void addShellArt(rt::SymbolLibrary& library);

}  // namespace shelltest
