#pragma once

#include <cstdint>
#include <functional>

#include "soundgen/Signal.h"

namespace soundgen {

double midiToHz(double midi);

// Struck and plucked voices ring out on their own; every voice ends on silence so that a
// truncated tail never leaves a step behind.
Signal marimba(double hz, double velocity = 1.0);
Signal musicBox(double hz, double velocity = 1.0);
Signal glock(double hz, double velocity = 1.0);
Signal ding(double hz, double ring);
Signal harp(double hz, double velocity = 1.0, double ring = 0.9);

// Held voices sound for `seconds`, then release.
Signal softBass(double hz, double seconds, double velocity = 1.0);
Signal pad(double hz, double seconds, double attack, double release);
Signal brass(double hz, double seconds, double velocity = 1.0);
Signal softSquare(double hz, double seconds, double velocity = 1.0);

// A sine that slides in pitch as it dies away: a bubble pop or a drop of water.
Signal blip(double fromHz, double toHz, double sweep, double tau);
Signal woodblock(double hz, std::uint64_t seed);

// White noise through a band-pass whose centre follows centreAt(t).
Signal sweptNoise(double seconds, std::uint64_t seed, const std::function<double(double)>& centreAt,
                  double q);

}  // namespace soundgen
