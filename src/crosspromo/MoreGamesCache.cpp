/*
 * Reads and writes the more-games files in one storage place, chosen when the object is made.
 * Paths are checked folder by folder before use, and a game's key is checked before it becomes
 * part of a path. A read passes a size limit, then the length prefix, and for a record also the
 * JSON, field and key checks; a refusal at any step gives an empty result instead of an exception.
 * Writes either happen at once through the file storage or are handed out as a path and bytes for
 * another writer.
 */
#include "crosspromo/MoreGamesCache.h"

#include "crosspromo/GameInfoChecks.h"
#include "runtime/Trace.h"
#include "runtime/images/ImageCodec.h"

namespace crosspromo {
namespace fs = std::filesystem;

namespace {
void traceRefused(const std::string& what, const std::string& why) {
  rt::trace("[lumivex] more-games cache: " + what + " skipped: " + why);
}
}  // namespace

MoreGamesCache::MoreGamesCache(const rt::FileStorage& files, std::string gameKey)
    : files_(files), listFile_(std::string(DIRECTORY) + "/list_" + gameKey + ".jsn") {
  // The write is the test of the shared place. Whether it returns false or throws, the cache
  // settles on the application storage, and the choice holds for the life of the object.
  try {
    externalWrite_ = files_.writeBytes(rt::StoragePlace::Documents, std::string(DIRECTORY) + "/support.tss", "");
  } catch (const std::exception& e) {
    traceRefused("support.tss", e.what());
  }
  place_ = externalWrite_ ? rt::StoragePlace::Documents : rt::StoragePlace::Application;
}

std::optional<fs::path> MoreGamesCache::checkedPath(const std::string& relative) const {
  fs::path full;
  try {
    full = files_.resolve(place_, relative);
  } catch (const std::exception& e) {
    traceRefused(relative, e.what());
    return std::nullopt;
  }
  // Every folder from the cache folder down must be a real folder (or not exist yet).
  fs::path folder = files_.root(place_);
  // Leaves the file name off and walks the folders: for "lumivexmoreApps/12/34/ico.ibm" it looks
  // at "lumivexmoreApps", then "12", then "34".
  fs::path rel = fs::path(relative).parent_path();
  for (const auto& part : rel) {
    folder /= part;
    std::error_code ec;
    // symlink_status() reports on a link itself and not on its target, so a link to a folder does
    // not count as a directory and is refused below. The walk stops at a folder that does not
    // exist, since nothing can lie beneath it.
    auto st = fs::symlink_status(folder, ec);
    if (ec || st.type() == fs::file_type::not_found) break;
    if (st.type() != fs::file_type::directory) {
      traceRefused(relative, folder.string() + " is not a folder");
      return std::nullopt;
    }
  }
  return full;
}

std::optional<std::string> MoreGamesCache::readLimited(const fs::path& file, size_t maxBytes,
                                                       const std::string& what) const {
  std::string why;
  auto bytes = rt::readFileLimited(file, maxBytes, why);
  // A missing file is normal before the first write, so it is not traced.
  if (!bytes && why != "missing") traceRefused(what, why);
  return bytes;
}

std::vector<std::string> MoreGamesCache::readList() const {
  std::vector<std::string> keys;
  auto path = checkedPath(listFile_);
  if (!path) return keys;
  auto bytes = readLimited(*path, kMaxListBytes, listFile_);
  if (!bytes || bytes->empty()) return keys;
  auto text = rt::RecordReader(*bytes).readUTF();
  if (!text) {
    traceRefused(listFile_, "not a length-prefixed text");
    return keys;
  }
  size_t start = 0;
  // Splits at the commas: "a,,b" gives "a", an empty piece that is dropped silently, and "b".
  // After a trailing comma start equals size(), where substr() is still allowed and gives an empty
  // piece. Repeated keys are kept; loadCache() sorts them out.
  while (start <= text->size() && keys.size() < kMaxListKeys) {
    size_t comma = text->find(',', start);
    std::string key = text->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (isGameKey(key)) keys.push_back(key);
    else if (!key.empty()) traceRefused(listFile_, "entry \"" + key.substr(0, 40) + "\" is not a game key");
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return keys;
}

// Replaces the whole list; an empty vector writes an empty text. Returns false when the path is
// refused, the text is too long for its prefix or the write fails.
bool MoreGamesCache::writeList(const std::vector<std::string>& keys) const {
  std::string joined;
  for (const auto& k : keys) joined += (joined.empty() ? "" : ",") + k;
  auto path = checkedPath(listFile_);
  if (!path) return false;
  rt::RecordWriter w;
  try {
    w.writeUTF(joined);
  } catch (const std::length_error&) {
    traceRefused(listFile_, "list too long to write");
    return false;
  }
  return files_.writeBytes(place_, listFile_, w.bytes());
}

// Turns the key "12_34" and "info.jsn" into "lumivexmoreApps/12/34/info.jsn", splitting at the
// first underscore. The key must already have passed isGameKey(), as there is no check here.
std::string MoreGamesCache::gameRelative(const std::string& key, std::string_view file) {
  size_t sep = key.find('_');
  return std::string(DIRECTORY) + "/" + key.substr(0, sep) + "/" + key.substr(sep + 1) + "/" + std::string(file);
}

std::optional<fs::path> MoreGamesCache::gameFile(const std::string& key, std::string_view file) const {
  if (!isGameKey(key)) return std::nullopt;
  return checkedPath(gameRelative(key, file));
}

std::optional<GameInfo> MoreGamesCache::readInfo(const std::string& key) const {
  auto path = gameFile(key, "info.jsn");
  if (!path) return std::nullopt;
  const std::string what = key + "/info.jsn";
  auto bytes = readLimited(*path, kMaxInfoBytes, what);
  if (!bytes) return std::nullopt;
  auto text = rt::RecordReader(*bytes).readUTF();
  if (!text) {
    traceRefused(what, "not a length-prefixed text");
    return std::nullopt;
  }
  // The parser's own depth is bounded by the 64 KiB above; no recursion on our side.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  // Exceptions are switched off in the parse call, so bad text shows up as a discarded value.
  if (j.is_discarded()) {
    traceRefused(what, "not JSON");
    return std::nullopt;
  }
  std::string why;
  auto info = checkedGameInfo(j, true, why);
  if (!info) {
    traceRefused(what, why);
    return std::nullopt;
  }
  // The record must name the same game as the folder it lies in; otherwise one game's row would
  // show another's data.
  if (info->key() != key) {
    traceRefused(what, "it describes " + info->key());
    return std::nullopt;
  }
  return info;
}

std::optional<std::string> MoreGamesCache::infoBytes(const GameInfo& info) {
  rt::RecordWriter w;
  try {
    w.writeUTF(info.toJson().dump());
  } catch (const std::length_error&) {
    return std::nullopt;
  }
  return w.bytes();
}

bool MoreGamesCache::writeInfo(const GameInfo& info) const {
  auto bytes = infoBytes(info);
  // gameFile() is called just for its checks on the key and the folders, because the write below
  // takes the relative path.
  if (!gameFile(info.key(), "info.jsn") || !bytes) return false;
  return files_.writeBytes(place_, gameRelative(info.key(), "info.jsn"), *bytes);
}

std::optional<MoreGamesCache::FileBytes> MoreGamesCache::infoFile(const GameInfo& info) const {
  auto path = gameFile(info.key(), "info.jsn");
  auto bytes = infoBytes(info);
  if (!path || !bytes) return std::nullopt;
  return FileBytes{std::move(*path), std::move(*bytes)};
}

std::optional<fs::path> MoreGamesCache::iconFile(const std::string& key) const { return gameFile(key, "ico.ibm"); }

}  // namespace crosspromo
