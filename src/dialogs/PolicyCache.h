#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/storage/Storage.h"

namespace dialogs {

// The text of a cache file: one length-prefixed UTF-8 record and nothing after it. Nullopt for
// a truncated record, trailing bytes or text that is not UTF-8.
std::optional<std::string> decodePolicyRecord(std::string_view bytes);

// The policy cache "privacy.ptx" in the folder "qorn" of the application storage.
class PolicyCache {
 public:
  static constexpr std::string_view DIRECTORY = "qorn";
  static constexpr std::string_view FILE_NAME = "privacy.ptx";
  // A file larger than one record can be is not read at all.
  static constexpr size_t kMaxFileBytes = rt::RecordWriter::kMaxUTFBytes + 2;

  explicit PolicyCache(const rt::FileStorage& files) : files_(files) {}

  // The empty text for a missing file, nullopt for one that holds no good record or whose path
  // the storage refuses (a link out of it: traced, never followed).
  std::optional<std::string> read() const;
  // Replaces the file; false (traced) when the text is too long for a record, the path is
  // refused or writing failed.
  bool write(std::string_view text) const;
  // Removes the file; false when there was none or its path is refused.
  bool remove() const;

  static std::string relativePath();

 private:
  // The cache's full path, or nullopt (traced) when the storage refuses it.
  std::optional<std::filesystem::path> path() const;

  const rt::FileStorage& files_;
};

}  // namespace dialogs
