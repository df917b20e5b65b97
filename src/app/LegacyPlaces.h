#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/storage/Storage.h"

namespace app {

// Where version 0.1 kept the copies of the maker's installed-games list that its other games
// read: the documents folder and the home. They are read once, to carry the list over to the
// places under the data home; nothing is ever written there again. Empty for a place that the
// command line gave, since then no older copy belongs to it.
struct LegacyPlaces {
  std::string documents;
  std::string home;
};

// The folder that a user-dirs.dirs file names for `name` (say "XDG_DOCUMENTS_DIR"): its lines
// read NAME="$HOME/sub/dir" or NAME="/abs/dir", with backslash escapes. Nullopt when the name is
// absent or its value is in no such form. A later line for the same name wins, as when the file
// is sourced by a shell.
std::optional<std::string> userDirFrom(std::string_view fileText, std::string_view name, const std::string& home);

// The documents folder as the desktop names it: $XDG_DOCUMENTS_DIR when absolute, else the
// user-dirs.dirs file of $XDG_CONFIG_HOME (or ~/.config), else ~/Documents.
std::string documentsFolder(const std::string& environmentValue, const std::string& configHome,
                            const std::string& home);

// Copies the installed-games list from each legacy place into its successor in `files` where the
// successor has none yet. Runs once for each data folder: a marker file there says it is done
// (also when nothing was found). Returns the number of lists carried over.
int readLegacyPlacesOnce(const rt::FileStorage& files, const LegacyPlaces& legacy);

// The marker's name in the application's storage.
inline constexpr std::string_view kLegacyMarker = "legacy-places-read";

}  // namespace app
