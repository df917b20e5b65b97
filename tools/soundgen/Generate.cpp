#include "soundgen/Generate.h"

#include <cmath>

#include "soundgen/Catalog.h"
#include "soundgen/Mix.h"
#include "soundgen/Ogg.h"
#include "soundgen/Wav.h"

namespace soundgen {

std::vector<WrittenSound> writeAllSounds(const std::filesystem::path& dir, SoundFormat format) {
  std::filesystem::create_directories(dir);
  std::vector<WrittenSound> written;
  for (const Recipe& recipe : catalog()) {
    Sound sound = finishedSound(recipe);
    const std::string name(recipe.name);
    std::filesystem::path path = dir / (name + (format == SoundFormat::Ogg ? ".ogg" : ".wav"));
    if (format == SoundFormat::Ogg) writeOgg(path, sound, name, kOggQuality);
    else writeWav(path, sound);
    written.push_back({name, path, sound.channels, sound.seconds(), 20.0 * std::log10(peak(sound)),
                       std::filesystem::file_size(path)});
  }
  return written;
}

}  // namespace soundgen
