#include <cmath>

#include "soundgen/Filter.h"
#include "soundgen/Instruments.h"
#include "soundgen/Loop.h"
#include "soundgen/Mix.h"
#include "soundgen/Oscillator.h"
#include "soundgen/Recipes.h"
#include "soundgen/Rng.h"

// Every loop here is periodic by construction: noise is filtered around the loop twice
// (processLoop), modulations and hums use whole cycles per loop, and scattered events are
// mixed in with wrap-around.
namespace soundgen::recipes {

namespace {

void scatterDroplets(Signal& loop, Rng& rng, int count, double lowHz, double highHz, double tau, double gain) {
  for (int i = 0; i < count; ++i) {
    double f = rng.range(lowHz, highHz);
    Signal drop = blip(f, f * rng.range(1.3, 1.8), tau, tau);
    mixWrapped(loop, drop, rng.index(loop.size()), gain * rng.range(0.4, 1.0));
  }
}

}  // namespace

Sound shower() {
  // A shower head: bright, broad spray with a light patter of drops.
  Rng rng(0x5407e4);
  std::size_t n = samplesFor(2.0);
  Signal s = whiteNoise(n, rng);
  Signal flutter = periodicWobble(n, rng, 3, 30);
  Biquad hp = Biquad::highpass(600.0);
  Biquad lp = Biquad::lowpass(6500.0);
  processLoop(s, [&](std::size_t i, double x) { return lp.process(hp.process(x)) * (1.0 + 0.15 * flutter[i]); });
  scatterDroplets(s, rng, 40, 1800.0, 4500.0, 0.008, 0.35);
  return monoSound(s);
}

Sound shower1() {
  // Running water filling a tub: lower and rounder than the shower, with bubbling.
  Rng rng(0x5407e41);
  std::size_t n = samplesFor(2.4);
  Signal s = whiteNoise(n, rng);
  Signal swirl = periodicWobble(n, rng, 2, 12);
  Biquad hp = Biquad::highpass(250.0);
  Biquad lp = Biquad::lowpass(2200.0);
  Biquad gurgle;
  processLoop(s, [&](std::size_t i, double x) {
    double body = lp.process(hp.process(x));
    gurgle.setBandpass(700.0 + 200.0 * swirl[i], 3.0);
    return body + 1.2 * gurgle.process(x);
  });
  scatterDroplets(s, rng, 30, 300.0, 900.0, 0.02, 0.8);
  return monoSound(s);
}

Sound dryer() {
  // A warm, gentle fan: a low hum, the beat of the blades and a breath of air.
  Rng rng(0xd4e7);
  std::size_t n = samplesFor(2.0);
  double seconds = double(n) / kSampleRate;
  // Overtones up to the fourth keep the hum audible on speakers that lose the fundamental.
  Signal hum = additive(seconds, loopFriendlyHz(118.0, n), {{1.0, 1.0}, {2.0, 0.6}, {3.0, 0.3}, {4.0, 0.12}});
  double blades = loopFriendlyHz(18.0, n);
  Signal air = whiteNoise(n, rng);
  Biquad hp = Biquad::highpass(120.0);
  Biquad lp = Biquad::lowpass(900.0);
  processLoop(air, [&](std::size_t, double x) { return lp.process(hp.process(x)); });
  Signal s(n);
  for (std::size_t i = 0; i < n; ++i) {
    double beat = 1.0 + 0.12 * std::sin(2.0 * kPi * blades * timeOf(i));
    s[i] = (0.35 * hum[i] + 1.4 * air[i]) * beat;
  }
  return monoSound(s);
}

Sound teapour() {
  // Tea running from a spout: a resonant, wandering gurgle over a soft splash.
  Rng rng(0x7ea);
  std::size_t n = samplesFor(2.0);
  Signal s = whiteNoise(n, rng);
  Signal spout = periodicWobble(n, rng, 2, 10);
  Signal splash = periodicWobble(n, rng, 8, 40);
  Biquad stream;
  Biquad hp = Biquad::highpass(200.0);
  Biquad lp = Biquad::lowpass(1500.0);
  processLoop(s, [&](std::size_t i, double x) {
    stream.setBandpass(950.0 + 350.0 * spout[i], 5.0);
    double body = lp.process(hp.process(x));
    return (stream.process(x) + 0.35 * body) * (0.75 + 0.25 * splash[i]);
  });
  scatterDroplets(s, rng, 18, 500.0, 1300.0, 0.015, 0.5);
  return monoSound(s);
}

Sound timer1() {
  // Tick-tock, two beats a second.
  std::size_t n = samplesFor(2.0);
  Signal s(n, 0.0);
  const double hzs[] = {1250.0, 950.0};
  for (int beat = 0; beat < 4; ++beat) mixWrapped(s, woodblock(hzs[beat % 2], 0x71c0 + beat), samplesFor(0.5 * beat));
  return monoSound(s);
}

}  // namespace soundgen::recipes
