/*
 * Turns chord and melody text into note lists and hands each finished song to renderSong. A song
 * first parses its progression and checks that it fills the beat count, then walks the bars and
 * derives bass and accompaniment notes from each chord. The notes collect in tracks, each paired
 * with an instrument callback, and the tracks join the song once the bar loop is done. Text that
 * does not fill the loop throws std::logic_error before anything is rendered.
 */
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "soundgen/Envelope.h"
#include "soundgen/Filter.h"
#include "soundgen/Instruments.h"
#include "soundgen/Mix.h"
#include "soundgen/Music.h"
#include "soundgen/Recipes.h"
#include "soundgen/Rng.h"

namespace soundgen::recipes {

namespace {

constexpr int kBeatsPerBar = 4;

struct Chord {
  int pitchClass;
  bool minor;
};

// Cuts off a trailing 'm' and adds an octave digit so that parsePitch can read the root. The
// remainder by 12 then drops the octave again, so "Am" is read as "A0" and kept as a pitch class
// with minor set.
Chord parseChord(std::string_view symbol) {
  bool minor = symbol.size() > 1 && symbol.back() == 'm';
  std::string root(minor ? symbol.substr(0, symbol.size() - 1) : symbol);
  return {int(parsePitch(root + "0")) % 12, minor};
}

// Splits on whitespace, so a bar line must stand alone between spaces; "C|" would reach parseChord
// as one symbol. Bar lines are skipped and do not affect the chord count.
std::vector<Chord> parseProgression(std::string_view text) {
  std::vector<Chord> chords;
  std::istringstream in{std::string(text)};
  std::string symbol;
  while (in >> symbol) {
    if (symbol != "|") chords.push_back(parseChord(symbol));
  }
  return chords;
}

// The lowest note of the pitch class at or above `floor`.
double placeAbove(int pitchClass, int floor) { return double(floor + ((pitchClass - floor) % 12 + 12) % 12); }

// Root, third and fifth in that order, each wrapped to 0..11: pitch class 9 in minor gives 9, 0,
// 4. Callers index into this order, and placeAbove chooses the octave afterwards.
std::vector<int> triad(const Chord& c) { return {c.pitchClass, (c.pitchClass + (c.minor ? 3 : 4)) % 12, (c.pitchClass + 7) % 12}; }

void addNote(std::vector<Note>& notes, double beat, double beats, double midi, double velocity = 1.0) {
  notes.push_back({beat, beats, midi, velocity});
}

// The exact comparison with end works because the lengths in these tunes are multiples of half a
// beat, which doubles add without rounding.
std::vector<Note> melody(std::string_view text, int beats) {
  double end = 0.0;
  std::vector<Note> notes = parseLine(text, 0.0, &end);
  if (end != beats) throw std::logic_error("melody does not fill the loop");
  return notes;
}

// Each chord lasts one bar, so 8 chords need 32 beats and 12 need 48.
void checkBars(const std::vector<Chord>& chords, int beats) {
  if (int(chords.size()) * kBeatsPerBar != beats) throw std::logic_error("progression does not fill the loop");
}

// Adapts a voice that takes only pitch and velocity; the note's duration is dropped, so changing
// it does not alter what the voice is asked for.
Instrument struckVoice(Signal (*voice)(double, double)) {
  return [voice](double hz, double, double velocity) { return voice(hz, velocity); };
}

Instrument harpVoice() {
  return [](double hz, double, double velocity) { return harp(hz, velocity, 0.7); };
}

// Passes the duration on but ignores velocity, so pad loudness has to be set on the track.
Instrument padVoice() {
  return [](double hz, double seconds, double) { return pad(hz, seconds, 0.15, 0.4); };
}

Instrument shakerVoice() {
  // Each hit draws fresh noise from one seeded stream, in the song's fixed note order.
  auto rng = std::make_shared<Rng>(0x5a4e);
  // Copies of this lambda share one generator through the pointer, so the noise carries on from
  // hit to hit. Pitch and duration are ignored: the length is fixed at 0.09 s.
  return [rng](double, double, double velocity) {
    Signal s = whiteNoise(samplesFor(0.09), *rng);
    // Built anew for each hit, so no filter state carries over from the previous one.
    Biquad hp = Biquad::highpass(5000.0);
    filterInPlace(s, hp);
    applyStrike(s, 0.006, 0.022);
    fadeOut(s, 0.02);
    scale(s, velocity);
    return s;
  };
}

}  // namespace

Sound bg1() {
  // Menus: an easy-going marimba tune in C over a soft bass, a pad and music-box twinkles.
  constexpr int kBeats = 32;
  std::vector<Chord> chords = parseProgression("C Am F G | C Am Dm G");
  checkBars(chords, kBeats);

  Song song{96.0, kBeats, {}, 0.3};
  song.tracks.push_back({melody("E5:1 G5:1 A5:0.5 G5:0.5 E5:1 | C5:1 D5:0.5 E5:0.5 A4:2 |"
                                "A4:0.5 C5:0.5 D5:1 C5:0.5 A4:0.5 C5:1 | D5:1 E5:0.5 D5:0.5 G4:2 |"
                                "E5:1 G5:1 C6:1 A5:0.5 G5:0.5 | A5:1 G5:0.5 E5:0.5 C5:2 |"
                                "D5:1 E5:0.5 G5:0.5 A5:1 G5:1 | E5:0.5 D5:0.5 C5:0.5 D5:0.5 D5:2",
                                kBeats),
                         struckVoice(marimba), 0.55, -0.15});

  Track bass{{}, softBass, 0.5, 0.0};
  Track twinkle{{}, struckVoice(musicBox), 0.14, 0.4};
  Track chordPad{{}, padVoice(), 0.06, -0.3};
  for (std::size_t bar = 0; bar < chords.size(); ++bar) {
    double at = double(bar) * kBeatsPerBar;
    std::vector<int> tones = triad(chords[bar]);
    // Keeps the bass root within 40..51 whatever the chord: C lands on 48 and G on 43.
    double root = placeAbove(chords[bar].pitchClass, 40);
    addNote(bass.notes, at, 1.4, root);
    addNote(bass.notes, at + 1.5, 0.4, root, 0.7);
    addNote(bass.notes, at + 2.0, 1.8, root + 7.0, 0.85);
    // Indexes into the triad: root, third, fifth, third. For C major above 84 that plays 84, 88,
    // 91, 88, each half a beat after the beat.
    const int order[] = {0, 1, 2, 1};
    for (int k = 0; k < 4; ++k) addNote(twinkle.notes, at + k + 0.5, 0.5, placeAbove(tones[order[k]], 84), k == 0 ? 1.0 : 0.7);
    // Each tone is placed separately, so the chord stays within one octave from 55 and may be
    // inverted: C major becomes 60, 64, 55. The pad stops 0.2 beats before the next bar.
    for (int tone : tones) addNote(chordPad.notes, at, kBeatsPerBar - 0.2, placeAbove(tone, 55));
  }
  // Moved only now, because the loop above was still adding notes to these tracks.
  song.tracks.push_back(std::move(bass));
  song.tracks.push_back(std::move(twinkle));
  song.tracks.push_back(std::move(chordPad));
  return renderSong(song);
}

Sound bg2() {
  // Levels: a bouncier tune in G, marimba doubled by a music box, harp off-beats, a walking
  // bass and a light shaker.
  constexpr int kBeats = 48;
  std::vector<Chord> chords = parseProgression("G C D G | G C D D | Em C Am D");
  checkBars(chords, kBeats);

  std::vector<Note> tune = melody(
      "G5:0.5 A5:0.5 B5:1 D6:1 B5:1 | A5:0.5 G5:0.5 E5:1 G5:2 | A5:1 B5:0.5 A5:0.5 D5:1 E5:1 |"
      "B5:1 A5:0.5 B5:0.5 G5:2 |"
      "G5:0.5 A5:0.5 B5:1 D6:1 E6:1 | D6:0.5 B5:0.5 G5:1 E5:2 | D5:0.5 E5:0.5 G5:0.5 A5:0.5 B5:1 A5:1 |"
      "A5:2 -:1 D5:1 |"
      "E5:1 G5:0.5 A5:0.5 B5:1 G5:1 | E5:1 D5:0.5 E5:0.5 G5:2 | A5:1 B5:0.5 A5:0.5 E5:1 D5:1 |"
      "A5:1.5 G5:0.5 E5:1 D5:1",
      kBeats);

  Song song{120.0, kBeats, {}, 0.22};
  // Both tracks get their own copy of the tune, so the two voices play identical notes.
  song.tracks.push_back({tune, struckVoice(marimba), 0.5, -0.1});
  song.tracks.push_back({tune, struckVoice(musicBox), 0.1, 0.3});

  Track bass{{}, softBass, 0.45, 0.0};
  Track offbeats{{}, harpVoice(), 0.1, -0.35};
  Track shaker{{}, shakerVoice(), 0.05, 0.45};
  for (std::size_t bar = 0; bar < chords.size(); ++bar) {
    double at = double(bar) * kBeatsPerBar;
    double root = placeAbove(chords[bar].pitchClass, 40);
    // Root, fifth, octave, fifth, one per beat: a G bar walks 43, 50, 55, 50.
    const double walk[] = {root, root + 7.0, root + 12.0, root + 7.0};
    for (int k = 0; k < 4; ++k) addNote(bass.notes, at + k, 0.75, walk[k], k == 0 ? 1.0 : 0.75);
    std::vector<int> tones = triad(chords[bar]);
    for (double beat : {1.0, 3.0}) {
      for (std::size_t t = 0; t < tones.size(); ++t) {
        // Staggers the chord slightly like a strum: the tones on beat 1 start at 1.0, 1.04 and
        // 1.08.
        addNote(offbeats.notes, at + beat + 0.04 * double(t), 0.5, placeAbove(tones[t], 60), 0.8);
      }
    }
    // Eight hits half a beat apart, with the odd ones, between the beats, louder. The pitch 0.0 is
    // a filler, since shakerVoice ignores it.
    for (int k = 0; k < 8; ++k) addNote(shaker.notes, at + 0.5 * k, 0.25, 0.0, k % 2 ? 1.0 : 0.5);
  }
  song.tracks.push_back(std::move(bass));
  song.tracks.push_back(std::move(offbeats));
  song.tracks.push_back(std::move(shaker));
  return renderSong(song);
}

}  // namespace soundgen::recipes
