/*
 * Encodes sounds held in memory and decodes the bytes again with parseWav, so the writer is judged
 * by what a separate reader recovers. The parameterised test compares header fields and samples
 * over several shapes. The remaining tests cover channel order, saturation in toPcm16, the bytes
 * on disk and refused input.
 */
#include "soundgen/Wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "WavProbe.h"
#include "soundgen/Oscillator.h"

namespace soundgen {
namespace {

using testing::ParsedWav;
using testing::parseWav;

// The value follows the flat index, so the channels of a frame differ. The 0.9 peak stays below
// full scale, so nothing saturates.
Sound sineSound(int channels, std::size_t frames) {
  Sound s{channels, std::vector<double>(frames * std::size_t(channels))};
  for (std::size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = 0.9 * std::sin(0.0123 * double(i * 7 + 3));
  return s;
}

struct HeaderCase {
  int channels;
  std::size_t frames;
};

class WavHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeader, ReaderRecoversFormatLengthAndSamples) {
  auto [channels, frames] = GetParam();
  Sound sound = sineSound(channels, frames);
  std::vector<std::uint8_t> bytes = encodeWav(sound);

  ParsedWav wav;
  std::string why;
  ASSERT_TRUE(parseWav(bytes, wav, why)) << why;
  EXPECT_EQ(wav.sampleRate, std::uint32_t(kSampleRate));
  EXPECT_EQ(wav.channels, channels);
  EXPECT_EQ(wav.byteRate, std::uint32_t(kSampleRate * channels * 2));
  EXPECT_EQ(wav.blockAlign, channels * 2);
  EXPECT_EQ(wav.dataBytes, frames * std::size_t(channels) * 2);
  EXPECT_EQ(wav.frames(), frames);
  ASSERT_EQ(wav.samples.size(), sound.samples.size());
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    // The tolerance is half a PCM step, which demands rounding to nearest; truncation could miss
    // by almost a whole step. The 1e-12 absorbs floating-point error.
    ASSERT_NEAR(wav.samples[i] / 32767.0, sound.samples[i], 0.5 / 32767.0 + 1e-12) << "sample " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WavHeader,
                         ::testing::Values(HeaderCase{1, 0}, HeaderCase{1, 1}, HeaderCase{1, 1001}, HeaderCase{2, 3},
                                           HeaderCase{2, 22050}),
                         [](const auto& info) {
                           return std::to_string(info.param.channels) + "ch_" + std::to_string(info.param.frames) + "frames";
                         });

TEST(Wav, StereoFramesAreInterleavedLeftFirst) {
  Signal left(50), right(50);
  for (std::size_t i = 0; i < 50; ++i) {
    left[i] = double(i) / 100.0;
    right[i] = -double(i) / 100.0;
  }
  ParsedWav wav;
  std::string why;
  ASSERT_TRUE(parseWav(encodeWav(stereoSound(left, right)), wav, why)) << why;
  std::vector<double> l = wav.channel(0), r = wav.channel(1);
  // Neighbours differ by 0.01, about 328 PCM steps, so the order survives rounding. Swapped
  // channels would fail both checks.
  for (std::size_t i = 1; i < 50; ++i) {
    EXPECT_GT(l[i], l[i - 1]);
    EXPECT_LT(r[i], r[i - 1]);
  }
}

TEST(Wav, OverdrivenSamplesSaturateWithoutWrapping) {
  constexpr auto kMax = std::numeric_limits<std::int16_t>::max();
  EXPECT_EQ(toPcm16(1.0), kMax);
  // 1.7 * 32767 is about 55704, which would wrap to -9832 in 16 bits. The negative limit is
  // -32767, keeping the scale symmetric.
  EXPECT_EQ(toPcm16(1.7), kMax);
  EXPECT_EQ(toPcm16(-1.0), -kMax);
  EXPECT_EQ(toPcm16(-3.0), -kMax);
  EXPECT_EQ(toPcm16(0.0), 0);
}

TEST(Wav, WrittenFileHoldsTheEncodedBytes) {
  Sound sound = sineSound(1, 777);
  auto path = std::filesystem::path(::testing::TempDir()) / "soundgen_wav_roundtrip.wav";
  writeWav(path, sound);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> onDisk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(onDisk, encodeWav(sound));
  std::filesystem::remove(path);
}

TEST(Wav, RejectsWhatItCannotWrite) {
  EXPECT_THROW(writeWav(std::filesystem::path(::testing::TempDir()) / "no-such-dir" / "x.wav", sineSound(1, 10)),
               std::runtime_error);
  // Nine samples make three whole frames, so the channel count is the reason for refusal here.
  EXPECT_THROW(encodeWav(Sound{3, std::vector<double>(9)}), std::invalid_argument);
}

}  // namespace
}  // namespace soundgen
