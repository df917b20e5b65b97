#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameRoot.h"
#include "game/LevelSlot.h"
#include "game/services/Services.h"
#include "runtime/Runtime.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace game {

struct StartOptions {
  // Empty: every service absent (src/app/wiring gives the game's).
  services::ServiceFactories services;
  // Run on the new root before its frame 1: the levels add their slots, entries and steps here
  // (without any, the root plays placeholderLevels()).
  std::vector<std::function<void(GameRoot&)>> installers;
};

// Binds the shell's clip classes (GameRoot and the self-labelling buttons) in the library.
void registerClasses(rt::Runtime& runtime, const services::ServiceFactories& services);

// Registers the classes, makes the root the library's cue host, creates the root from the
// library, puts it on the stage and runs its frame 1 (the start-up and the preloader).
std::shared_ptr<GameRoot> start(rt::Runtime& runtime);
std::shared_ptr<GameRoot> start(rt::Runtime& runtime, StartOptions options);

// Every clip class, frame count, label, child, text field and cue that the shell relies on, for
// the given levels (by default the placeholder levels).
std::vector<rt::SymbolExpectation> expectations();
std::vector<rt::SymbolExpectation> expectations(const std::vector<LevelSlot>& levels);

// The root's screens with these levels, label and frame, in frame order.
std::vector<std::pair<std::string, int>> screenFrames(const std::vector<LevelSlot>& levels);
// What the expectations cannot say: each screen label of the root on its own frame. start()
// refuses a root that breaks this for the levels it plays.
std::vector<std::string> screenLabelProblems(const rt::Timeline& root);
std::vector<std::string> screenLabelProblems(const rt::Timeline& root, const std::vector<LevelSlot>& levels);

}  // namespace game
