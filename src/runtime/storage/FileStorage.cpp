/*
 * Maps a storage place and a relative path to a file below one of three roots and carries out the
 * operation there. Paths pass through resolve() first, so a rejected one throws before the
 * operation starts. Other failures come back as false or nullopt.
 */
#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "runtime/Trace.h"
#include "runtime/storage/Storage.h"
#include "runtime/storage/StorageDetail.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

// The folder a write below `root` would first have to create something in.
fs::path nearestExisting(fs::path p) {
  // Climbs until something exists: with only /data present, /data/game/saves gives /data. A
  // relative path with no existing part ends at the current folder.
  if (p.empty()) p = ".";
  std::error_code ec;
  while (!fs::exists(p, ec) && p.has_relative_path()) {
    fs::path parent = p.parent_path();
    if (parent.empty()) parent = ".";
    if (parent == p) break;
    p = std::move(parent);
  }
  return p;
}

}  // namespace

FileStorage::FileStorage(fs::path application, fs::path documents, fs::path home)
    : roots_{std::move(application), std::move(documents), std::move(home)} {}

// The enum value is the index, so the order of StoragePlace must match the constructor's
// arguments.
const fs::path& FileStorage::root(StoragePlace place) const { return roots_[static_cast<size_t>(place)]; }

fs::path FileStorage::resolve(StoragePlace place, std::string_view relative) const {
  return storage_detail::resolveBelow(root(place), relative);
}

bool FileStorage::exists(StoragePlace place, std::string_view relative) const {
  std::error_code ec;
  return fs::exists(resolve(place, relative), ec);
}

bool FileStorage::writable(StoragePlace place) const {
  // Permission bits do not tell (root ignores them, read-only mounts and ACLs are not in them),
  // so try what a write does: create a file.
  const fs::path dir = nearestExisting(root(place));
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  // The name carries the process id and a counter, so simultaneous probes do not collide.
  const fs::path probe = storage_detail::temporaryPathFor(dir / ".write-probe");
  int fd = storage_detail::createTemporary(AT_FDCWD, probe.c_str(), 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::optional<std::string> FileStorage::readBytes(StoragePlace place, std::string_view relative,
                                                 size_t maxBytes) const {
  return storage_detail::readFile(resolve(place, relative), maxBytes);
}

bool FileStorage::writeBytes(StoragePlace place, std::string_view relative, std::string_view bytes) const {
  const fs::path file = resolve(place, relative);
  std::error_code ec;
  // Folders that already exist are not an error. A failure here is traced below, while later ones
  // are traced by writeFileAtomically itself.
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    trace("storage: cannot write " + file.string() + " (directory: " + ec.message() + ")");
    return false;
  }
  return writeFileAtomically(file, bytes);
}

bool FileStorage::remove(StoragePlace place, std::string_view relative) const {
  std::error_code ec;
  // A folder that still has entries is left alone and gives false.
  return fs::remove(resolve(place, relative), ec);
}

}  // namespace rt
