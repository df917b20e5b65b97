/*
 * Tests the synthesis building blocks on small signals, from mixing, random numbers and filters up
 * to note parsing and a rendered song. Most expected values are worked out independently in the
 * test, by a plain modulo loop, a filter run for several laps or a note rendered alone. Looping
 * signals are also judged by how smoothly the end runs into the start. Two tests build a
 * deliberately bad loop as well, to prove that this measure notices it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

#include "WavProbe.h"
#include "soundgen/Filter.h"
#include "soundgen/Instruments.h"
#include "soundgen/Loop.h"
#include "soundgen/Mix.h"
#include "soundgen/Music.h"
#include "soundgen/Oscillator.h"
#include "soundgen/Rng.h"

namespace soundgen {
namespace {

using testing::seamRatio;

double sum(const Signal& s) { return std::accumulate(s.begin(), s.end(), 0.0); }

// Rises from 1 to just under 2, for example 1, 1.25, 1.5, 1.75 for n = 4. No sample is zero and no
// two are equal, so a lost or misplaced one changes the result.
Signal ramp(std::size_t n) {
  Signal s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = 1.0 + double(i) / double(n);
  return s;
}

struct WrapCase {
  std::size_t srcLength;
  std::size_t offset;
};

class MixWrapped : public ::testing::TestWithParam<WrapCase> {};

TEST_P(MixWrapped, EverySourceSampleLandsAtItsPlaceModuloTheLoop) {
  auto [length, offset] = GetParam();
  constexpr std::size_t kLoop = 1000;
  Signal loop(kLoop, 0.0);
  Signal src = ramp(length);
  mixWrapped(loop, src, offset, 0.5);

  Signal expected(kLoop, 0.0);
  for (std::size_t i = 0; i < length; ++i) expected[(offset + i) % kLoop] += 0.5 * src[i];
  // Exact equality also depends on the order of addition: with 2500 samples in a loop of 1000,
  // each slot sums two or three of them, and another order could round differently.
  EXPECT_EQ(loop, expected);
  EXPECT_NEAR(sum(loop), 0.5 * sum(src), 1e-9);
}

// The cases cover a source that fits, one that ends exactly at the loop end (300 at 700), one
// split in half (300 at 850 puts samples 150 to 299 at 0 to 149), one with a single sample before
// the wrap, and one longer than two laps.
INSTANTIATE_TEST_SUITE_P(Offsets, MixWrapped,
                         ::testing::Values(WrapCase{300, 0}, WrapCase{300, 700}, WrapCase{300, 850}, WrapCase{300, 999},
                                           WrapCase{2500, 10}),
                         [](const auto& info) {
                           // Gives names such as 300at850. GoogleTest needs them unique and made
                           // of letters, digits and underscores.
                           return std::to_string(info.param.srcLength) + "at" + std::to_string(info.param.offset);
                         });

TEST(MixAt, GrowsTheBufferToHoldTheLateSound) {
  Signal dst(10, 1.0);
  mixAt(dst, ramp(20), 15);
  // 15 + 20 samples. Slots 10 to 14 lie between the old end and the new sound and must be filled
  // with silence.
  ASSERT_EQ(dst.size(), 35u);
  EXPECT_EQ(dst[12], 0.0);
  EXPECT_NEAR(dst[15], 1.0, 1e-12);
}

TEST(Rng, SameSeedSameStreamAndUniformInUnitInterval) {
  Rng a(42), b(42), c(43);
  bool differs = false;
  double mean = 0.0;
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) {
    double x = a.uniform();
    // Both generators must draw once per turn to stay in step.
    ASSERT_EQ(x, b.uniform());
    differs |= x != c.uniform();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    mean += x / kDraws;
  }
  EXPECT_TRUE(differs);
  // The mean of 100000 uniform draws has a standard deviation of about 0.0009, so the tolerance is
  // wide enough for any reasonable seed.
  EXPECT_NEAR(mean, 0.5, 0.01);
}

// Filtering a loop cold (state starting at zero) leaves a jump at the loop point; processLoop
// must instead match the steady state reached after the loop has already played round.
TEST(ProcessLoop, FilteredLoopIsTheSteadyStateAndHasNoSeam) {
  Rng rng(7);
  Signal noise = whiteNoise(samplesFor(1.0), rng);

  Signal looped = noise;
  Biquad lp = Biquad::lowpass(150.0);
  // The filter is captured by reference, so its state carries on from sample to sample and over
  // the loop point.
  processLoop(looped, [&](std::size_t, double x) { return lp.process(x); });

  Biquad reference = Biquad::lowpass(150.0);
  Signal steady(noise.size());
  // Each lap overwrites the one before, so only the third is kept, when the start from zero state
  // has long died away.
  for (int lap = 0; lap < 3; ++lap) {
    for (std::size_t i = 0; i < noise.size(); ++i) steady[i] = reference.process(noise[i]);
  }
  for (std::size_t i = 0; i < noise.size(); ++i) ASSERT_NEAR(looped[i], steady[i], 1e-9) << "sample " << i;
  EXPECT_LT(seamRatio(looped), 4.0);

  // The counter-example: one pass from zero state has to fail the limit that the processed loop
  // meets.
  Signal cold = noise;
  Biquad fresh = Biquad::lowpass(150.0);
  filterInPlace(cold, fresh);
  EXPECT_GT(seamRatio(cold), 4.0) << "the seam measure should notice a cold filter start";
}

TEST(Loop, FriendlyFrequencyFitsWholeCyclesAndWrapsSmoothly) {
  std::size_t n = samplesFor(2.0);
  for (double approx : {18.0, 105.0, 441.3, 997.0}) {
    double hz = loopFriendlyHz(approx, n);
    double cycles = hz * double(n) / kSampleRate;
    EXPECT_NEAR(cycles, std::round(cycles), 1e-9) << approx;
    // In a 2 s loop whole cycles fall on multiples of 0.5 Hz, so the nearest is at most 0.25 Hz
    // away: 441.3 Hz makes 882.6 cycles, rounded to 883, which is 441.5 Hz.
    EXPECT_LE(std::abs(hz - approx), 0.5 / 2.0 + 1e-9) << approx;
    EXPECT_LT(seamRatio(additive(2.0, hz, {{1.0, 1.0}})), 1.5) << approx;
  }
}

TEST(Loop, WobbleRepeatsExactlyAndStaysInRange) {
  Rng rng(3);
  std::size_t n = 5000;
  Signal w = periodicWobble(n, rng, 2, 9);
  EXPECT_NEAR(peak(w), 1.0, 1e-12);
  EXPECT_LT(seamRatio(w), 1.5);
}

TEST(Biquad, BandpassPassesItsCentreAndRejectsFarAway) {
  auto gainAt = [](double centre, double probe) {
    Biquad band = Biquad::bandpass(centre, 2.0);
    Signal tone = additive(0.5, probe, {{1.0, 1.0}});
    filterInPlace(tone, band);
    // Only the second half is measured, after the filter has settled. The RMS of a sine times the
    // square root of 2 is its peak, which for a tone of amplitude 1 is the gain.
    return testing::rms(tone, tone.size() / 2, tone.size() / 2) * std::sqrt(2.0);
  };
  for (double centre : {300.0, 1000.0, 4000.0}) {
    EXPECT_NEAR(gainAt(centre, centre), 1.0, 0.03) << centre;
    EXPECT_LT(gainAt(centre, centre * 4.0), 0.2) << centre;
    EXPECT_LT(gainAt(centre, centre / 4.0), 0.2) << centre;
  }
}

TEST(Pitch, ScientificNamesMapToMidiNumbers) {
  struct Case {
    const char* name;
    double midi;
  };
  // A4 = 69 and middle C = 60 by the MIDI tuning convention.
  const Case cases[] = {{"A4", 69}, {"C4", 60}, {"C#4", 61}, {"Db4", 61}, {"B3", 59},
                        {"Cb4", 59}, {"E2", 40}, {"G9", 127}, {"C-1", 0}};
  for (const Case& c : cases) EXPECT_EQ(parsePitch(c.name), c.midi) << c.name;
  EXPECT_NEAR(midiToHz(parsePitch("A4")), 440.0, 1e-9);
  EXPECT_NEAR(midiToHz(parsePitch("A5")), 880.0, 1e-9);
  for (const char* bad : {"H4", "C", "C#", "4", "Cx4", "C4x", ""}) EXPECT_THROW(parsePitch(bad), std::invalid_argument) << bad;
}

TEST(Notes, LineLaysNotesEndToEndAndReportsItsEnd) {
  double end = 0.0;
  // Starting at beat 4, C4 lasts to 5, the rest to 5.5, E4 to 6 and G4 to 8. The rest moves time
  // on but gives no note, and the bar line does neither.
  std::vector<Note> notes = parseLine("C4:1 -:0.5 E4:0.5 | G4:2", 4.0, &end);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].beat, 4.0);
  EXPECT_EQ(notes[1].beat, 5.5);
  EXPECT_EQ(notes[1].midi, 64.0);
  EXPECT_EQ(notes[2].beat, 6.0);
  EXPECT_EQ(notes[2].beats, 2.0);
  EXPECT_EQ(end, 8.0);
  for (const char* bad : {"C4", "C4:0", "C4:-1", "C4:x", "Q4:1"}) EXPECT_THROW(parseLine(bad), std::invalid_argument) << bad;
}

// A tail cut off at the loop end under busy high content: the plain step can hide in the
// bustle, so the seam measure has to look at curvature too.
TEST(SeamMeasure, CatchesATailCutAtTheLoopEnd) {
  std::size_t n = samplesFor(1.0);
  Signal busy = additive(1.0, loopFriendlyHz(600.0, n), {{1.0, 0.5}});
  // 217.5 Hz is a quarter cycle past a zero crossing at the cut, so the tail ends on a crest.
  Signal tail = additive(0.6, 217.5, {{1.0, 0.4, 0.3}});
  fadeIn(tail, 0.002);

  Signal wrapped = busy, cut = busy;
  // The tail lasts 0.6 s and starts 0.3 s before the end, so its second half wraps to the start.
  // The loop below adds only the first half, which leaves the cut.
  mixWrapped(wrapped, tail, n - samplesFor(0.3));
  for (std::size_t i = 0; i < samplesFor(0.3); ++i) cut[n - samplesFor(0.3) + i] += tail[i];

  EXPECT_LT(testing::seamOf(wrapped).step, 4.0);
  EXPECT_LT(testing::seamOf(wrapped).curvature, 4.0);
  testing::Seam seam = testing::seamOf(cut);
  EXPECT_LT(seam.step, 4.0) << "fixture: the plain step alone should miss this cut";
  EXPECT_GT(seam.curvature, 4.0);
}

// A note on the last beat rings past the loop end; its tail must come back round at the start.
TEST(RenderSong, TailOfTheLastNoteWrapsIntoTheStart) {
  Instrument voice = [](double hz, double, double velocity) { return marimba(hz, velocity); };
  // Four beats at 120 per minute make a 2 s loop, and beat 3.5 falls at 1.75 s, so the note has
  // 0.25 s before the wrap.
  Song song{120.0, 4, {{{{3.5, 0.5, 72.0}}, voice, 1.0, 0.0}}};
  Sound loop = renderSong(song);
  ASSERT_EQ(loop.channels, 2);
  ASSERT_EQ(loop.frames(), samplesFor(2.0));

  Signal note = marimba(midiToHz(72.0), 1.0);
  ASSERT_LT(note.size(), samplesFor(2.0)) << "fixture note must not overlap itself";
  ASSERT_GT(note.size(), samplesFor(0.25)) << "fixture note must outlast the loop end";
  Signal left = channelOf(loop, 0);
  std::size_t at = samplesFor(1.75);
  // Walks the lone note round the loop from its start; past the end, the index comes back to 0.
  for (std::size_t i = 0; i < note.size(); ++i) ASSERT_NEAR(left[(at + i) % left.size()], note[i], 1e-9) << i;
  testing::Seam seam = testing::seamOf(left);
  EXPECT_LT(seam.step, 4.0);
  EXPECT_LT(seam.curvature, 4.0);
}

TEST(RenderSong, RejectsNotesOutsideTheLoop) {
  Instrument voice = [](double hz, double, double velocity) { return marimba(hz, velocity); };
  // Beat 4 is already the end of a four-beat loop, so a start there is the first one out of range.
  Song song{120.0, 4, {{{{4.0, 1.0, 60.0}}, voice, 1.0, 0.0}}};
  EXPECT_THROW(renderSong(song), std::invalid_argument);
}

}  // namespace
}  // namespace soundgen
