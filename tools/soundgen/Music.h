#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "soundgen/Signal.h"

namespace soundgen {

struct Note {
  double beat;   // start, in beats from the loop start
  double beats;  // written length
  double midi;
  double velocity = 1.0;
};

// Pitch names in scientific notation: "C4" is middle C, "F#3", "Bb5".
double parsePitch(std::string_view name);

// A line of "pitch:beats" tokens, "-" standing for a rest, e.g. "E5:1 G5:0.5 -:0.5".
// Returns the notes placed one after another from startBeat; `endBeat` receives where the
// line ends so callers can check that it fills its bars.
std::vector<Note> parseLine(std::string_view text, double startBeat = 0.0, double* endBeat = nullptr);

using Instrument = std::function<Signal(double hz, double seconds, double velocity)>;

struct Track {
  std::vector<Note> notes;
  Instrument instrument;
  double gain = 1.0;
  double pan = 0.0;  // -1 left .. 1 right
};

struct Song {
  double bpm;
  int beats;
  std::vector<Track> tracks;
  double reverb = 0.0;
};

// Renders a stereo loop of exactly `beats` beats. Notes that ring past the end are mixed back
// into the start, so the last sample runs on into the first.
Sound renderSong(const Song& song);

}  // namespace soundgen
