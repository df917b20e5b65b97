#include <cmath>
#include <vector>

#include "soundgen/Envelope.h"
#include "soundgen/Instruments.h"
#include "soundgen/Mix.h"
#include "soundgen/Oscillator.h"
#include "soundgen/Recipes.h"
#include "soundgen/Rng.h"

namespace soundgen::recipes {

namespace {

// Harmonics of a sung vowel: each harmonic's level is the sum of two resonances (the mouth's
// first and second formants), so the same pitch reads as "ee" or "oo".
std::vector<Partial> vowel(double f0, double f1, double f2) {
  std::vector<Partial> partials;
  for (int n = 1; n <= 24 && n * f0 < 9000.0; ++n) {
    double f = n * f0;
    auto peak = [&](double centre, double width) { return 1.0 / (1.0 + std::pow((f - centre) / width, 2.0)); };
    partials.push_back({double(n), (peak(f1, 120.0) + 0.5 * peak(f2, 220.0)) / std::sqrt(double(n)), 0.0});
  }
  return partials;
}

// One voiced syllable sliding from one pitch to another, with a soft start and end.
Signal syllable(double seconds, double fromHz, double toHz, double f1, double f2) {
  Signal s = additive(seconds, withVibrato(glide(fromHz, toHz, seconds), 7.0, 0.02, 0.02), vowel(fromHz, f1, f2));
  applyEnvelope(s, Envelope{{0.0, 0.0}, {0.015, 1.0}, {seconds * 0.6, 0.8}, {seconds, 0.0}});
  return s;
}

// A rubber toy's squeak: a bright tone bending up and back as the air is pressed through.
Signal squeakTone(double hz, double seconds, double bend) {
  Signal s = additive(seconds, [=](double t) { return hz * (1.0 + bend * std::sin(kPi * t / seconds)); },
                      {{1.0, 1.0}, {2.0, 0.45}, {3.0, 0.2}, {4.0, 0.08}});
  applyEnvelope(s, Envelope{{0.0, 0.0}, {0.01, 1.0}, {seconds * 0.7, 0.9}, {seconds, 0.0}});
  return s;
}

}  // namespace

Sound giggle() {
  // "Hee-hee-hee": short voiced bursts falling a little each time.
  Signal s;
  const double pitches[] = {660.0, 620.0, 590.0, 540.0};
  for (int i = 0; i < 4; ++i)
    mixAtTime(s, syllable(0.09, pitches[i] * 1.08, pitches[i], 330.0, 2600.0), 0.12 * i, 1.0 - 0.12 * i);
  return monoSound(s);
}

Sound giggle2() {
  // A higher, quicker titter that rises at the end, as if tickled.
  Signal s;
  const double pitches[] = {720.0, 700.0, 760.0, 840.0, 900.0};
  for (int i = 0; i < 5; ++i) mixAtTime(s, syllable(0.07, pitches[i], pitches[i] * 0.95, 380.0, 2400.0), 0.09 * i, 0.9);
  return monoSound(s);
}

Sound squeak() { return monoSound(squeakTone(1250.0, 0.22, 0.35)); }

Sound squeak2() {
  Signal s;
  mixAtTime(s, squeakTone(1500.0, 0.12, 0.25), 0.0, 0.9);
  mixAtTime(s, squeakTone(1700.0, 0.14, 0.3), 0.16, 1.0);
  return monoSound(s);
}

Sound boing() {
  // A spring let go: a round low tone dropping in pitch with a fast wobble that dies away.
  const double seconds = 0.5;
  Signal s = additive(seconds, [=](double t) {
    double wobble = 1.0 + 0.12 * std::exp(-t / 0.15) * std::sin(2.0 * kPi * 18.0 * t);
    return (260.0 * std::exp(-t * 1.6) + 110.0) * wobble;
  }, {{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.08}});
  applyStrike(s, 0.004, 0.18);
  return monoSound(s);
}

Sound chime() {
  // Something coming clean: three bright notes ringing up and over each other.
  Signal s;
  const double notes[] = {1568.0, 1976.0, 2637.0};
  for (int i = 0; i < 3; ++i) mixAtTime(s, glock(notes[i], 1.0), 0.07 * i, 0.8);
  return monoSound(s);
}

Sound pop() { return monoSound(blip(500.0, 1100.0, 0.035, 0.025)); }

Sound hint() {
  // A soft, voice-like "mm-hm?": two hummed notes, the second rising like a question.
  Signal s;
  mixAtTime(s, syllable(0.22, 330.0, 320.0, 280.0, 900.0), 0.0, 0.8);
  mixAtTime(s, syllable(0.3, 300.0, 420.0, 300.0, 1000.0), 0.28, 1.0);
  return monoSound(s);
}

}  // namespace soundgen::recipes
