#pragma once

// Helpers shared by the storage sources; not part of the runtime's interface.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt::storage_detail {

// Marks temporary files of atomic writes: "<target name>" + kTemporaryMarker + "<pid>-<n>".
inline constexpr std::string_view kTemporaryMarker = ".tmp-";

// `root` / `relative` after the checks described at FileStorage::resolve.
// Links are checked to stay inside the root unless `trustLinks`: the game's own data may be a
// tree of links into the source checkout.
std::filesystem::path resolveBelow(const std::filesystem::path& root, std::string_view relative,
                                   bool trustLinks = false);

// The whole content of a regular file; nullopt when missing, not a regular file, unreadable, or
// longer than `maxBytes` (traced, naming the file, unless `traced` is false, as off the main
// thread; `tooLarge` then set when given).
std::optional<std::string> readFile(const std::filesystem::path& file, size_t maxBytes, bool* tooLarge = nullptr,
                                    bool traced = true);

// Writes all of `bytes` to `fd`, again after an interruption; false on a failed or empty write.
bool writeAll(int fd, std::string_view bytes);

// A fresh temporary name for a file called `name`: the marker, this process's id and a number
// this process never gives twice.
std::string temporaryNameFor(std::string_view name);

// The same, beside `file`.
std::filesystem::path temporaryPathFor(const std::filesystem::path& file);

// Creates the temporary file `name` in `folder` (a descriptor, or AT_FDCWD for a path) for
// writing only, never following a link. A file already there under this name is an earlier
// process's leftover (the name holds this process's id, which no running process shares, and a
// number never given before): it is removed and the creation tried once more. -1 with errno set
// on failure.
int createTemporary(int folder, const char* name, int mode);

}  // namespace rt::storage_detail
