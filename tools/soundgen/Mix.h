#pragma once

#include "soundgen/Signal.h"

namespace soundgen {

double dbToGain(double db);

// Adds src into dst from offset on, growing dst to fit.
void mixAt(Signal& dst, const Signal& src, std::size_t offset, double gain = 1.0);
inline void mixAtTime(Signal& dst, const Signal& src, double seconds, double gain = 1.0) {
  mixAt(dst, src, samplesFor(seconds), gain);
}

// Adds src into a loop buffer; whatever runs past the end carries on from the start, so note
// tails ring across the loop point instead of being cut off.
void mixWrapped(Signal& loop, const Signal& src, std::size_t offset, double gain = 1.0);

void scale(Signal& s, double gain);
double peak(const Signal& s);
double peak(const Sound& s);
void scaleToPeak(Sound& s, double dbfs);

// Linear ramps at the edges of a one-shot so it neither starts nor stops on a step.
void fadeIn(Signal& s, double seconds);
void fadeOut(Signal& s, double seconds);

// Cuts the sound at `end` seconds, fading it out linearly from `fadeStart`.
void endWithFade(Signal& s, double fadeStart, double end);

// Drops the tail once it stays below relativeDb under the peak.
void trimTrailingSilence(Signal& s, double relativeDb);

}  // namespace soundgen
