#pragma once

#include <filesystem>
#include <string>

namespace app {

// Where the program's data lies, found from the program's own location, so the build tree, an
// installed package and a package unpacked anywhere all work without settings.
struct InstallLayout {
  std::filesystem::path assets;     // symbols/, lang/, sounds/
  std::filesystem::path icons;      // the hicolor icon theme's folder of the game's icons
  bool buildTree = false;           // a developer's build, run where it was built
};

// `programDir`: the directory of the running program. An assets/ directory beside it is the
// build tree; otherwise the installed layout, the program in games/ below the prefix, its data
// in share/games/sudsy and its icons in share/icons/hicolor.
InstallLayout layoutFor(const std::filesystem::path& programDir);

// The layout of the running program (`programPath` where the system cannot say).
InstallLayout programLayout(const std::string& programPath);

// The most an installed game's trace file holds before it is rotated.
inline constexpr size_t kTraceFileBytes = 1 << 20;

}  // namespace app
