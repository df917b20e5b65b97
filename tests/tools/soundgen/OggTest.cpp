#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <string>

#include "soundgen/Catalog.h"
#include "soundgen/Generate.h"
#include "soundgen/Ogg.h"

namespace soundgen {
namespace {

// The decoded frames of an Ogg Vorbis file held in memory; empty when it does not decode.
struct Decoded {
  int channels = 0;
  long rate = 0;
  std::vector<float> samples;  // interleaved
};

struct Memory {
  const std::vector<std::uint8_t>* bytes;
  size_t pos = 0;
};

size_t readMemory(void* into, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  const size_t n = std::min(size * count, m->bytes->size() - m->pos);
  std::memcpy(into, m->bytes->data() + m->pos, n);
  m->pos += n;
  return size ? n / size : 0;
}

Decoded decode(const std::vector<std::uint8_t>& bytes) {
  Decoded d;
  Memory m{&bytes};
  OggVorbis_File file;
  const ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&m, &file, nullptr, 0, callbacks) != 0) return d;
  d.channels = ov_info(&file, -1)->channels;
  d.rate = ov_info(&file, -1)->rate;
  while (true) {
    float** pcm = nullptr;
    int section = 0;
    const long frames = ov_read_float(&file, &pcm, 4096, &section);
    if (frames <= 0) break;
    for (long f = 0; f < frames; ++f)
      for (int c = 0; c < d.channels; ++c) d.samples.push_back(pcm[c][f]);
  }
  ov_clear(&file);
  return d;
}

// The loudness of each 1024-frame window, in dB; quieter windows than -50 dBFS count as -50.
std::vector<double> envelope(const std::vector<double>& samples, int channels) {
  std::vector<double> out;
  const size_t window = 1024 * size_t(channels);
  for (size_t at = 0; at + window <= samples.size(); at += window) {
    double sum = 0;
    for (size_t i = at; i < at + window; ++i) sum += samples[i] * samples[i];
    out.push_back(std::max(-50.0, 10 * std::log10(sum / double(window) + 1e-12)));
  }
  return out;
}

// Every sound of the game through the encoder at the shipped quality: it decodes to the same
// channels, rate and length; its loudness follows the original's within 1.5 dB in every window
// (waveforms are no measure for the noise of the showers and sprays, which Vorbis rebuilds
// rather than keeps); the tonal catalogue as a whole stays 20 dB clear of its error; and it is
// about a tenth of the WAV's size.
TEST(OggVorbis, EverySoundDecodesCloseToItsOriginalAtATenthOfTheSize) {
  double signal = 0, error = 0;
  size_t oggBytes = 0, wavBytes = 0;
  for (const Recipe& recipe : catalog()) {
    const Sound sound = finishedSound(recipe);
    const std::vector<std::uint8_t> ogg = encodeOgg(sound, recipe.name, kOggQuality);
    const Decoded d = decode(ogg);
    ASSERT_EQ(d.channels, sound.channels) << recipe.name;
    EXPECT_EQ(d.rate, kSampleRate) << recipe.name;
    ASSERT_EQ(d.samples.size(), sound.samples.size()) << recipe.name;
    const std::vector<double> decoded(d.samples.begin(), d.samples.end());
    const std::vector<double> want = envelope(sound.samples, sound.channels), got = envelope(decoded, d.channels);
    double worst = 0;
    for (size_t w = 0; w < want.size(); ++w) worst = std::max(worst, std::abs(want[w] - got[w]));
    EXPECT_LT(worst, 1.5) << recipe.name << ": loudness off by " << worst << " dB in a window";
    for (size_t i = 0; i < d.samples.size(); ++i) {
      signal += sound.samples[i] * sound.samples[i];
      error += (decoded[i] - sound.samples[i]) * (decoded[i] - sound.samples[i]);
    }
    oggBytes += ogg.size();
    wavBytes += 44 + sound.samples.size() * 2;
  }
  EXPECT_GT(10 * std::log10(signal / error), 20.0);
  EXPECT_LT(oggBytes * 6, wavBytes) << oggBytes << " bytes of Ogg for " << wavBytes << " of WAV";
}

// Builds are reproducible: the same sound gives the same bytes, and only the name's serial
// number tells two encodings of one sound apart.
TEST(OggVorbis, TheSameSoundGivesTheSameBytes) {
  const Sound sound = finishedSound(catalog().front());
  EXPECT_EQ(encodeOgg(sound, "a", kOggQuality), encodeOgg(sound, "a", kOggQuality));
  EXPECT_NE(encodeOgg(sound, "a", kOggQuality), encodeOgg(sound, "b", kOggQuality));
  Sound three{3, std::vector<double>(300)};
  EXPECT_THROW(encodeOgg(three, "x", kOggQuality), std::invalid_argument);
}

}  // namespace
}  // namespace soundgen
