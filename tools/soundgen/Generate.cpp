/*
 * Renders each catalogue recipe in turn to its own WAV file and returns a record for each one,
 * measured on the same finished sound that was written.
 */
#include "soundgen/Generate.h"

#include <cmath>

#include "soundgen/Catalog.h"
#include "soundgen/Mix.h"
#include "soundgen/Wav.h"

namespace soundgen {

std::vector<WrittenSound> writeAllSounds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::vector<WrittenSound> written;
  for (const Recipe& recipe : catalog()) {
    Sound sound = finishedSound(recipe);
    std::filesystem::path path = dir / (std::string(recipe.name) + ".wav");
    writeWav(path, sound);
    // A peak of 0.5 is reported as about -6.02 dB, and a silent sound as minus infinity.
    written.push_back({std::string(recipe.name), path, sound.channels, sound.seconds(), 20.0 * std::log10(peak(sound))});
  }
  return written;
}

}  // namespace soundgen
