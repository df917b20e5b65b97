#pragma once

#include <string>
#include <vector>

namespace game {
class GameRoot;
}

// The shell's screens come alive once their clips have flown in: a button pulses gently, the
// animals breathe, one of them hops now and then, and a tap on one gets a giggle and a wiggle.
// Everything stops with the screen's visit (the steps are the root's) and springs back exactly.
namespace game::living {

// `button` (a root path) swells a little and back every 1.6 s.
void pulse(GameRoot& root, const std::string& button);
// The animals (root paths) breathe, hop in turn now and then, and answer taps.
void animals(GameRoot& root, const std::vector<std::string>& paths);

}  // namespace game::living
