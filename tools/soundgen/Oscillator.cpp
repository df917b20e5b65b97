/*
 * Sums sine partials sample by sample along a frequency curve, and builds the curves that drive
 * it. Curves are plain functions of time, so a vibrato can wrap a steady pitch or a glide.
 */
#include "soundgen/Oscillator.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

double nyquistFade(double hz) {
  constexpr double kStart = 0.40 * kSampleRate;
  constexpr double kStop = 0.47 * kSampleRate;
  if (hz <= kStart) return 1.0;
  if (hz >= kStop) return 0.0;
  return (kStop - hz) / (kStop - kStart);
}

}  // namespace

Signal additive(double seconds, const FreqCurve& freq, const std::vector<Partial>& partials) {
  Signal out(samplesFor(seconds), 0.0);
  std::vector<double> phase(partials.size(), 0.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = timeOf(i);
    double f0 = freq(t);
    double sum = 0.0;
    for (std::size_t p = 0; p < partials.size(); ++p) {
      const Partial& part = partials[p];
      double hz = f0 * part.ratio;
      double level = part.gain * nyquistFade(hz);
      if (part.decay > 0.0) level *= std::exp(-t / part.decay);
      sum += level * std::sin(2.0 * kPi * phase[p]);
      // Phase is accumulated in cycles instead of computed from t, so a changing frequency bends
      // the wave without a jump. Dropping whole cycles keeps the value small and precise.
      phase[p] += hz / kSampleRate;
      phase[p] -= std::floor(phase[p]);
    }
    out[i] = sum;
  }
  return out;
}

Signal additive(double seconds, double hz, const std::vector<Partial>& partials) {
  return additive(seconds, steady(hz), partials);
}

FreqCurve steady(double hz) {
  return [hz](double) { return hz; };
}

FreqCurve glide(double fromHz, double toHz, double seconds) {
  return [=](double t) {
    double k = seconds > 0.0 ? std::clamp(t / seconds, 0.0, 1.0) : 1.0;
    // Equal times cover equal intervals: 400 to 1600 Hz passes 800 halfway. Both frequencies must
    // be above zero.
    return fromHz * std::pow(toHz / fromHz, k);
  };
}

FreqCurve withVibrato(FreqCurve base, double rateHz, double depth, double delay) {
  return [=](double t) {
    double amount = std::clamp((t - delay) / 0.15, 0.0, 1.0) * depth;
    return base(t) * (1.0 + amount * std::sin(2.0 * kPi * rateHz * t));
  };
}

}  // namespace soundgen
