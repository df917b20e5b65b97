#include <cmath>

#include "soundgen/Envelope.h"
#include "soundgen/Filter.h"
#include "soundgen/Instruments.h"
#include "soundgen/Mix.h"
#include "soundgen/Oscillator.h"
#include "soundgen/Recipes.h"
#include "soundgen/Rng.h"

namespace soundgen::recipes {

namespace {

// A short burst of band-limited noise with an instant attack: the body of clicks and snips.
Signal noiseTick(std::uint64_t seed, double centreHz, double q, double tau) {
  Rng rng(seed);
  Signal s(samplesFor(6.0 * tau));
  Biquad band = Biquad::bandpass(centreHz, q);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = band.process(rng.bipolar()) * std::exp(-timeOf(i) / tau);
  fadeIn(s, 0.0005);
  return s;
}

Signal whoosh(std::uint64_t seed, double seconds, double fromHz, double toHz, double peakAt, double q) {
  Signal s = sweptNoise(seconds, seed, glide(fromHz, toHz, seconds), q);
  applyEnvelope(s, Envelope{{0.0, 0.0}, {peakAt, 1.0}, {seconds, 0.0}});
  OnePoleLowpass soften(4500.0);
  filterInPlace(s, soften);
  return s;
}

}  // namespace

Sound bubble() {
  Rng rng(0xb0bb1e);
  Signal s;
  // A few round pops rising in pitch like bubbles coming up through water.
  const double times[] = {0.0, 0.085, 0.15, 0.26};
  for (double t : times) {
    double hz = rng.range(420.0, 820.0);
    mixAtTime(s, blip(hz, hz * rng.range(1.5, 1.9), 0.045, 0.03), t, rng.range(0.65, 1.0));
  }
  return monoSound(s);
}

Sound soap() {
  Rng rng(0x50a9);
  Signal s(samplesFor(0.7), 0.0);
  // Lather: a soft squishy rustle under a fizz of tiny bubbles.
  Signal lather = sweptNoise(0.7, 0x50a91, [](double t) { return 1100.0 + 400.0 * std::sin(2.0 * kPi * 3.0 * t); }, 1.2);
  applyEnvelope(lather, Envelope{{0.0, 0.0}, {0.08, 0.6}, {0.3, 0.4}, {0.7, 0.0}});
  mixAt(s, lather, 0, 0.35);
  for (int i = 0; i < 11; ++i) {
    double hz = rng.range(950.0, 1900.0);
    mixAtTime(s, blip(hz, hz * rng.range(1.3, 1.7), 0.025, rng.range(0.012, 0.022)), rng.range(0.0, 0.55),
              rng.range(0.3, 0.7));
  }
  return monoSound(s);
}

Sound drop() {
  Signal s = blip(650.0, 1900.0, 0.04, 0.04);
  // The smaller echo drop makes it read as water rather than a beep.
  mixAtTime(s, blip(900.0, 2300.0, 0.03, 0.025), 0.13, 0.25);
  return monoSound(s);
}

Sound btn() {
  Signal s = blip(1150.0, 800.0, 0.02, 0.012);
  Signal tap = noiseTick(0xb7, 2500.0, 0.8, 0.002);
  mixAt(s, tap, 0, 0.25);
  s.resize(samplesFor(0.12), 0.0);
  return monoSound(s);
}

Sound photo() {
  Signal s;
  // Shutter open, a faint whirr of the blades, shutter close.
  Signal open = noiseTick(0x9401, 3200.0, 1.2, 0.004);
  mixAt(open, additive(0.04, 4100.0, {{1.0, 1.0, 0.006}}), 0, 0.4);
  mixAt(s, open, 0, 1.0);
  Signal whirr = sweptNoise(0.06, 0x9402, [](double) { return 5200.0; }, 4.0);
  applyEnvelope(whirr, Envelope{{0.0, 0.0}, {0.02, 1.0}, {0.06, 0.0}});
  mixAtTime(s, whirr, 0.01, 0.12);
  Signal close = noiseTick(0x9403, 2300.0, 1.0, 0.006);
  mixAt(close, additive(0.05, 2900.0, {{1.0, 1.0, 0.008}}), 0, 0.4);
  mixAtTime(s, close, 0.075, 0.9);
  s.resize(samplesFor(0.25), 0.0);
  return monoSound(s);
}

Sound panel() {
  return monoSound(whoosh(0x9a4e1, 0.45, 320.0, 2600.0, 0.22, 1.4));
}

Sound panel2() {
  Signal s = whoosh(0x9a4e2, 0.38, 2800.0, 450.0, 0.12, 1.8);
  // A soft wooden tock as the panel settles.
  mixAtTime(s, marimba(330.0, 0.6), 0.3, 0.35);
  endWithFade(s, 0.45, 0.7);
  return monoSound(s);
}

Sound spray1() {
  Rng rng(0x5b4a7);
  Signal s = whiteNoise(samplesFor(0.55), rng);
  Biquad hp = Biquad::highpass(2800.0, 0.7);
  Biquad lp = Biquad::lowpass(9000.0, 0.7);
  Biquad hiss = Biquad::bandpass(6000.0, 1.5);
  for (double& x : s) {
    double y = lp.process(hp.process(x));
    x = y + 0.8 * hiss.process(y);
  }
  // A puff of pressure first, then the steady psssht.
  applyEnvelope(s, Envelope{{0.0, 0.0}, {0.015, 1.0}, {0.06, 0.72}, {0.4, 0.6}, {0.55, 0.0}});
  return monoSound(s);
}

Sound cut() {
  Signal s;
  auto snip = [](std::uint64_t seed, double pitch) {
    Signal blade = noiseTick(seed, 5000.0 * pitch, 2.0, 0.006);
    mixAt(blade, additive(0.08, 3150.0 * pitch, {{1.0, 1.0, 0.02}, {1.5, 0.6, 0.015}}), 0, 0.3);
    mixAt(blade, noiseTick(seed + 1, 1500.0 * pitch, 1.0, 0.01), 0, 0.5);
    return blade;
  };
  mixAt(s, snip(0xc071, 1.0), 0, 1.0);
  mixAtTime(s, snip(0xc073, 1.08), 0.13, 0.9);
  s.resize(samplesFor(0.3), 0.0);
  return monoSound(s);
}

Sound mix() {
  constexpr double kLength = 1.3;
  constexpr double kTurnsPerSecond = 2.2;
  // A spoon going round a bowl: the liquid's tone and level swing with every turn.
  Signal s = sweptNoise(kLength, 0x3171,
                        [](double t) { return 750.0 + 350.0 * std::sin(2.0 * kPi * kTurnsPerSecond * t); }, 2.5);
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] *= 0.55 + 0.45 * std::sin(2.0 * kPi * 2.0 * kTurnsPerSecond * timeOf(i));
  }
  OnePoleLowpass wet(3000.0);
  filterInPlace(s, wet);
  Rng rng(0x3172);
  for (int i = 0; i < 5; ++i) {
    double hz = rng.range(280.0, 480.0);
    mixAtTime(s, blip(hz, hz * 1.5, 0.04, 0.03), rng.range(0.1, 1.0), rng.range(0.15, 0.3));
  }
  applyEnvelope(s, Envelope{{0.0, 0.0}, {0.12, 1.0}, {1.0, 1.0}, {kLength, 0.0}});
  return monoSound(s);
}

Sound mixer() {
  constexpr double kLength = 1.5;
  // A little electric whisk: the motor spins up, whirrs, and winds down.
  auto speed = [](double t) {
    if (t < 0.25) return 0.45 + 0.55 * t / 0.25;
    if (t > 1.2) return 1.0 - 0.45 * (t - 1.2) / 0.3;
    return 1.0;
  };
  std::vector<Partial> motor;
  for (int n = 1; n <= 10; ++n) motor.push_back({double(n), 1.0 / std::pow(n, 1.3)});
  // Pitched well above mains hum so that small speakers still carry the whirr.
  Signal s = additive(kLength, [&](double t) { return 170.0 * speed(t); }, motor);
  Signal beaters = sweptNoise(kLength, 0x3173, [](double) { return 1200.0; }, 1.0);
  double rotation = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    rotation += 12.0 * speed(timeOf(i)) / kSampleRate;
    s[i] = 0.7 * s[i] + 0.5 * beaters[i] * (0.6 + 0.4 * std::sin(2.0 * kPi * rotation));
  }
  OnePoleLowpass soft(2500.0);
  filterInPlace(s, soft);
  applyEnvelope(s, Envelope{{0.0, 0.0}, {0.08, 1.0}, {1.25, 1.0}, {kLength, 0.0}});
  return monoSound(s);
}

}  // namespace soundgen::recipes
