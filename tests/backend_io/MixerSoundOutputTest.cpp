/*
 * Drives MixerSoundOutput through play, stop, volume and device failure, using sound files
 * generated for each test. The fixture selects a silent SDL driver and fills a scratch directory
 * before the test body builds its own output over that directory. play hands back an id, and the
 * tests pass it to isPlaying, appliedVolume, setVolume and stop, with 0 standing for a sound that
 * did not start. Failures are observed through a TraceCapture, which has to exist before the play
 * call whose lines it should collect.
 */
#include "backend/audio/MixerSoundOutput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "runtime/Trace.h"
#include "soundgen/Generate.h"
#include "soundgen/Ogg.h"

namespace fs = std::filesystem;
using backend::MixerSoundOutput;
using backend::mixerVolume;

namespace {

// 16-bit mono PCM: a quiet sine, so a test run on a real device is not a shock.
void writeWav(const fs::path& path, double seconds) {
  const uint32_t rate = 22050;
  const auto samples = static_cast<uint32_t>(seconds * rate);
  // Two bytes per mono sample, with the fraction of a sample dropped above: 0.05 s gives 1102
  // samples and 2204 data bytes.
  const uint32_t dataBytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  // Integers go out in the host's byte order, which matches the little-endian WAV format on a
  // little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size excludes its own 8-byte preamble: 44 header bytes less 8 leaves 36, plus the
  // data.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(2000 * std::sin(i * 2 * M_PI * 440 / rate))));
}

template <class Pred>
bool waitFor(Pred pred, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // zero limit. A failing wait can overrun the limit by about one 5 ms sleep.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(MixerVolume, ScalesChannelByGlobalAndClamps) {
  struct Case {
    double channel, global;
    int expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The result is the product on a 0 to 128 scale, rounded to nearest: 0.2 x 1 gives 25.6, so 26,
  // and 0.2 x 0.2 gives 5.12, so 5. Products outside the range are clamped, and a NaN on either
  // side counts as silence.
  const Case cases[] = {
      {1, 1, 128}, {0.5, 1, 64}, {1, 0.5, 64},   {0.2, 1, 26},  {0.2, 0.2, 5},  // music under a 0.2 global
      {1, 0, 0},   {0, 1, 0},    {1.5, 1, 128},  {1, 7, 128},   {-0.5, 1, 0},   {nan, 1, 0}, {1, nan, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mixerVolume(c.channel, c.global), c.expected) << c.channel << " x " << c.global;
}

class MixerSoundOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any output exists, since SDL reads the variable when audio is initialised. The
    // overwrite flag also replaces a driver name left behind by an earlier test in the same
    // process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char tmpl[] = "/tmp/sudsy-mixer-XXXXXX";
    // mkdtemp writes the chosen name into the array itself, so the template cannot be a string
    // literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    dir_ = root_ / "sounds";
    fs::create_directory(dir_);
    writeWav(dir_ / "long.wav", 10);
    writeWav(dir_ / "blip.wav", 0.05);
    const char junk[] = "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0garbage, not a format block";
    // The explicit length keeps the zero bytes inside the header, where a C-string write would
    // stop, and leaves off only the terminator.
    std::ofstream(dir_ / "corrupt.wav", std::ios::binary).write(junk, sizeof junk - 1);
    // A valid WAV one level above the sound directory, so a refused "../outside" cannot be put
    // down to a missing or damaged file.
    writeWav(root_ / "outside.wav", 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  fs::path dir_;
};

// The game ships Ogg Vorbis: a sound class plays from NAME.ogg, which wins over a NAME.wav, and
// a damaged Ogg stays silent with a trace.
TEST_F(MixerSoundOutputTest, PlaysOggVorbisBeforeWav) {
  soundgen::Sound tone{1, {}};
  for (int i = 0; i < soundgen::kSampleRate * 2; ++i) tone.samples.push_back(0.3 * std::sin(i * 0.06));
  soundgen::writeOgg(dir_ / "tone.ogg", tone, "tone", soundgen::kOggQuality);
  std::ofstream(dir_ / "tone.wav", std::ios::binary) << "not a WAV: must not be read";
  std::ofstream(dir_ / "broken.ogg", std::ios::binary) << "OggS and nothing more";
  rt::TraceCapture capture;
  MixerSoundOutput out(dir_.string());
  auto tonePlay = out.play("tone", 1, 1.0);
  EXPECT_NE(tonePlay, 0u);
  EXPECT_TRUE(out.isPlaying(tonePlay));
  EXPECT_EQ(out.play("broken", 1, 1.0), 0u);
  bool traced = false;
  for (const auto& l : capture.lines()) {
    traced = traced || l.find("broken.ogg") != std::string::npos;
    // Had the bogus tone.wav been tried and reported, its name would show up here.
    EXPECT_EQ(l.find("tone"), std::string::npos) << l;
  }
  EXPECT_TRUE(traced);
}

TEST_F(MixerSoundOutputTest, PlaybacksHaveTheirOwnChannelsAndVolumes) {
  MixerSoundOutput out(dir_.string());
  auto a = out.play("long", 1, 0.5);
  auto b = out.play("long", 1, 1.0);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(out.isPlaying(a));
  EXPECT_TRUE(out.isPlaying(b));
  EXPECT_EQ(out.appliedVolume(a), 64);
  EXPECT_EQ(out.appliedVolume(b), 128);

  // A new volume replaces the old one instead of multiplying it: 0.25 x 128 is 32, whereas scaling
  // the earlier 0.5 would give 16.
  out.setVolume(a, 0.25);
  EXPECT_EQ(out.appliedVolume(a), 32);
  EXPECT_EQ(out.appliedVolume(b), 128);

  out.stop(a);
  EXPECT_FALSE(out.isPlaying(a));
  EXPECT_TRUE(out.isPlaying(b));
  out.stopAll();
  EXPECT_FALSE(out.isPlaying(b));
}

TEST_F(MixerSoundOutputTest, GlobalVolumeScalesPlayingAndLaterPlaybacks) {
  MixerSoundOutput out(dir_.string());
  auto music = out.play("long", 1000, 0.2);
  auto effect = out.play("long", 1, 1.0);
  out.setGlobalVolume(0.2);
  EXPECT_DOUBLE_EQ(out.globalVolume(), 0.2);
  EXPECT_EQ(out.appliedVolume(music), 5);
  EXPECT_EQ(out.appliedVolume(effect), 26);

  // A playback started after the global change is scaled as well: 0.5 x 0.2 x 128 is 12.8, so 13.
  auto later = out.play("long", 1, 0.5);
  EXPECT_EQ(out.appliedVolume(later), 13);
  out.setVolume(effect, 0.5);
  EXPECT_EQ(out.appliedVolume(effect), 13);

  out.setGlobalVolume(0);
  EXPECT_EQ(out.appliedVolume(music), 0);
  EXPECT_TRUE(out.isPlaying(music)) << "muting must not stop playbacks";
  // The channel volumes must survive muting, as they could not be recovered from an applied 0. The
  // effect returns at 64 because its 0.5 was set while the global volume was still 0.2.
  out.setGlobalVolume(1);
  EXPECT_EQ(out.appliedVolume(music), 26);
  EXPECT_EQ(out.appliedVolume(effect), 64);
}

TEST_F(MixerSoundOutputTest, LoopsCountPlaysAndOneShotsEndByThemselves) {
  MixerSoundOutput out(dir_.string());
  auto once = out.play("blip", 1);
  auto looped = out.play("blip", 1000);
  ASSERT_NE(once, 0u);
  EXPECT_TRUE(waitFor([&] { return !out.isPlaying(once); }, std::chrono::seconds(3)));
  // 1000 plays of 50 ms are far from over.
  EXPECT_TRUE(out.isPlaying(looped));
}

TEST_F(MixerSoundOutputTest, MoreChannelsAreAddedWhenAllAreBusy) {
  MixerSoundOutput out(dir_.string());
  std::vector<rt::ChannelId> ids;
  // The clip lasts 10 s, so the early playbacks are still running when the last one starts and no
  // channel comes free.
  for (int i = 0; i < 40; ++i) ids.push_back(out.play("long"));
  EXPECT_GE(out.mixerChannels(), 40);
  for (auto id : ids) EXPECT_TRUE(out.isPlaying(id)) << id;
  // std::unique compares neighbours only, so the ids are sorted first to bring any duplicates
  // together.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

TEST_F(MixerSoundOutputTest, FinishedPlaybackCannotReachItsChannelsNextPlayback) {
  MixerSoundOutput out(dir_.string());
  auto old = out.play("blip");
  ASSERT_TRUE(waitFor([&] { return !out.isPlaying(old); }, std::chrono::seconds(3)));
  // The lowest free mixer channel is reused, so this one takes over the finished one's channel.
  auto next = out.play("long", 1, 0.5);
  // The old id must be recognised as finished even though its channel is busy again. If these
  // calls went by channel alone, the new playback would be stopped or drop from 64 to 0.
  out.stop(old);
  out.setVolume(old, 0);
  EXPECT_FALSE(out.isPlaying(old));
  EXPECT_EQ(out.appliedVolume(old), -1);
  EXPECT_TRUE(out.isPlaying(next));
  EXPECT_EQ(out.appliedVolume(next), 64);
}

TEST_F(MixerSoundOutputTest, UnplayableAssetIsTracedOnceThenSilent) {
  for (const char* name : {"missing", "corrupt", "../outside"}) {
    MixerSoundOutput out(dir_.string());
    rt::TraceCapture trace;
    EXPECT_EQ(out.play(name), 0u) << name;
    EXPECT_EQ(out.play(name, 1000), 0u) << name;
    // Two plays of the same name leave one line. The assertion also guards the index below.
    ASSERT_EQ(trace.lines().size(), 1u) << name;
    EXPECT_NE(trace.lines()[0].find(name), std::string::npos) << trace.lines()[0];
    // The game goes on: other sounds still play.
    EXPECT_TRUE(out.isPlaying(out.play("long"))) << name;
  }
}

TEST_F(MixerSoundOutputTest, FailingDeviceIsTracedOnceWithTheSoundThenSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  MixerSoundOutput out(dir_.string());
  rt::TraceCapture trace;
  EXPECT_EQ(out.play("long"), 0u);
  EXPECT_EQ(out.play("blip"), 0u);
  // With no device open, the remaining calls must still return normally, and id 1 was never handed
  // out by play.
  out.setGlobalVolume(0.5);
  out.stopAll();
  out.stop(1);
  EXPECT_FALSE(out.isPlaying(1));
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_NE(trace.lines()[0].find("\"long\""), std::string::npos) << trace.lines()[0];
}

// Without a device the sound libraries write their own error lines; the terminal gets none of
// them, only the game's one trace line.
TEST_F(MixerSoundOutputTest, AMissingDeviceLeavesTheTerminalQuiet) {
  struct Case {
    const char* driver;
    const char* device;
  };
  const Case cases[] = {{"alsa", "no-such-pcm-device"}, {"no-such-driver", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (*c.device) setenv("AUDIODEV", c.device, 1);
    else unsetenv("AUDIODEV");
    const fs::path captured = root_ / "stderr.txt";
    // Text already buffered belongs to the terminal, so it is flushed before descriptor 2 is
    // redirected. The redirection works on the descriptor because C libraries write there without
    // passing through C++ streams.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    {
      // The inner scope destroys the output while stderr still points at the file, so noise made
      // during shutdown is caught too.
      MixerSoundOutput out(dir_.string());
      rt::TraceCapture trace;
      out.play("long");
      EXPECT_EQ(trace.lines().size(), 1u);
    }
    // Flushed before the restore, or buffered library output would reach the terminal and be
    // missing from the check.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::ifstream in(captured);
    const std::string noise((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(noise, "");
  }
  unsetenv("AUDIODEV");
}

}  // namespace
