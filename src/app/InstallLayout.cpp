/*
 * Chooses between two layouts with one disk probe, where an error counts as no assets directory.
 */
#include "app/InstallLayout.h"

namespace app {

InstallLayout layoutFor(const std::filesystem::path& programDir) {
  std::error_code ec;
  if (std::filesystem::is_directory(programDir / "assets", ec)) return {programDir / "assets", programDir / "fontconfig"};
  // /usr/games gives /usr, so assets become /usr/share/games/sudsy.
  std::filesystem::path prefix = programDir.parent_path();
  return {prefix / "share" / "games" / "sudsy", prefix / "lib" / "games" / "sudsy" / "fontconfig"};
}

}  // namespace app
