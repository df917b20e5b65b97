#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "crosspromo/GameInfo.h"
#include "runtime/storage/Beneath.h"
#include "runtime/storage/Storage.h"

namespace crosspromo {

// The more-games cache: the list of row keys per game key, and per game its "info.jsn" and
// "ico.ibm", in the folder "lumivexmoreApps" of the shared documents directory when that is
// writable, else of the application storage. The shared folder is written by other apps, so
// every read has a size limit, keys must look like keys, and no symbolic link inside the folder
// is followed: every file is read and written through its folders' descriptors (FileBeneath),
// on whichever thread uses it, so a folder swapped for a link between a check and a write
// cannot send the write elsewhere.
class MoreGamesCache {
 public:
  static constexpr std::string_view DIRECTORY = "lumivexmoreApps";
  static constexpr size_t kMaxListBytes = 64 * 1024;
  static constexpr size_t kMaxInfoBytes = 64 * 1024;
  static constexpr size_t kMaxIconBytes = 1024 * 1024;
  static constexpr size_t kMaxListKeys = 1000;

  // Probes the shared place by writing the empty "support.tss" there.
  MoreGamesCache(const rt::FileStorage& files, std::string gameKey);

  bool externalWrite() const { return externalWrite_; }
  rt::StoragePlace place() const { return place_; }

  // The row keys of the list file; keys that are not game keys are skipped (traced). Empty for a
  // missing, empty or unreadable file.
  std::vector<std::string> readList() const;
  bool writeList(const std::vector<std::string>& keys) const;
  // The game's cached record, or nullopt (traced when the file exists but is refused).
  std::optional<GameInfo> readInfo(const std::string& key) const;
  // Writes the game's record here and now (the panel has its worker write it, see infoFile).
  bool writeInfo(const GameInfo& info) const;
  // The game's "info.jsn" and what it holds for `info`, for a writer off the main thread; nullopt
  // when the key is not a game key or the folder cannot be used.
  struct FileBytes {
    rt::FileBeneath file;
    std::string bytes;
  };
  std::optional<FileBytes> infoFile(const GameInfo& info) const;
  // Where the game's icon lives, or nullopt when the key is not a game key.
  std::optional<rt::FileBeneath> iconFile(const std::string& key) const;

 private:
  // "lumivexmoreApps/<campaign>/<game>/<file>".
  static std::string gameRelative(const std::string& key, std::string_view file);
  // The record's bytes as info.jsn holds them; nullopt when too long for the format.
  static std::optional<std::string> infoBytes(const GameInfo& info);
  std::optional<rt::FileBeneath> gameFile(const std::string& key, std::string_view file) const;
  rt::FileBeneath at(const std::string& relative) const;
  std::optional<std::string> readLimited(const std::string& relative, size_t maxBytes, const std::string& what) const;
  bool write(const std::string& relative, std::string_view bytes) const;

  const rt::FileStorage& files_;
  std::string listFile_;
  bool externalWrite_ = false;
  rt::StoragePlace place_ = rt::StoragePlace::Application;
};

}  // namespace crosspromo
