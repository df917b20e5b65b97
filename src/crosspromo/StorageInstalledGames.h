#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/storage/Storage.h"

namespace crosspromo {

// The maker's games present on this device. Each of them writes its game key into the same
// shared files, so each can tell the service which of the others are installed.
class StorageInstalledGames {
 public:
  static constexpr std::string_view DIRECTORY = "lumivexinstalledList";
  static constexpr std::string_view FILE_NAME = "installedGames.str";
  static constexpr std::string_view PROBE_FILE = "support.tss";
  static constexpr int DIR_APP = 0;
  static constexpr int DIR_DOC = 1;
  static constexpr int DIR_USER = 2;

  // Limits on what is read from the shared files and the record, which any app may write.
  static constexpr size_t kMaxKeys = 256;
  static constexpr size_t kMaxKeyBytes = 64;
  static constexpr size_t kMinKeyBytes = 3;

  // Probes the shared place, loads the four copies and adds `gameKey` (saving only then).
  StorageInstalledGames(rt::FileStorage& files, rt::LocalRecords& records, std::string gameKey);

  // The keys joined by ",", no trailing comma; empty for an empty list.
  std::string istalledGames() const;
  const std::vector<std::string>& keys() const { return _istalledGames; }
  bool externalWrite() const { return _externalWrite; }

  // Adds the items of one copy's text: split at ",", last to first, skipping short items, items
  // that are not letters and digits only, and items already listed. The one entry point for a
  // copy's text, whoever wrote it.
  void merge(std::string_view text);
  // The list text of a file place's bytes: nothing for bytes not in the length-prefixed form.
  static std::string readListFile(std::string_view bytes);

 private:
  std::string read(int place) const;
  void load();
  void save();

  rt::FileStorage& files_;
  rt::LocalRecords& records_;
  bool _externalWrite = false;
  std::vector<std::string> _istalledGames;
};

}  // namespace crosspromo
