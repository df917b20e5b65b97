/*
 * Turns written note lines into timed notes and renders them as a stereo loop. parseLine splits
 * the text into tokens and uses parsePitch for the MIDI number; renderSong converts beats to
 * samples, plays each note through its track's instrument and wraps it into both channels.
 * Malformed text and notes that start outside the loop throw std::invalid_argument, so a typing
 * slip stops the render instead of going unheard.
 */
#include "soundgen/Music.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "soundgen/Instruments.h"
#include "soundgen/Mix.h"
#include "soundgen/Oscillator.h"
#include "soundgen/Reverb.h"

namespace soundgen {

namespace {

[[noreturn]] void bad(std::string_view what, std::string_view token) {
  throw std::invalid_argument(std::string(what) + ": \"" + std::string(token) + "\"");
}

double parseNumber(std::string_view text, std::string_view token) {
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "0.5x" is rejected rather than read as 0.5.
  if (ec != std::errc() || end != text.data() + text.size()) bad("bad number in note", token);
  return value;
}

}  // namespace

double parsePitch(std::string_view name) {
  // Counted from C, where the octave number changes, which is why A and B hold the highest values.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') bad("bad pitch", name);
  int semitone = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    // May drop below the octave's C: "Cb4" gives 59, the same as "B3".
    --semitone;
    ++i;
  }
  std::string_view octaveText = name.substr(i);
  int octave = 0;
  auto [end, ec] = std::from_chars(octaveText.data(), octaveText.data() + octaveText.size(), octave);
  if (octaveText.empty() || ec != std::errc() || end != octaveText.data() + octaveText.size()) {
    bad("bad octave in pitch", name);
  }
  // The octave offset makes "C4" 60 and "A4" 69, the numbering midiToHz expects.
  return double((octave + 1) * 12 + semitone);
}

std::vector<Note> parseLine(std::string_view text, double startBeat, double* endBeat) {
  std::vector<Note> notes;
  double beat = startBeat;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '|') {
      ++pos;
      continue;
    }
    std::size_t stop = text.find_first_of(" \n|", pos);
    std::string_view token = text.substr(pos, stop == std::string_view::npos ? text.size() - pos : stop - pos);
    pos += token.size();
    std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) bad("note without a length", token);
    double beats = parseNumber(token.substr(colon + 1), token);
    // Written as a negated test so that NaN, which fails every comparison, is rejected too.
    if (!(beats > 0.0)) bad("note length must be positive", token);
    std::string_view pitch = token.substr(0, colon);
    // A rest adds no note, but the beat still moves on below.
    if (pitch != "-") notes.push_back({beat, beats, parsePitch(pitch)});
    beat += beats;
  }
  if (endBeat) *endBeat = beat;
  return notes;
}

Sound renderSong(const Song& song) {
  double samplesPerBeat = 60.0 / song.bpm * kSampleRate;
  std::size_t n = std::size_t(std::lround(song.beats * samplesPerBeat));
  Signal left(n, 0.0), right(n, 0.0);
  for (const Track& track : song.tracks) {
    // Constant-power pan keeps a centred part as loud as a panned one.
    double angle = (track.pan + 1.0) * kPi / 4.0;
    // The factor sqrt(2) gives a centred track gain 1 on both sides; hard left gets about 1.414
    // and 0.
    double gl = std::cos(angle) * std::sqrt(2.0), gr = std::sin(angle) * std::sqrt(2.0);
    for (const Note& note : track.notes) {
      if (note.beat < 0.0 || note.beat >= song.beats) throw std::invalid_argument("note starts outside the loop");
      Signal voice = track.instrument(midiToHz(note.midi), note.beats * 60.0 / song.bpm, note.velocity);
      // Each start is rounded from its own beat, so rounding errors never add up along the song. A
      // start that rounds up to n wraps to sample 0.
      std::size_t at = std::size_t(std::lround(note.beat * samplesPerBeat));
      mixWrapped(left, voice, at, track.gain * gl);
      mixWrapped(right, voice, at, track.gain * gr);
    }
  }
  // Runs once over the finished mix, so all tracks share one room.
  if (song.reverb > 0.0) reverbLoop(left, right, song.reverb);
  return stereoSound(left, right);
}

}  // namespace soundgen
