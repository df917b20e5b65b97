// sudsy-fontcache OUTDIR: the font caches of the game's font directories, written into OUTDIR,
// so an installed game finds its fonts without scanning them on the first start.
#include <filesystem>
#include <iostream>

#include "backend/text/PrivateFonts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sudsy-fontcache OUTDIR\n";
    return 2;
  }
  std::filesystem::path out = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(out);
  // Only OUTDIR, so every directory is scanned and its cache written there.
  backend::PrivateFonts::setCacheDirs({out.string()});
  try {
    backend::PrivateFonts fonts;
    auto dirs = backend::PrivateFonts::installedNotoDirs();
    if (fonts.cachedDirCount() != static_cast<int>(dirs.size())) {
      std::cerr << "sudsy-fontcache: only " << fonts.cachedDirCount() << " of " << dirs.size()
                << " font directories have a cache in " << out.string() << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "sudsy-fontcache: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
