#pragma once

#include <functional>
#include <vector>

#include "soundgen/Signal.h"

namespace soundgen {

inline constexpr double kPi = 3.14159265358979323846;

// One sine component of a tone: frequency ratio to the fundamental, level, and the time in
// seconds over which it fades to 1/e (0 keeps it steady).
struct Partial {
  double ratio;
  double gain;
  double decay = 0.0;
};

using FreqCurve = std::function<double(double seconds)>;

// Sum of sine partials that follow a frequency curve. Partials near Nyquist are faded out
// instead of being left to alias into odd low whistles.
Signal additive(double seconds, const FreqCurve& freq, const std::vector<Partial>& partials);
Signal additive(double seconds, double hz, const std::vector<Partial>& partials);

FreqCurve steady(double hz);
// Exponential (even-in-pitch) slide from one frequency to another over `seconds`, then held.
FreqCurve glide(double fromHz, double toHz, double seconds);
// Vibrato that fades in after `delay` so note onsets stay clean.
FreqCurve withVibrato(FreqCurve base, double rateHz, double depth, double delay);

}  // namespace soundgen
