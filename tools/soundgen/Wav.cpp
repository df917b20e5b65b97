/*
 * Encodes a sound as a complete WAV image in memory and then writes it out in one call. encodeWav
 * rejects unsupported channel counts and oversized data before it builds anything, and writeWav
 * encodes before it opens the file, so a rejected sound leaves an existing file untouched.
 */
#include "soundgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace soundgen {

namespace {

// Appends values low byte first by shifting, so the result does not depend on the host's byte
// order. It holds a reference, so the vector must outlive it.
class LittleEndian {
 public:
  explicit LittleEndian(std::vector<std::uint8_t>& out) : out_(out) {}
  void tag(std::string_view fourcc) { out_.insert(out_.end(), fourcc.begin(), fourcc.end()); }
  void u16(std::uint16_t v) {
    out_.push_back(std::uint8_t(v & 0xff));
    out_.push_back(std::uint8_t(v >> 8));
  }
  void u32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out_.push_back(std::uint8_t((v >> shift) & 0xff));
  }

 private:
  std::vector<std::uint8_t>& out_;
};

}  // namespace

// Scaling by 32767 on both sides keeps the range symmetric: -1.0 gives -32767, and -32768 is not
// produced.
std::int16_t toPcm16(double x) {
  double clamped = std::clamp(x, -1.0, 1.0);
  return std::int16_t(std::lround(clamped * 32767.0));
}

std::vector<std::uint8_t> encodeWav(const Sound& sound) {
  constexpr std::uint16_t kBytesPerSample = 2;
  if (sound.channels < 1 || sound.channels > 2) throw std::invalid_argument("WAV output supports 1 or 2 channels");
  auto channels = std::uint16_t(sound.channels);
  std::uint64_t dataBytes = std::uint64_t(sound.frames()) * channels * kBytesPerSample;
  // The RIFF size field counts everything after its own first 8 bytes, so 36 header bytes plus the
  // data must fit in 32 bits.
  if (dataBytes > 0xffffffffULL - 36) throw std::length_error("sound too long for a RIFF file");

  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  LittleEndian w(out);
  w.tag("RIFF");
  w.u32(std::uint32_t(36 + dataBytes));
  w.tag("WAVE");
  w.tag("fmt ");
  w.u32(16);
  w.u16(1);  // PCM
  w.u16(channels);
  w.u32(kSampleRate);
  // Bytes per second: stereo gives 22050 * 2 * 2 = 88200.
  w.u32(kSampleRate * channels * kBytesPerSample);
  w.u16(std::uint16_t(channels * kBytesPerSample));
  w.u16(16);
  w.tag("data");
  w.u32(std::uint32_t(dataBytes));
  // Counts whole frames, matching dataBytes, so a leftover sample in a stereo sound is not
  // written.
  std::size_t values = sound.frames() * channels;
  // The cast keeps the two's complement bits, so -1 is stored as 0xffff.
  for (std::size_t i = 0; i < values; ++i) w.u16(std::uint16_t(toPcm16(sound.samples[i])));
  return out;
}

void writeWav(const std::filesystem::path& path, const Sound& sound) {
  std::vector<std::uint8_t> bytes = encodeWav(sound);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot open " + path.string() + " for writing");
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace soundgen
