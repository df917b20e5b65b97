#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "soundgen/Signal.h"

namespace soundgen {

// Rounds to the nearest 16-bit step; anything past full scale is held there rather than
// wrapping round to the opposite sign.
std::int16_t toPcm16(double x);

// A canonical 44-byte RIFF/WAVE header (PCM, 16 bit, kSampleRate) followed by the frames.
std::vector<std::uint8_t> encodeWav(const Sound& sound);

// Throws std::runtime_error when the file cannot be written.
void writeWav(const std::filesystem::path& path, const Sound& sound);

}  // namespace soundgen
