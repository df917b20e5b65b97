/*
 * Generates every sound once into a scratch folder and checks the resulting WAV files as a set.
 * The suite setup writes and parses the files, and the tests read the shared map that it fills, so
 * they depend on no order among themselves. The class names are listed here by kind, apart from
 * the generator's own catalogue, so a sound added or dropped on one side alone fails the exact-set
 * test. The other tests measure length, peak level, silent ends, loop seams, likeness between
 * sounds and repeatable output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "WavProbe.h"
#include "soundgen/Catalog.h"
#include "soundgen/Generate.h"
#include "soundgen/Wav.h"

namespace soundgen {
namespace {

using testing::ParsedWav;
using testing::parseWav;
using testing::rms;

// The classes the game plays, by kind.
const std::set<std::string> kMusic = {"bg1", "bg2"};
const std::set<std::string> kLoops = {"teapour", "timer1", "dryer", "shower1", "shower"};
const std::set<std::string> kOneShots = {
    "dream1", "photo", "soap",   "correct", "cut",   "mix",     "mixer", "wrong",    "magicsud", "gift",
    "spray1", "drop",  "panel2", "winner",  "bubble", "btn",    "levelup", "panel",  "finalsnd", "dsound",
    "iconsud1", "introsud", "effect2", "giggle", "giggle2", "squeak", "squeak2", "boing", "chime", "pop", "hint"};
// Noise beds whose level should carry straight across the loop point.
const std::set<std::string> kSteadyBeds = {"teapour", "dryer", "shower1", "shower"};

// -1 dBFS as a fraction of full scale: 10^(-0.05) is about 0.891, so the largest sample magnitude
// that passes is 29204 of 32768.
const double kMinus1Dbfs = std::pow(10.0, -1.0 / 20.0);

// A file that cannot be opened gives an empty vector, which parseWav then rejects for its missing
// signature.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the generator once into a scratch folder and reads every file back.
class GeneratedSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = new std::filesystem::path(std::filesystem::path(::testing::TempDir()) /
                                     ("soundgen-" + std::to_string(::getpid())));
    // A file left by an earlier process with the same id would show up as an unexpected class.
    std::filesystem::remove_all(*dir_);
    writeAllSounds(*dir_);
    files_ = new std::map<std::string, ParsedWav>;
    for (const auto& entry : std::filesystem::directory_iterator(*dir_)) {
      ParsedWav wav;
      std::string why;
      // parseWav may have filled in the channel count before it failed, so it is reset: zero
      // channels marks an unreadable file for the tests.
      if (!parseWav(readFile(entry.path()), wav, why)) wav.channels = 0;
      (*files_)[entry.path().filename().string()] = std::move(wav);
    }
  }

  static void TearDownTestSuite() {
    std::filesystem::remove_all(*dir_);
    delete dir_;
    delete files_;
  }

  static std::set<std::string> allClasses() {
    std::set<std::string> all = kMusic;
    all.insert(kLoops.begin(), kLoops.end());
    all.insert(kOneShots.begin(), kOneShots.end());
    return all;
  }

  // A missing file makes at() throw, which fails the calling test instead of measuring an empty
  // sound.
  static const ParsedWav& file(const std::string& name) { return files_->at(name + ".wav"); }

  // Static, because the suite setup runs before any fixture object exists and every test gets a
  // fresh object.
  static std::filesystem::path* dir_;
  static std::map<std::string, ParsedWav>* files_;
};

std::filesystem::path* GeneratedSounds::dir_ = nullptr;
std::map<std::string, ParsedWav>* GeneratedSounds::files_ = nullptr;

TEST_F(GeneratedSounds, WritesExactlyOneValidFilePerClass) {
  std::set<std::string> expected;
  for (const std::string& name : allClasses()) expected.insert(name + ".wav");
  std::set<std::string> written;
  for (const auto& [name, wav] : *files_) written.insert(name);
  EXPECT_EQ(written, expected);
  for (const auto& [name, wav] : *files_) {
    EXPECT_GT(wav.channels, 0) << name << " is not a readable 16-bit PCM WAVE";
    EXPECT_EQ(wav.sampleRate, std::uint32_t(kSampleRate)) << name;
  }
}

TEST_F(GeneratedSounds, LengthsSuitTheirUse) {
  struct Range {
    const std::set<std::string>* names;
    double min, max;
  };
  // Limits are in seconds and inclusive at both ends.
  for (const Range& r : {Range{&kOneShots, 0.1, 2.0}, Range{&kLoops, 1.0, 3.0}, Range{&kMusic, 16.0, 30.0}}) {
    for (const std::string& name : *r.names) {
      double seconds = file(name).seconds();
      EXPECT_GE(seconds, r.min) << name;
      EXPECT_LE(seconds, r.max) << name;
    }
  }
}

TEST_F(GeneratedSounds, PeaksStayBelowMinusOneDbfsButAreClearlyAudible) {
  for (const std::string& name : allClasses()) {
    int loudest = 0;
    // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t v : file(name).samples) loudest = std::max(loudest, std::abs(int(v)));
    double level = loudest / 32768.0;
    EXPECT_LT(level, kMinus1Dbfs) << name;
    EXPECT_GT(level, 0.1) << name << " is nearly silent";
  }
}

TEST_F(GeneratedSounds, OneShotsStartAndEndOnSilence) {
  for (const std::string& name : kOneShots) {
    std::vector<double> x = file(name).channel(0);
    // front() and back() need at least one sample, so an empty channel ends the test here.
    ASSERT_FALSE(x.empty()) << name;
    EXPECT_LT(std::abs(x.front()), 0.01) << name;
    EXPECT_LT(std::abs(x.back()), 0.01) << name;
  }
}

TEST_F(GeneratedSounds, LoopsRunOnFromTheirLastSampleIntoTheFirst) {
  std::set<std::string> looping = kLoops;
  looping.insert(kMusic.begin(), kMusic.end());
  for (const std::string& name : looping) {
    const ParsedWav& wav = file(name);
    for (int c = 0; c < wav.channels; ++c) {
      // Measured per channel, as a click may sit in one side only. A score of 1 means the seam
      // moves like the rest of the signal; 4 leaves room for busy material.
      testing::Seam seam = testing::seamOf(wav.channel(c));
      EXPECT_LT(seam.step, 4.0) << name << " channel " << c;
      EXPECT_LT(seam.curvature, 4.0) << name << " channel " << c;
    }
  }
}

TEST_F(GeneratedSounds, NoiseBedsKeepTheirLevelAcrossTheLoopPoint) {
  std::size_t window = samplesFor(0.05);
  for (const std::string& name : kSteadyBeds) {
    std::vector<double> x = file(name).channel(0);
    // Compares the first and last 50 ms. The subtraction relies on the sound being longer than the
    // window.
    double head = rms(x, 0, window), tail = rms(x, x.size() - window, window);
    EXPECT_GT(head / tail, 0.5) << name;
    EXPECT_LT(head / tail, 2.0) << name;
  }
}

// Uses normalised correlation over the shorter length, so volume does not count: if y is x
// doubled, the result is 2 / sqrt(1 * 4) = 1. The absolute value also catches an inverted copy.
TEST_F(GeneratedSounds, NoTwoClassesSoundAlike) {
  std::vector<std::pair<std::string, std::vector<double>>> sounds;
  for (const std::string& name : allClasses()) sounds.emplace_back(name, file(name).channel(0));
  for (std::size_t a = 0; a < sounds.size(); ++a) {
    for (std::size_t b = a + 1; b < sounds.size(); ++b) {
      const auto& x = sounds[a].second;
      const auto& y = sounds[b].second;
      std::size_t n = std::min(x.size(), y.size());
      double xy = 0.0, xx = 0.0, yy = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        xy += x[i] * y[i];
        xx += x[i] * x[i];
        yy += y[i] * y[i];
      }
      // A silent stretch has no energy to divide by and counts as unlike everything.
      double correlation = xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
      EXPECT_LT(std::abs(correlation), 0.9) << sounds[a].first << " vs " << sounds[b].first;
    }
  }
}

TEST_F(GeneratedSounds, SameBuildMakesTheSameBytes) {
  for (const Recipe& recipe : catalog()) {
    std::vector<std::uint8_t> again = encodeWav(finishedSound(recipe));
    // Compares the raw bytes, header included. EXPECT_TRUE keeps a mismatch from printing both
    // files in full.
    EXPECT_TRUE(again == readFile(*dir_ / (std::string(recipe.name) + ".wav"))) << recipe.name;
  }
}

}  // namespace
}  // namespace soundgen
