/*
 * Builds single notes and noises as sample buffers. Struck voices sum decaying partials and get a
 * short fade at each end; held voices render extra time for the release and then get an envelope
 * over it. Filters and random generators are created inside each call, so no state passes from one
 * note to the next.
 */
#include "soundgen/Instruments.h"

#include <algorithm>
#include <cmath>

#include "soundgen/Envelope.h"
#include "soundgen/Filter.h"
#include "soundgen/Mix.h"
#include "soundgen/Oscillator.h"
#include "soundgen/Rng.h"

namespace soundgen {

namespace {

// The closing fade takes 80 ms or 30% of the length, whichever is shorter, so a 0.2 s note fades
// over its last 0.06 s.
Signal struck(double seconds, double hz, const std::vector<Partial>& partials, double attack, double velocity) {
  Signal s = additive(seconds, hz, partials);
  fadeIn(s, attack);
  fadeOut(s, std::min(0.08, seconds * 0.3));
  scale(s, velocity);
  return s;
}

// Callers render seconds plus release so that the release has samples to act on. Taking the larger
// of attack and seconds keeps the envelope times in order when a note is shorter than its attack.
Signal held(Signal s, double seconds, double attack, double release) {
  Envelope env{{0.0, 0.0}, {attack, 1.0}, {std::max(attack, seconds), 1.0}, {std::max(attack, seconds) + release, 0.0}};
  applyEnvelope(s, env);
  return s;
}

}  // namespace

// Note 69 is 440 Hz and 12 steps double it, so 60 gives about 261.6 Hz. Fractional notes work too.
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

Signal marimba(double hz, double velocity) {
  // Low bars ring longer than high ones.
  double tau = std::clamp(0.42 * std::pow(262.0 / hz, 0.4), 0.1, 0.8);
  // At 262 Hz tau is 0.42, giving 2.1 s, by which time the fundamental has decayed to under 1%.
  // The overtones take velocity here and again in struck, so at half velocity they drop to a
  // quarter while the fundamental drops to half: soft hits sound duller.
  return struck(std::min(5.0 * tau, 2.5), hz,
                {{1.0, 1.0, tau}, {3.93, 0.2 * velocity, tau * 0.2}, {9.2, 0.05 * velocity, tau * 0.08}},
                0.003, velocity);
}

Signal musicBox(double hz, double velocity) {
  return struck(2.2, hz, {{1.0, 1.0, 0.6}, {2.0, 0.12, 0.25}, {5.8, 0.08, 0.05}, {11.2, 0.03, 0.02}}, 0.0015,
                velocity);
}

Signal glock(double hz, double velocity) {
  return struck(1.8, hz, {{1.0, 1.0, 0.5}, {2.76, 0.3, 0.15}, {5.40, 0.12, 0.06}, {8.93, 0.05, 0.03}}, 0.0015,
                velocity);
}

Signal ding(double hz, double ring) {
  return struck(std::min(4.0 * ring, 2.0), hz,
                {{1.0, 1.0, ring}, {2.0, 0.25, ring * 0.4}, {3.0, 0.06, ring * 0.2}, {4.16, 0.04, ring * 0.1}}, 0.002,
                1.0);
}

// Dividing by sin(0.2 pi) brings the fundamental's gain to 1. The comb all but removes harmonics 5
// and 10, and higher harmonics die sooner: the tenth lasts about a fifth of ring.
Signal harp(double hz, double velocity, double ring) {
  std::vector<Partial> partials;
  for (int n = 1; n <= 10; ++n) {
    // Plucked near one end: the comb of the pluck point shapes the harmonics.
    double gain = std::abs(std::sin(n * kPi * 0.2)) / std::pow(n, 1.3) / std::sin(kPi * 0.2);
    partials.push_back({double(n), gain, ring / std::pow(n, 0.7)});
  }
  return struck(std::min(4.0 * ring, 2.5), hz, partials, 0.002, velocity);
}

Signal softBass(double hz, double seconds, double velocity) {
  Signal s = additive(seconds + 0.1, hz, {{1.0, 1.0, 1.2}, {2.0, 0.4, 0.4}, {3.0, 0.15, 0.2}});
  s = held(std::move(s), seconds, 0.012, 0.1);
  scale(s, velocity);
  return s;
}

Signal pad(double hz, double seconds, double attack, double release) {
  // The partials at 1.004 and 0.996 beat slowly against the fundamental, once a second each at 250
  // Hz, which thickens the tone.
  Signal s = additive(seconds + release, withVibrato(steady(hz), 4.5, 0.002, 0.2),
                      {{1.0, 1.0}, {1.004, 0.6}, {0.996, 0.6}, {2.0, 0.15}, {3.0, 0.04}});
  return held(std::move(s), seconds, attack, release);
}

Signal brass(double hz, double seconds, double velocity) {
  std::vector<Partial> partials;
  for (int n = 1; n <= 12; ++n) partials.push_back({double(n), 1.0 / std::pow(n, 1.5)});
  Signal s = additive(seconds + 0.1, withVibrato(steady(hz), 5.5, 0.004, 0.15), partials);
  // The tone opens up as the note speaks, then mellows: a soft horn rather than a buzzer.
  Biquad tone;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = timeOf(i);
    // Opens fully over 40 ms, then closes at 1.5 per second until it rests at 0.6, about 0.31 s
    // into the note.
    double open = t < 0.04 ? t / 0.04 : std::max(0.6, 1.0 - (t - 0.04) * 1.5);
    // At full velocity the cutoff peaks at 5.2 times the pitch and settles at 3.6 times; softer
    // notes open less. Retuning keeps the filter's state, so the sweep stays continuous.
    tone.setLowpass(hz * (1.2 + 4.0 * open * velocity), 0.8);
    s[i] = tone.process(s[i]);
  }
  s = held(std::move(s), seconds, 0.025, 0.1);
  scale(s, velocity);
  return s;
}

Signal softSquare(double hz, double seconds, double velocity) {
  Signal s = additive(seconds + 0.06, hz, {{1.0, 1.0}, {3.0, 0.2}, {5.0, 0.07}, {7.0, 0.03}});
  s = held(std::move(s), seconds, 0.004, 0.06);
  scale(s, velocity);
  return s;
}

Signal blip(double fromHz, double toHz, double sweep, double tau) {
  // The buffer must hold both the whole slide and five decay times: a sweep of 0.05 with tau 0.02
  // gives 0.1 s.
  Signal s = additive(std::max(sweep, 5.0 * tau), glide(fromHz, toHz, sweep), {{1.0, 1.0}, {2.0, 0.08}});
  applyStrike(s, 0.0015, tau);
  fadeOut(s, 0.01);
  return s;
}

Signal woodblock(double hz, std::uint64_t seed) {
  Signal s = additive(0.1, hz, {{1.0, 1.0, 0.025}, {2.42, 0.35, 0.012}, {4.1, 0.1, 0.006}});
  Rng rng(seed);
  Biquad knock = Biquad::bandpass(hz * 1.8, 1.5);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = timeOf(i);
    // A noise burst that decays in 3 ms supplies the knock of the stick over the pitched partials.
    s[i] += 0.3 * knock.process(rng.bipolar()) * std::exp(-t / 0.003);
  }
  fadeIn(s, 0.001);
  fadeOut(s, 0.02);
  return s;
}

// Returns the noise without fades or an envelope, so shaping its edges is left to the caller.
// centreAt is called once per sample.
Signal sweptNoise(double seconds, std::uint64_t seed, const std::function<double(double)>& centreAt, double q) {
  Rng rng(seed);
  Signal s = whiteNoise(samplesFor(seconds), rng);
  Biquad band;
  for (std::size_t i = 0; i < s.size(); ++i) {
    band.setBandpass(centreAt(timeOf(i)), q);
    s[i] = band.process(s[i]);
  }
  return s;
}

}  // namespace soundgen
