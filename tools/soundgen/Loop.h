#pragma once

#include <cstddef>

#include "soundgen/Rng.h"
#include "soundgen/Signal.h"

namespace soundgen {

// The frequency nearest approxHz that fits a whole number of cycles into the loop, so a steady
// oscillator ends exactly where it began.
double loopFriendlyHz(double approxHz, std::size_t loopSamples);

// Runs a stateful per-sample step, step(index, x) -> y, over a periodic signal twice and keeps
// the second lap: the filter state at the loop point is then the steady state that the end of
// the loop hands over, not a cold start that would click on every repeat.
template <class Step>
void processLoop(Signal& s, Step&& step) {
  for (std::size_t i = 0; i < s.size(); ++i) (void)step(i, s[i]);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = step(i, s[i]);
}

// Slow random-sounding movement in [-1, 1] built from whole-cycle sines, so it repeats exactly
// every n samples.
Signal periodicWobble(std::size_t n, Rng& rng, int minCycles, int maxCycles);

}  // namespace soundgen
