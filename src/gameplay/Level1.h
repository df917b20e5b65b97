#pragma once

#include <memory>
#include <vector>

#include "game/LevelSlot.h"
#include "gameplay/Script.h"
#include "runtime/symbols/SymbolLibrary.h"
#include "runtime/Clip.h"

namespace gameplay::level1 {

// The whole of level 1 as data: set-up, the steps Func_01 .. Func_0215 and the pointer rules.
Script script();

// What the script relies on in the art of its root frame and its cue clips.
std::vector<rt::SymbolExpectation> expectations(const game::LevelSlot& slot);
// Binds the level's own clip class (its hint) in the library.
void registerClasses(rt::SymbolLibrary& library);

// The hint clip of level 1. Entering frame 2 shows the three spot arrows, then hides the arrow
// and the drop area of every stroke spot already treated, so the first tool only goes where
// there is still work.
class arrow11_309 : public rt::Clip {
 public:
  explicit arrow11_309(std::shared_ptr<const rt::Timeline> timeline);

 private:
  void showOpenSpots();
};

}  // namespace gameplay::level1
