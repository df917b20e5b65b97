/*
 * Makes tones and slow movement that repeat without a seam, by fitting whole cycles into the loop
 * length.
 */
#include "soundgen/Loop.h"

#include <algorithm>
#include <cmath>

#include "soundgen/Mix.h"
#include "soundgen/Oscillator.h"

namespace soundgen {

double loopFriendlyHz(double approxHz, std::size_t loopSamples) {
  double seconds = double(loopSamples) / kSampleRate;
  // Over 2 s, 100.3 Hz makes 200.6 cycles, rounded to 201, so the result is 100.5 Hz. At least one
  // cycle is kept.
  double cycles = std::max(1.0, std::round(approxHz * seconds));
  return cycles / seconds;
}

Signal periodicWobble(std::size_t n, Rng& rng, int minCycles, int maxCycles) {
  Signal out(n, 0.0);
  for (int k = minCycles; k <= maxCycles; ++k) {
    double phase = rng.uniform();
    // Dividing by k lets the slower cycles dominate.
    double gain = rng.range(0.3, 1.0) / double(k);
    for (std::size_t i = 0; i < n; ++i) {
      out[i] += gain * std::sin(2.0 * kPi * (double(k) * double(i) / double(n) + phase));
    }
  }
  double p = peak(out);
  if (p > 0.0) scale(out, 1.0 / p);
  return out;
}

}  // namespace soundgen
