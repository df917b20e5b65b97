#pragma once

#include <cstddef>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 22050;

// Mono working buffer at kSampleRate, nominally within [-1, 1].
using Signal = std::vector<double>;

std::size_t samplesFor(double seconds);
inline double timeOf(std::size_t index) { return double(index) / kSampleRate; }

// A finished asset: interleaved frames of one or two channels.
struct Sound {
  int channels = 1;
  std::vector<double> samples;

  std::size_t frames() const { return samples.size() / std::size_t(channels); }
  double seconds() const { return double(frames()) / kSampleRate; }
};

Sound monoSound(Signal s);
Sound stereoSound(const Signal& left, const Signal& right);
Signal channelOf(const Sound& s, int index);

}  // namespace soundgen
