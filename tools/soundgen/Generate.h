#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

struct WrittenSound {
  std::string name;
  std::filesystem::path path;
  int channels;
  double seconds;
  double peakDb;
  std::uintmax_t bytes;
};

enum class SoundFormat { Wav, Ogg };

// Ogg Vorbis quality of the shipped sounds: a tenth of the WAV's size with no loss to hear in
// these bright synthetic sounds (README: Sounds).
inline constexpr float kOggQuality = 0.4f;

// Writes <dir>/<class>.wav (or .ogg) for every recipe, creating dir as needed.
std::vector<WrittenSound> writeAllSounds(const std::filesystem::path& dir, SoundFormat format = SoundFormat::Wav);

}  // namespace soundgen
