#include <algorithm>
#include <cmath>
#include <iterator>

#include "soundgen/Envelope.h"
#include "soundgen/Filter.h"
#include "soundgen/Instruments.h"
#include "soundgen/Mix.h"
#include "soundgen/Music.h"
#include "soundgen/Oscillator.h"
#include "soundgen/Recipes.h"
#include "soundgen/Reverb.h"
#include "soundgen/Rng.h"

namespace soundgen::recipes {

namespace {

double hz(const char* pitch) { return midiToHz(parsePitch(pitch)); }

// Tiny glockenspiel pings scattered over a window, climbing through a pentatonic scale.
void sprinkle(Signal& s, std::uint64_t seed, double from, double to, int count, double gain) {
  static const char* kScale[] = {"C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7", "G7"};
  constexpr int kSteps = int(std::size(kScale));
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    double k = double(i) / double(std::max(1, count - 1));
    int step = std::clamp(int(k * (kSteps - 1)) + int(rng.index(3)) - 1, 0, kSteps - 1);
    double at = from + (to - from) * std::pow(k, 1.2) + rng.range(0.0, 0.02);
    mixAtTime(s, glock(hz(kScale[step]), 1.0), at, gain * rng.range(0.45, 1.0));
  }
}

Signal shimmerNoise(std::uint64_t seed, double seconds, double centreHz) {
  Signal s = sweptNoise(seconds, seed, [=](double t) { return centreHz + 0.25 * centreHz * std::sin(2.0 * kPi * 0.8 * t); }, 3.0);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] *= 0.6 + 0.4 * std::sin(2.0 * kPi * 14.0 * timeOf(i));
  return s;
}

void chord(Signal& s, double at, std::initializer_list<const char*> pitches, double seconds, double gain,
           Signal (*voice)(double, double, double)) {
  for (const char* p : pitches) mixAtTime(s, voice(hz(p), seconds, 1.0), at, gain);
}

}  // namespace

Sound correct() {
  Signal s;
  // Four quick bell dings up a major arpeggio; the top one rings a little longer.
  const char* notes[] = {"C6", "E6", "G6", "C7"};
  for (int i = 0; i < 4; ++i) {
    mixAtTime(s, ding(hz(notes[i]), i == 3 ? 0.42 : 0.3), 0.075 * i, 0.7 + 0.1 * i);
  }
  reverbOneShot(s, 0.25, 0.3);
  endWithFade(s, 1.0, 1.4);
  return monoSound(s);
}

Sound wrong() {
  // "Uh-oh": a soft, wobbly step down a minor third that sags at the end. Sines and a hint of
  // overtone only, so it never buzzes.
  const std::vector<Partial> voice = {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.08}};
  auto boing = [](double base, double sag) {
    FreqCurve sagging = glide(base, base * sag, 0.4);
    return [=](double t) { return sagging(t) * (1.0 + 0.05 * std::exp(-t / 0.08) * std::sin(2.0 * kPi * 9.0 * t)); };
  };
  Signal first = additive(0.22, boing(hz("G4"), 0.99), voice);
  applyEnvelope(first, Envelope{{0.0, 0.0}, {0.012, 1.0}, {0.14, 0.8}, {0.22, 0.0}});
  Signal second = additive(0.5, boing(hz("E4"), 0.9), voice);
  applyEnvelope(second, Envelope{{0.0, 0.0}, {0.015, 1.0}, {0.3, 0.7}, {0.5, 0.0}});
  Signal s;
  mixAt(s, first, 0, 1.0);
  mixAtTime(s, second, 0.2, 1.0);
  OnePoleLowpass mellow(2200.0);
  filterInPlace(s, mellow);
  return monoSound(s);
}

Sound magicsud() {
  Signal s;
  sprinkle(s, 0x3a61c, 0.0, 0.9, 22, 0.6);
  Signal air = shimmerNoise(0x3a61d, 1.3, 6000.0);
  applyEnvelope(air, Envelope{{0.0, 0.0}, {0.3, 1.0}, {0.8, 0.7}, {1.3, 0.0}});
  mixAt(s, air, 0, 0.25);
  reverbOneShot(s, 0.3, 0.4);
  endWithFade(s, 1.3, 1.8);
  return monoSound(s);
}

Sound dream1() {
  Signal s;
  // A warm chord swells while a harp glides up through it, like drifting off to sleep.
  chord(s, 0.0, {"C4", "E4", "G4", "B4"}, 0.9, 0.25, [](double f, double t, double) { return pad(f, t, 0.35, 0.6); });
  const char* gliss[] = {"C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6", "C7"};
  for (int i = 0; i < 11; ++i) mixAtTime(s, harp(hz(gliss[i]), 0.5 + 0.03 * i, 0.3), 0.05 + 0.06 * i, 0.5);
  reverbOneShot(s, 0.35, 0.3);
  endWithFade(s, 1.5, 1.9);
  return monoSound(s);
}

Sound gift() {
  Rng rng(0x91f7);
  Signal s;
  // A shake of little bells as the box opens, then a happy music-box run.
  const double shakes[] = {0.0, 0.06, 0.12, 0.2, 0.26, 0.32};
  for (double t : shakes) {
    for (int b = 0; b < 3; ++b) {
      double f = rng.range(2400.0, 5200.0);
      Signal bell = additive(0.25, f, {{1.0, 1.0, 0.05}, {2.3, 0.4, 0.03}});
      fadeIn(bell, 0.001);
      fadeOut(bell, 0.05);
      mixAtTime(s, bell, t + rng.range(0.0, 0.015), rng.range(0.12, 0.22));
    }
  }
  const char* tada[] = {"G5", "C6", "E6", "G6"};
  for (int i = 0; i < 4; ++i) mixAtTime(s, musicBox(hz(tada[i]), 1.0), 0.38 + 0.07 * i, 0.55);
  mixAtTime(s, glock(hz("C7"), 1.0), 0.68, 0.5);
  endWithFade(s, 1.2, 1.6);
  return monoSound(s);
}

Sound winner() {
  Signal s;
  // Ta-ta-ta-taaa, ta-daaa: a soft horn call ending on a full major chord.
  const char* call[] = {"G4", "C5", "E5"};
  for (int i = 0; i < 3; ++i) mixAtTime(s, brass(hz(call[i]), 0.1), 0.13 * i, 0.8);
  mixAtTime(s, brass(hz("G5"), 0.24), 0.39, 0.8);
  mixAtTime(s, brass(hz("E5"), 0.08), 0.68, 0.7);
  chord(s, 0.8, {"C5", "E5", "G5"}, 0.6, 0.5, brass);
  sprinkle(s, 0x3199e4, 0.8, 1.2, 6, 0.3);
  reverbOneShot(s, 0.2, 0.3);
  endWithFade(s, 1.5, 1.9);
  return monoSound(s);
}

Sound levelup() {
  Signal s;
  // A quick climbing power-up arpeggio that lands on a bell.
  const char* run[] = {"C5", "E5", "G5", "C6", "E6", "G6"};
  for (int i = 0; i < 6; ++i) mixAtTime(s, softSquare(hz(run[i]), 0.07), 0.055 * i, 0.45);
  mixAtTime(s, ding(hz("C7"), 0.35), 0.34, 0.8);
  sprinkle(s, 0x1e7e1, 0.4, 0.75, 5, 0.25);
  reverbOneShot(s, 0.2, 0.3);
  endWithFade(s, 1.0, 1.4);
  return monoSound(s);
}

Sound finalsnd() {
  Signal s;
  // "Ta-daaa!": a pickup chord, then the big finish with a rolled marimba and a soft cymbal.
  chord(s, 0.0, {"G4", "B4", "D5"}, 0.1, 0.4, brass);
  chord(s, 0.16, {"C4", "E4", "G4", "C5"}, 1.1, 0.4, brass);
  const char* roll[] = {"C5", "E5", "G5", "C6"};
  for (int i = 0; i < 4; ++i) mixAtTime(s, marimba(hz(roll[i]), 0.9), 0.16 + 0.03 * i, 0.35);
  Signal cymbal = sweptNoise(1.2, 0xf17a1, [](double) { return 7000.0; }, 0.8);
  applyStrike(cymbal, 0.005, 0.4);
  mixAtTime(s, cymbal, 0.16, 0.15);
  reverbOneShot(s, 0.25, 0.3);
  endWithFade(s, 1.4, 1.9);
  return monoSound(s);
}

Sound dsound() {
  Signal s;
  // A strummed harp chord with a glint on top.
  const char* strum[] = {"F4", "A4", "C5", "F5", "A5", "C6"};
  for (int i = 0; i < 6; ++i) mixAtTime(s, harp(hz(strum[i]), 0.8, 0.4), 0.035 * i, 0.45);
  mixAtTime(s, glock(hz("F6"), 0.8), 0.25, 0.35);
  endWithFade(s, 0.9, 1.3);
  return monoSound(s);
}

Sound iconsud1() {
  Signal s;
  // Two marimba chord hits, short then long: "ta-dum!".
  chord(s, 0.0, {"G4", "B4", "D5"}, 0.0, 0.35, [](double f, double, double) { return marimba(f, 0.7); });
  chord(s, 0.14, {"G4", "B4", "D5", "G5"}, 0.0, 0.4, [](double f, double, double) { return marimba(f, 1.0); });
  endWithFade(s, 0.7, 1.1);
  return monoSound(s);
}

Sound introsud() {
  Signal s;
  // A bright chord swells up and a music box answers on top: a welcoming hello.
  chord(s, 0.0, {"C4", "E4", "G4", "D5"}, 0.8, 0.22, [](double f, double t, double) { return pad(f, t, 0.3, 0.5); });
  const char* answer[] = {"G5", "C6", "E6", "D6"};
  for (int i = 0; i < 4; ++i) mixAtTime(s, musicBox(hz(answer[i]), 0.8), 0.25 + 0.15 * i, 0.4);
  endWithFade(s, 1.3, 1.7);
  return monoSound(s);
}

Sound effect2() {
  Signal s;
  // A glockenspiel chord with a rising "whee" and a ping at the top.
  chord(s, 0.0, {"D5", "F#5", "A5"}, 0.0, 0.4, [](double f, double, double) { return glock(f, 1.0); });
  Signal whee = additive(0.3, glide(700.0, 1500.0, 0.3), {{1.0, 1.0}, {2.0, 0.1}});
  applyEnvelope(whee, Envelope{{0.0, 0.0}, {0.05, 1.0}, {0.22, 0.8}, {0.3, 0.0}});
  mixAtTime(s, whee, 0.05, 0.3);
  mixAtTime(s, glock(hz("D6"), 1.0), 0.3, 0.5);
  endWithFade(s, 0.8, 1.2);
  return monoSound(s);
}

}  // namespace soundgen::recipes
