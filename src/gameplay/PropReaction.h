#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Time.h"

namespace gameplay {

// A prop's answer to a poke: a squash-and-stretch about the centre of its drawing that springs
// back to exactly where it was, and the next sound of its own small set. Several display objects
// may make up one prop (a head and the face over it); they move as one. The parts are held
// weakly: the level's clip may leave the frame that shows them, and a prop with a part gone
// neither answers nor covers anything.
class PropReaction {
 public:
  static constexpr rt::Millis kLength{450};

  PropReaction(std::vector<rt::DisplayObject*> parts, std::vector<std::string> sounds);

  // Starts the reaction (again, from its start, when one is going on) and returns the sound to
  // play: the sounds take turns. Empty when the prop has none.
  std::string poke(rt::Micros now);
  // Moves the parts to their place at `now`; after kLength they stand exactly as before the poke.
  // A part the game moved meanwhile (a toy taken into the hand) ends the reaction where it is.
  void advance(rt::Micros now);
  bool active() const { return active_; }
  // Whether a stage point lies on the prop's drawing (its bounds at rest).
  bool covers(rt::Point stagePoint) const;

 private:
  struct Rest {
    std::weak_ptr<rt::DisplayObject> object;
    double x = 0, y = 0, scaleX = 1, scaleY = 1;
  };
  // The parts, all of them alive; empty when one is gone.
  std::vector<std::shared_ptr<rt::DisplayObject>> parts() const;
  // Whether a part is gone (the per-frame test; takes hold of none).
  bool partGone() const;
  void place(double sx, double sy);
  // Whether every part still there stands where the reaction last put it (the game moves none).
  bool untouched() const;

  std::vector<Rest> rest_;
  std::vector<Rest> placed_;
  std::vector<std::string> sounds_;
  size_t nextSound_ = 0;
  rt::Point pivot_{};  // the centre of the drawing, in the parent's space of the first part
  rt::Micros start_{0};
  bool active_ = false;
};

}  // namespace gameplay
