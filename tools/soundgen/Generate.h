#pragma once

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
};

// Writes <dir>/<class>.wav for every recipe, creating dir as needed.
std::vector<WrittenSound> writeAllSounds(const std::filesystem::path& dir);

}  // namespace soundgen
