#pragma once

#include <string>
#include <vector>

namespace game {
class GameRoot;
}

// The shell's screens come alive once their clips have flown in: a button pulses gently, the
// animals breathe, blink and glance about, one of them hops now and then, and a tap on one gets
// a giggle and a wiggle. Everything stops with the screen's visit (the steps are the root's),
// nothing new starts while a dialog, panel or ad covers the screen, and every move springs back
// exactly. The rhythm is fixed by the animals' paths, so a script sees the same screen each run.
namespace game::living {

struct AnimalWays {
  // How far a hop lifts the animal, in its parent's units.
  double hop = 22;
  // Whether a tap gets a giggle and a wiggle (the selection page's animals sit on its level
  // buttons, whose presses are the screen's own).
  bool taps = true;
};

// `button` (a root path) swells a little and back every 1.6 s.
void pulse(GameRoot& root, const std::string& button);
// The animals (root paths; each has a child "face" with the looks "open", "blink", "left",
// "right" and "up") breathe, blink and glance, hop in turn now and then, and answer taps.
void animals(GameRoot& root, const std::vector<std::string>& paths, AnimalWays ways = {});
// A dialog, panel or ad lies over the screen (a banner at its edge does not count).
bool screenCovered(GameRoot& root);

}  // namespace game::living
