/*
 * Replaces a file whole, so that a reader or a crash meets the old content or the new, never a
 * mix. The bytes go to a uniquely named temporary beside the target, are synced, and only then
 * renamed over it. The naming, creating and writing helpers are shared with the descriptor-based
 * writer and the writability probe. Failures before the rename succeeds remove the temporary.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/Trace.h"
#include "runtime/storage/Storage.h"
#include "runtime/storage/StorageDetail.h"

namespace rt {
namespace {

AtomicWriteProbe& probe() {
  static AtomicWriteProbe instance;
  return instance;
}

// Makes the rename itself durable; some file systems refuse fsync on a directory, which is fine.
void syncDirectory(const std::filesystem::path& dir) {
  // A bare file name has an empty parent path, which stands for the current folder.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool fail(const std::filesystem::path& file, const char* step, int error, std::string& reason) {
  reason = "storage: cannot write " + file.string() + " (" + step + ": " + std::strerror(error) + ")";
  return false;
}

}  // namespace

namespace storage_detail {

// Goes on after short writes: if 4 of 10 bytes are taken, the next call offers the other 6. Empty
// input succeeds without a call.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The counter separates writes within the process, across threads too, and the process id
// separates processes. LocalRecords parses the id straight after the marker to spare a running
// writer's file, so this layout must stay in step with it.
std::string temporaryNameFor(std::string_view name) {
  static std::atomic<unsigned> counter{0};
  std::string temporary(name);
  temporary += kTemporaryMarker;
  temporary += std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return temporary;
}

std::filesystem::path temporaryPathFor(const std::filesystem::path& file) {
  return file.parent_path() / temporaryNameFor(file.filename().string());
}

// O_EXCL makes sure the file is new, and a stale one of the same name is unlinked and the open
// tried once more.
int createTemporary(int folder, const char* name, int mode) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(folder, name, kFlags, mode);
  // Process ids come round again (after a restart, or on a busy machine within seconds).
  if (fd < 0 && errno == EEXIST && ::unlinkat(folder, name, 0) == 0) fd = ::openat(folder, name, kFlags, mode);
  return fd;
}

}  // namespace storage_detail

void setAtomicWriteProbe(AtomicWriteProbe p) { probe() = std::move(p); }

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  std::string error;
  if (writeFileAtomically(file, bytes, error)) return true;
  trace(error);
  return false;
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& reason) {
  if (!file.has_filename()) return fail(file, "name", EISDIR, reason);
  const std::filesystem::path temp = storage_detail::temporaryPathFor(file);
  int fd = storage_detail::createTemporary(AT_FDCWD, temp.c_str(), 0666);
  if (fd < 0) return fail(file, "create", errno, reason);

  // Shared files are read by other programs: replacing one must not change who may read it.
  struct stat old {};
  // lstat, not stat, so a link in the file's place does not pass on its target's mode. The mask
  // drops the file type bits.
  if (::lstat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

  auto abandon = [&](const char* step, int error) {
    ::unlink(temp.c_str());
    return fail(file, step, error, reason);
  };
  // Split for the probe: 5 bytes go as 2 and then 3.
  const size_t half = bytes.size() / 2;
  if (!storage_detail::writeAll(fd, bytes.substr(0, half))) {
    int error = errno;
    ::close(fd);
    return abandon("write", error);
  }
  if (probe()) probe()(temp);
  // The sync must precede the rename, or a crash could leave the final name on incomplete data.
  if (!storage_detail::writeAll(fd, bytes.substr(half)) || ::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    return abandon("write", error);
  }
  if (::close(fd) != 0) return abandon("close", errno);
  if (::rename(temp.c_str(), file.c_str()) != 0) return abandon("rename", errno);
  syncDirectory(file.parent_path());
  return true;
}

}  // namespace rt
