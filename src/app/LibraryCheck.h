#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/symbols/SymbolLibrary.h"

namespace app {

// Loads the art below `dir` and checks it against everything the game's code expects, and the
// level scripts against each other and the sound functions. Returns the problems, each naming
// the file, the clip and what is wrong; empty when the art is sound.
std::vector<std::string> loadAndCheckLibrary(rt::SymbolLibrary& library, const std::filesystem::path& dir);
// The same over art already read (SymbolLibrary::readDirectory, on a worker): adds it to
// `library`, then checks.
std::vector<std::string> addAndCheckLibrary(rt::SymbolLibrary& library, rt::SymbolFiles art);

}  // namespace app
