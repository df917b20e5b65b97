/*
 * Computes filter coefficients from a frequency and q, and runs samples through them one at a
 * time. Setters can be called between samples to sweep a filter, as they replace coefficients and
 * keep the running state.
 */
#include "soundgen/Filter.h"

#include <algorithm>
#include <cmath>

#include "soundgen/Oscillator.h"

namespace soundgen {

namespace {

struct Angle {
  double cosw, alpha;
};

Angle angleFor(double hz, double q) {
  // Keeps w strictly between 0 and pi, so its sine is positive and, with q above 0, so is the
  // divisor 1 + alpha.
  double f = std::clamp(hz, 10.0, 0.49 * kSampleRate);
  double w = 2.0 * kPi * f / kSampleRate;
  return {std::cos(w), std::sin(w) / (2.0 * q)};
}

}  // namespace

Biquad Biquad::lowpass(double hz, double q) {
  Biquad b;
  b.setLowpass(hz, q);
  return b;
}

Biquad Biquad::highpass(double hz, double q) {
  Biquad b;
  b.setHighpass(hz, q);
  return b;
}

Biquad Biquad::bandpass(double hz, double q) {
  Biquad b;
  b.setBandpass(hz, q);
  return b;
}

void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

void Biquad::setLowpass(double hz, double q) {
  auto [c, a] = angleFor(hz, q);
  set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::setHighpass(double hz, double q) {
  auto [c, a] = angleFor(hz, q);
  set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::setBandpass(double hz, double q) {
  auto [c, a] = angleFor(hz, q);
  set(a, 0.0, -a, 1 + a, -2 * c, 1 - a);
}

double Biquad::process(double x) {
  double y = b0_ * x + z1_;
  // Uses z2_ from the previous sample, so it must run before z2_ is overwritten.
  z1_ = b1_ * x - a1_ * y + z2_;
  z2_ = b2_ * x - a2_ * y;
  return y;
}

OnePoleLowpass::OnePoleLowpass(double hz) : a_(1.0 - std::exp(-2.0 * kPi * hz / kSampleRate)) {}

}  // namespace soundgen
