/*
 * Adds room sound to finished signals, either as a seamless loop or as a one-shot with a tail. A
 * room's delay lines carry its state from one sample to the next, so samples must be fed in order
 * and each channel or sound needs its own Reverb.
 */
#include "soundgen/Reverb.h"

#include <algorithm>

namespace soundgen {

namespace {

// Lengths in samples. These are all primes, so with no spread the combs' echoes rarely coincide.
constexpr int kCombDelays[] = {557, 593, 641, 677};
constexpr int kAllpassDelays[] = {278, 220};
constexpr double kInputGain = 0.03;

}  // namespace

Reverb::Reverb(int spread, double feedback, double damping) : feedback_(feedback), damping_(damping) {
  for (int d : kCombDelays) combs_.push_back(Line{std::vector<double>(std::size_t(d + spread), 0.0)});
  for (int d : kAllpassDelays) allpasses_.push_back(Line{std::vector<double>(std::size_t(d + spread), 0.0)});
}

double Reverb::process(double x) {
  double in = x * kInputGain;
  double sum = 0.0;
  for (Line& c : combs_) {
    double y = c.buffer[c.pos];
    // A one-pole lowpass inside the feedback path, so highs die away faster than lows with each
    // trip round the comb.
    c.store = y * (1.0 - damping_) + c.store * damping_;
    c.buffer[c.pos] = in + c.store * feedback_;
    c.pos = (c.pos + 1) % c.buffer.size();
    sum += y;
  }
  // The allpasses run in series, each taking the previous one's output, and thicken the echoes.
  for (Line& a : allpasses_) {
    double delayed = a.buffer[a.pos];
    a.buffer[a.pos] = sum + delayed * 0.5;
    a.pos = (a.pos + 1) % a.buffer.size();
    sum = delayed - sum;
  }
  return sum;
}

void reverbLoop(Signal& left, Signal& right, double wet) {
  Reverb roomL(0), roomR(23);
  std::size_t n = std::min(left.size(), right.size());
  // First lap only fills the rooms; the second lap's output then already carries the tail
  // that the loop's end leaves ringing when it wraps.
  for (std::size_t i = 0; i < n; ++i) {
    double mid = 0.5 * (left[i] + right[i]);
    roomL.process(mid);
    roomR.process(mid);
  }
  for (std::size_t i = 0; i < n; ++i) {
    double mid = 0.5 * (left[i] + right[i]);
    left[i] += wet * roomL.process(mid);
    right[i] += wet * roomR.process(mid);
  }
}

void reverbOneShot(Signal& s, double wet, double tail) {
  // The added zeros give the room time to ring out after the dry sound ends.
  s.resize(s.size() + samplesFor(tail), 0.0);
  Reverb room(0);
  for (double& x : s) x += wet * room.process(x);
}

}  // namespace soundgen
