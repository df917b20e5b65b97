#pragma once

#include <vector>

#include "soundgen/Signal.h"

namespace soundgen {

// A small room: four damped feedback combs into two allpasses (the classic Schroeder layout).
// `spread` offsets the delay lines so the two channels of a stereo pair decorrelate.
class Reverb {
 public:
  explicit Reverb(int spread = 0, double feedback = 0.8, double damping = 0.3);
  double process(double x);

 private:
  struct Line {
    std::vector<double> buffer;
    std::size_t pos = 0;
    double store = 0.0;
  };
  std::vector<Line> combs_;
  std::vector<Line> allpasses_;
  double feedback_;
  double damping_;
};

// Adds a wet room to a stereo loop so that the reverb tail of the end rings into the start.
void reverbLoop(Signal& left, Signal& right, double wet);

// Adds a wet room to a one-shot, extending it by `tail` seconds.
void reverbOneShot(Signal& s, double wet, double tail);

}  // namespace soundgen
