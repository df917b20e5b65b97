/*
 * Advances a 64-bit counter and scrambles it, so a draw depends only on the seed and how many
 * draws came before.
 */
#include "soundgen/Rng.h"

namespace soundgen {

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, so the result cannot round up to 1.0.
double Rng::uniform() { return double(next() >> 11) * 0x1.0p-53; }

Signal whiteNoise(std::size_t n, Rng& rng) {
  Signal s(n);
  for (double& x : s) x = rng.bipolar();
  return s;
}

}  // namespace soundgen
