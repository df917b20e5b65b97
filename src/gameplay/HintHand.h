#pragma once

#include "runtime/Clip.h"
#include "runtime/Geometry.h"
#include "runtime/Time.h"

namespace gameplay {

// What the hint shows: the hand moving a tool or piece from one place to another (and back), or
// tapping a place. The place it goes to may glow.
struct Gesture {
  enum class Kind { Move, Tap };
  Kind kind = Kind::Move;
  rt::Point from{};
  rt::Point to{};
  bool glow = false;
};

// The escalating hint: after kFirst without input the hand shows the gesture; from kAgain on it
// shows it again, bigger, and asks once for the cue sound. It never takes the pointer.
class HintHand {
 public:
  static constexpr rt::Millis kFirst{6000};
  static constexpr rt::Millis kAgain{12000};
  static constexpr rt::Millis kSwing{2400};
  static constexpr double kBigger = 1.4;
  // How far above the place a tapping hand lifts between two taps.
  static constexpr double kTapLift = 34;

  // The hand's clip and the glow's (null: no glow); both are made to let presses through.
  HintHand(rt::ClipPtr hand, rt::ClipPtr glow);

  // Shows `g` on `layer` as it stands `idle` after the last input; hides before kFirst.
  void show(rt::Clip& layer, const Gesture& g, rt::Micros idle);
  void hide();
  // True once an idle stretch passes kAgain, and only once for it (the cue sound's moment).
  bool cue(rt::Micros idle);
  // New input: the next stretch starts small and cues again.
  void restart() { cued_ = false; }

  rt::Clip& hand() { return *hand_; }

 private:
  rt::ClipPtr hand_;
  rt::ClipPtr glow_;
  bool cued_ = false;
};

}  // namespace gameplay
