/*
 * Reads and writes the game list and each game's record as length-prefixed text beneath one
 * storage root, and gives out the paths of the icon files. The constructor chooses the root once
 * by a trial write, and all later paths go through at(). What is read back is checked for size,
 * form and key; a file that fails is traced and treated as absent, so callers get an empty result
 * and not an exception.
 */
#include "crosspromo/MoreGamesCache.h"

#include "crosspromo/GameInfoChecks.h"
#include "runtime/Trace.h"
#include "runtime/images/ImageCodec.h"
#include "runtime/storage/Beneath.h"

namespace crosspromo {
namespace fs = std::filesystem;

namespace {
void traceRefused(const std::string& what, const std::string& why) {
  rt::trace("[lumivex] more-games cache: " + what + " skipped: " + why);
}
}  // namespace

MoreGamesCache::MoreGamesCache(const rt::FileStorage& files, std::string gameKey)
    : files_(files), listFile_(std::string(DIRECTORY) + "/list_" + gameKey + ".jsn") {
  try {
    // Writing this empty file is the test for the Documents place; when the write is refused, the
    // whole cache goes to the Application place.
    externalWrite_ = files_.writeBytes(rt::StoragePlace::Documents, std::string(DIRECTORY) + "/support.tss", "");
  } catch (const std::exception& e) {
    traceRefused("support.tss", e.what());
  }
  place_ = externalWrite_ ? rt::StoragePlace::Documents : rt::StoragePlace::Application;
}

rt::FileBeneath MoreGamesCache::at(const std::string& relative) const { return {files_.root(place_), relative}; }

std::optional<std::string> MoreGamesCache::readLimited(const std::string& relative, size_t maxBytes,
                                                       const std::string& what) const {
  std::string why;
  auto bytes = rt::readBeneath(at(relative), maxBytes, why);
  // A missing file is normal, for instance before anything was cached, so it alone is not traced.
  if (!bytes && why != "missing") traceRefused(what, why);
  return bytes;
}

bool MoreGamesCache::write(const std::string& relative, std::string_view bytes) const {
  std::string why;
  if (rt::writeBeneath(at(relative), bytes, why)) return true;
  traceRefused(relative, why);
  return false;
}

std::vector<std::string> MoreGamesCache::readList() const {
  std::vector<std::string> keys;
  auto bytes = readLimited(listFile_, kMaxListBytes, listFile_);
  if (!bytes || bytes->empty()) return keys;
  auto text = rt::RecordReader(*bytes).readUTF();
  if (!text) {
    traceRefused(listFile_, "not a length-prefixed text");
    return keys;
  }
  size_t start = 0;
  // The bound is inclusive because a text ending in a comma leaves start equal to its size, where
  // substr() still gives an empty key. For "x,,y" start goes 0, 2, 3, and the empty middle entry
  // is passed over without a trace. Keys past kMaxListKeys are ignored.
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

bool MoreGamesCache::writeList(const std::vector<std::string>& keys) const {
  std::string joined;
  for (const auto& k : keys) joined += (joined.empty() ? "" : ",") + k;
  rt::RecordWriter w;
  try {
    // An overlong list throws here, before any file is touched, so the previous list stays on
    // disk.
    w.writeUTF(joined);
  } catch (const std::length_error&) {
    traceRefused(listFile_, "list too long to write");
    return false;
  }
  return write(listFile_, w.bytes());
}

// Splits the key at its first underscore into two directories: 12_34 gives 12/34/ beneath
// DIRECTORY. The key must have passed isGameKey(), as the callers here check; without an
// underscore the whole key would be used for both parts.
std::string MoreGamesCache::gameRelative(const std::string& key, std::string_view file) {
  size_t sep = key.find('_');
  return std::string(DIRECTORY) + "/" + key.substr(0, sep) + "/" + key.substr(sep + 1) + "/" + std::string(file);
}

std::optional<rt::FileBeneath> MoreGamesCache::gameFile(const std::string& key, std::string_view file) const {
  // Checked before a path is built, because the key becomes directory names.
  if (!isGameKey(key)) return std::nullopt;
  return at(gameRelative(key, file));
}

std::optional<GameInfo> MoreGamesCache::readInfo(const std::string& key) const {
  if (!isGameKey(key)) return std::nullopt;
  const std::string what = key + "/info.jsn";
  auto bytes = readLimited(gameRelative(key, "info.jsn"), kMaxInfoBytes, what);
  if (!bytes) return std::nullopt;
  auto text = rt::RecordReader(*bytes).readUTF();
  if (!text) {
    traceRefused(what, "not a length-prefixed text");
    return std::nullopt;
  }
  // The parser's own depth is bounded by the 64 KiB above; no recursion on our side.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  // The parser was called with exceptions off, so a syntax error shows up as a discarded value.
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
  // A record under another game's key would be listed as one game while its icon was sought under
  // the other, as the icon's path comes from the record's own key.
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
  if (!isGameKey(info.key()) || !bytes) return false;
  return write(gameRelative(info.key(), "info.jsn"), *bytes);
}

// Prepares what writeInfo() would write, without writing it. The result owns its path and bytes,
// so a worker can store them while the record goes on changing.
std::optional<MoreGamesCache::FileBytes> MoreGamesCache::infoFile(const GameInfo& info) const {
  auto path = gameFile(info.key(), "info.jsn");
  auto bytes = infoBytes(info);
  if (!path || !bytes) return std::nullopt;
  return FileBytes{std::move(*path), std::move(*bytes)};
}

std::optional<rt::FileBeneath> MoreGamesCache::iconFile(const std::string& key) const { return gameFile(key, "ico.ibm"); }

}  // namespace crosspromo
