#pragma once

#include "soundgen/Signal.h"

namespace soundgen {

// Second-order section after the well-known audio-EQ cookbook formulas (transposed direct
// form II). The set* calls keep the state, so a sweep can retune it every sample.
class Biquad {
 public:
  static Biquad lowpass(double hz, double q = 0.7071);
  static Biquad highpass(double hz, double q = 0.7071);
  static Biquad bandpass(double hz, double q);

  void setLowpass(double hz, double q = 0.7071);
  void setHighpass(double hz, double q = 0.7071);
  // Unity gain at the centre frequency.
  void setBandpass(double hz, double q);

  double process(double x);
  void reset() { z1_ = z2_ = 0.0; }

 private:
  void set(double b0, double b1, double b2, double a0, double a1, double a2);

  double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double z1_ = 0.0, z2_ = 0.0;
};

class OnePoleLowpass {
 public:
  explicit OnePoleLowpass(double hz);
  double process(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_;
  double y_ = 0.0;
};

template <class F>
void filterInPlace(Signal& s, F& filter) {
  for (double& x : s) x = filter.process(x);
}

}  // namespace soundgen
