/*
 * Finds the folders of the game's data from where the executable lies: programLayout locates the
 * executable and layoutFor judges its directory.
 */
#include "app/InstallLayout.h"

namespace app {

InstallLayout layoutFor(const std::filesystem::path& programDir) {
  std::error_code ec;
  if (std::filesystem::is_directory(programDir / "assets", ec))
    return {programDir / "assets", programDir / "packaging" / "icons", true};
  // For /usr/games the prefix is /usr, so the assets come from /usr/share/games/sudsy.
  std::filesystem::path prefix = programDir.parent_path();
  return {prefix / "share" / "games" / "sudsy", prefix / "share" / "icons" / "hicolor"};
}

InstallLayout programLayout(const std::string& programPath) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(programPath);
  return layoutFor(exe.parent_path());
}

}  // namespace app
