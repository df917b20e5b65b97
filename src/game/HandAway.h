#pragma once

namespace game {

class GameRoot;

// Whether something lies over the game's screen: the open menu bar, or a layer on the stage above
// the root (the leave and resume dialog, a panel or window of a service). A level takes no
// pointer input then.
bool layerOverScreen(GameRoot& root);

// While a layer lies over a level, the tool or piece in the hand is out of sight and the system
// pointer is shown; once the layer is gone the tool comes back and the pointer is as it was
// before (hidden, or shown for the stroke tool, which leaves it shown).
class HandAway {
 public:
  // Brings the hand in line with whether a layer lies over the screen now.
  void update(GameRoot& root);
  // A level starts with its hand in sight.
  void reset() { hidden_ = false; }
  bool hidden() const { return hidden_; }

 private:
  bool hidden_ = false;
  bool pointerWasShown_ = false;
};

}  // namespace game
