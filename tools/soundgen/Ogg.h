#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "soundgen/Signal.h"

namespace soundgen {

// Ogg Vorbis at `quality` (libvorbisenc's VBR scale, -0.1 to 1). The stream's serial number
// comes from `name` and the comment header holds nothing that changes, so the same sound always
// gives the same bytes. Throws std::runtime_error when the encoder refuses the set-up.
std::vector<std::uint8_t> encodeOgg(const Sound& sound, std::string_view name, float quality);

// Throws std::runtime_error when the file cannot be written.
void writeOgg(const std::filesystem::path& path, const Sound& sound, std::string_view name, float quality);

}  // namespace soundgen
