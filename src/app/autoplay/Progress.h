#pragma once

#include <string>
#include <unordered_set>

#include "app/autoplay/Perception.h"
#include "runtime/Time.h"

namespace autoplay {

// What counts as the game moving on: the screen, the hand, the hint, the bar and the icons.
std::string progressState(const Scene& scene);

// Watches the game's state for progress. Only a state not yet seen on the current screen counts,
// so a piece that keeps going back to its place, or a tool taken and put down again and again,
// does not hide that nothing is being achieved.
class ProgressWatch {
 public:
  explicit ProgressWatch(rt::Micros patience) : patience_(patience) {}

  void observe(const std::string& screen, const std::string& state, rt::Micros now);
  bool stuck(rt::Micros now) const { return now - lastNew_ >= patience_; }
  rt::Micros lastProgress() const { return lastNew_; }
  rt::Micros patience() const { return patience_; }

 private:
  rt::Micros patience_;
  rt::Micros lastNew_{0};
  bool started_ = false;
  std::string screen_;
  std::unordered_set<std::string> seen_;
};

}  // namespace autoplay
