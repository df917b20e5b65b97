/*
 * Converts seconds to sample counts and moves audio between separate mono buffers and interleaved
 * frames.
 */
#include "soundgen/Signal.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

std::size_t samplesFor(double seconds) {
  return std::size_t(std::lround(std::max(0.0, seconds) * kSampleRate));
}

Sound monoSound(Signal s) { return Sound{1, std::move(s)}; }

// The shorter side is padded with silence: lengths 3 and 2 give six samples, the last of them 0.
Sound stereoSound(const Signal& left, const Signal& right) {
  std::size_t n = std::max(left.size(), right.size());
  Sound out{2, std::vector<double>(2 * n, 0.0)};
  for (std::size_t i = 0; i < left.size(); ++i) out.samples[2 * i] = left[i];
  for (std::size_t i = 0; i < right.size(); ++i) out.samples[2 * i + 1] = right[i];
  return out;
}

// index counts from 0 and must be below s.channels, or the last read runs past the samples.
Signal channelOf(const Sound& s, int index) {
  Signal out(s.frames());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = s.samples[i * std::size_t(s.channels) + std::size_t(index)];
  return out;
}

}  // namespace soundgen
