#include "app/LegacyPlaces.h"

#include <filesystem>

#include "crosspromo/StorageInstalledGames.h"
#include "runtime/Trace.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// user-dirs.dirs holds a dozen short lines; anything much larger is not one.
constexpr size_t kMaxUserDirsBytes = 64 * 1024;
// A list of 256 keys of 64 bytes, with commas and the length prefix, is under 17 KiB.
constexpr size_t kMaxListBytes = 64 * 1024;

// The quoted value after NAME=, escapes undone; nullopt when unquoted or unterminated.
std::optional<std::string> quotedValue(std::string_view rest) {
  if (rest.empty() || rest.front() != '"') return std::nullopt;
  std::string out;
  for (size_t i = 1; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '\\') {
      if (++i == rest.size()) return std::nullopt;
      out += rest[i];
    } else if (c == '"') {
      // Only blanks or a comment may follow the closing quote.
      const size_t after = rest.find_first_not_of(" \t", i + 1);
      if (after != std::string_view::npos && rest[after] != '#') return std::nullopt;
      return out;
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> userDirFrom(std::string_view fileText, std::string_view name, const std::string& home) {
  std::optional<std::string> found;
  size_t from = 0;
  while (from < fileText.size()) {
    size_t end = fileText.find('\n', from);
    if (end == std::string_view::npos) end = fileText.size();
    std::string_view line = fileText.substr(from, end - from);
    from = end + 1;
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') continue;
    line.remove_prefix(start);
    if (line.substr(0, name.size()) != name || line.substr(name.size(), 1) != "=") continue;
    auto value = quotedValue(line.substr(name.size() + 1));
    if (!value) continue;
    if (value->rfind("$HOME", 0) == 0 && (value->size() == 5 || (*value)[5] == '/'))
      found = home + value->substr(5);
    else if (!value->empty() && value->front() == '/')
      found = *value;
  }
  if (found) {
    // "$HOME/" names the home itself.
    while (found->size() > 1 && found->back() == '/') found->pop_back();
  }
  return found;
}

std::string documentsFolder(const std::string& environmentValue, const std::string& configHome,
                            const std::string& home) {
  if (!environmentValue.empty() && environmentValue.front() == '/') return environmentValue;
  if (auto text = rt::readRegularFile(fs::path(configHome) / "user-dirs.dirs", kMaxUserDirsBytes))
    if (auto dir = userDirFrom(*text, "XDG_DOCUMENTS_DIR", home)) return *dir;
  return home + "/Documents";
}

int readLegacyPlacesOnce(const rt::FileStorage& files, const LegacyPlaces& legacy) {
  if (legacy.documents.empty() && legacy.home.empty()) return 0;
  if (files.exists(rt::StoragePlace::Application, kLegacyMarker)) return 0;
  using crosspromo::StorageInstalledGames;
  const std::string list = std::string(StorageInstalledGames::DIRECTORY) + "/" + std::string(StorageInstalledGames::FILE_NAME);
  int carried = 0;
  const std::pair<const std::string&, rt::StoragePlace> places[] = {
      {legacy.documents, rt::StoragePlace::Documents},
      {legacy.home, rt::StoragePlace::Home},
  };
  for (const auto& [from, place] : places) {
    if (from.empty()) continue;
    try {
      if (files.exists(place, list)) continue;
      // The old place is read as the game read it, through the storage's checks (no path out of
      // it through a link); the list's content is checked when the game reads it from its new place.
      const rt::FileStorage old(from, from, from);
      auto bytes = old.readBytes(rt::StoragePlace::Application, list, kMaxListBytes);
      if (!bytes) continue;
      if (files.writeBytes(place, list, *bytes)) {
        rt::trace("storage: carried the installed-games list over from " + (fs::path(from) / list).string() +
                  " to " + files.resolve(place, list).string());
        ++carried;
      }
    } catch (const std::exception& e) {
      rt::trace(std::string("storage: the old installed-games list in ") + from + " is not read: " + e.what());
    }
  }
  files.writeBytes(rt::StoragePlace::Application, kLegacyMarker, "");
  return carried;
}

}  // namespace app
