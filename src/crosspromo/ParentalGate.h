#pragma once

#include <functional>
#include <memory>

#include "runtime/Clip.h"

namespace rt {
class Runtime;
}

namespace crosspromo {

// A grown-up check before a store page opens: press and hold the button for three seconds
// while a ring of dots fills. Off unless the build turns it on (SUDSY_PARENTAL_GATE); then every
// store page of the panel and the banner waits for it. Closing it, or letting go early, opens
// nothing.
class ParentalGate {
 public:
  static constexpr double kHoldSeconds = 3;
  static constexpr int kDots = 12;

  static bool enabled();
  static void setEnabled(bool on);
  // Runs `open` at once when the gate is off; otherwise shows the gate over the stage and runs
  // `open` once it is passed. A second request while one is up replaces the first.
  static void beforeStore(rt::Runtime& runtime, std::function<void()> open);
  // The gate on the stage now, or null.
  static rt::Clip* shown();
  // Takes the gate down without opening anything (tests, shutdown).
  static void close();

 private:
  static void tick();
  static void setLit(int dots);
};

}  // namespace crosspromo
