#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// A file named by a trusted root folder and a path below it, for folders other apps can write.
// Every folder on the way is opened from the one before it with O_NOFOLLOW | O_DIRECTORY and the
// file is then read or written relative to the last folder's descriptor, so the check and the
// use are one step: a folder swapped for a link, before or while the file is used, cannot lead
// out of the root. Safe on any thread.
struct FileBeneath {
  std::filesystem::path root;
  std::filesystem::path relative;  // no "..", ".", or absolute part; at least a file name
};

// The file's bytes when it is a regular file of at most `maxBytes`; nullopt with `error` set
// ("missing" when it or a folder on the way does not exist) otherwise.
std::optional<std::string> readBeneath(const FileBeneath& file, size_t maxBytes, std::string& error);

// Replaces the file atomically: missing folders are made (each checked as above), the bytes go
// to a temporary file in the same folder, synced, renamed over the file, and the folder synced.
// A link in the file's place is replaced itself. False with `error` set on failure, with no
// temporary file left behind.
bool writeBeneath(const FileBeneath& file, std::string_view bytes, std::string& error);

}  // namespace rt
