#pragma once

#include <initializer_list>
#include <vector>

#include "soundgen/Signal.h"

namespace soundgen {

// Level over time from (seconds, level) breakpoints, linear in between and held after the last.
class Envelope {
 public:
  struct Point {
    double time;
    double level;
  };

  Envelope(std::initializer_list<Point> points);

  double at(double t) const;
  double end() const { return points_.back().time; }

 private:
  std::vector<Point> points_;
};

void applyEnvelope(Signal& s, const Envelope& env);

// Fast linear attack, then an exponential fall with time constant tau: the shape of anything
// struck or plucked.
void applyStrike(Signal& s, double attack, double tau);

}  // namespace soundgen
