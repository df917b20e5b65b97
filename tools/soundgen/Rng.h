#pragma once

#include <cstdint>

#include "soundgen/Signal.h"

namespace soundgen {

// splitmix64: tiny, and its output is fixed by its definition rather than by the standard
// library's distributions, so the same seed gives the same bytes everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next();
  double uniform();  // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  double bipolar() { return range(-1.0, 1.0); }
  std::size_t index(std::size_t count) { return std::size_t(uniform() * double(count)); }

 private:
  std::uint64_t state_;
};

Signal whiteNoise(std::size_t n, Rng& rng);

}  // namespace soundgen
