#include "app/LibraryCheck.h"

#include "game/Game.h"

namespace app {

std::vector<std::string> loadAndCheckLibrary(rt::SymbolLibrary& library, const std::filesystem::path& dir) {
  auto problems = library.loadDirectory(dir.string());
  if (!problems.empty()) return problems;
  return library.check(game::expectations());
}

}  // namespace app
