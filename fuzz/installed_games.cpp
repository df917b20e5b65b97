// The installed-games list that every game of the maker writes into the shared documents: its
// length-prefixed file form, merged into the list as each copy is.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "FuzzSupport.h"
#include "crosspromo/StorageInstalledGames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietTrace();
  static const std::filesystem::path dir = fuzz::scratchFolder() / "installed";
  static rt::FileStorage files(dir / "app", dir / "docs", dir / "home");
  static rt::LocalRecords records(dir / "records");
  using Installed = crosspromo::StorageInstalledGames;
  Installed list(files, records, "0123456789abcdef0123456789abcdef");
  const std::string_view in = fuzz::bytes(data, size);
  list.merge(Installed::readListFile(in));
  list.merge(in);  // the record's copy holds the text itself
  const auto& keys = list.keys();
  fuzz::require(keys.size() <= Installed::kMaxKeys + 1, "the list stays within its limit");
  std::set<std::string> seen;
  for (const auto& key : keys) {
    fuzz::require(seen.insert(key).second, "no key is listed twice");
    fuzz::require(key.size() >= Installed::kMinKeyBytes && key.size() <= std::max<size_t>(Installed::kMaxKeyBytes, 32),
                  "every key has a sound length");
    fuzz::require(std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }),
                  "every key is letters and digits");
  }
  const std::string joined = list.istalledGames();
  fuzz::require(joined.empty() || (joined.front() != ',' && joined.back() != ','), "no comma at either end");
  return 0;
}
