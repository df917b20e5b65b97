#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/Geometry.h"
#include "runtime/Time.h"

namespace gameplay {

// The finale's cheer: confetti raining over the stage, the animal on the finale card dancing
// (hops and sways about its feet, then stands exactly as drawn), and the done button's face
// pulsing until the level is left. Runs on the frames it is advanced by.
class FinaleEffects {
 public:
  static constexpr int kConfetti = 64;
  static constexpr rt::Millis kRain{2600};
  static constexpr rt::Millis kDance{2400};
  static constexpr double kPulse = 0.07;  // the done button grows and shrinks by this much
  static constexpr double kPulseHz = 1.2;

  using Factory = std::function<rt::ClipPtr(const std::string& className)>;
  explicit FinaleEffects(Factory make);

  rt::Clip& layer() { return *layer_; }

  // Confetti falls from above the stage (its width `width`).
  void rain(double width, rt::Micros now);
  // The objects (children of one parent) dance as one for kDance.
  void dance(const std::vector<rt::DisplayObject*>& animal, rt::Micros now);
  // The objects (children of one parent: a button's face and label) pulse as one from now on.
  void pulse(const std::vector<rt::DisplayObject*>& button, rt::Micros now);
  void advance(rt::Micros now);
  // Everything stops and stands as drawn; the confetti goes.
  void clear();

  size_t confettiCount() const { return layer_->numChildren(); }

 private:
  struct Piece {
    rt::ClipPtr clip;
    double x, y, fall, sway, phase, spin;  // stage units, per second; degrees per second
  };
  struct Rest {
    std::weak_ptr<rt::DisplayObject> object;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
  };
  struct Group {
    std::vector<Rest> parts;
    rt::Point pivot{};  // in the parents' space
    rt::Micros start{0};
    bool active() const { return !parts.empty(); }
  };
  static Group groupOf(const std::vector<rt::DisplayObject*>& parts, bool feet, rt::Micros now);
  static void place(const Group& g, double sx, double sy, double rotation, double dy);

  Factory make_;
  rt::ClipPtr layer_;
  std::vector<Piece> confetti_;
  rt::Micros rainStart_{0};
  Group dancer_, button_;
  uint32_t seed_ = 0xc0ffee;
  double random();
};

}  // namespace gameplay
