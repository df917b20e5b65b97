#pragma once

namespace game {

// A level as the shell drives it; the root holds it for the whole run.
class LevelScreen {
 public:
  virtual ~LevelScreen() = default;
  // The root arrived at the level's frame: the level sets itself up for this visit.
  virtual void enter() = 0;
  // The root left the level's frame, whichever way: whatever the level added for the visit
  // (its listeners above all) goes with it.
  virtual void leave() = 0;
  // A new visit of the game began on the start page: what the level keeps from one of its
  // visits to the next starts again.
  virtual void newGame() = 0;
};

}  // namespace game
