/*
 * Reads and writes files below a root by walking descriptors instead of handing whole paths to the
 * system. The relative path is first split into plain names, then each folder is opened from its
 * parent's descriptor, and the file itself is opened or renamed relative to the last one. Reading
 * checks the opened file's type and size before loading it; writing fills a temporary in the same
 * folder and renames it into place.
 */
#include "runtime/storage/Beneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "runtime/storage/StorageDetail.h"

namespace rt {
namespace {

// Sole owner of a descriptor, with -1 for none. Declaring the moves removes copying, so no
// descriptor is closed twice.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// With O_DIRECTORY and O_NOFOLLOW, a link or a plain file in a folder's place shows up as one of
// these two codes.
std::string why(const std::string& what, int err) {
  if (err == ELOOP || err == ENOTDIR) return what + " is not a folder (a link or a file in its place)";
  return what + ": " + std::strerror(err);
}

// The folders and the file name of a relative path; false for one that could leave the root.
bool split(const std::filesystem::path& relative, std::vector<std::string>& folders, std::string& name) {
  // For "a/b/c" the folders become a and b and the name c. A trailing slash gives an empty last
  // part and is refused. An embedded NUL is refused because c_str() would end the name there.
  if (relative.empty() || relative.is_absolute()) return false;
  for (const auto& part : relative) {
    const std::string p = part.string();
    if (p.empty() || p == "." || p == ".." || p.find('\0') != std::string::npos) return false;
    folders.push_back(p);
  }
  name = folders.back();
  folders.pop_back();
  return true;
}

// The last folder of `folders` below `root`, each opened without following a link; made when
// missing and `create` is set.
Fd openFolder(const std::filesystem::path& root, const std::vector<std::string>& folders, bool create,
              std::string& error) {
  // The root is opened without O_NOFOLLOW, so it may itself be a link; the rule against links
  // starts below it.
  Fd at(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!at) {
    error = errno == ENOENT ? "missing" : why(root.string(), errno);
    return Fd();
  }
  std::string walked = root.string();
  for (const auto& folder : folders) {
    walked += "/" + folder;
    Fd next(::openat(at.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next && errno == ENOENT && create) {
      // EEXIST is no failure, as another process may have made the folder in between. The
      // reopening uses the same flags, so a link put there is still refused.
      if (::mkdirat(at.get(), folder.c_str(), 0755) != 0 && errno != EEXIST) {
        error = why(walked, errno);
        return Fd();
      }
      next = Fd(::openat(at.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!next) {
      error = errno == ENOENT ? "missing" : why(walked, errno);
      return Fd();
    }
    // Closes the parent only now that the child is open, so one descriptor is held between steps.
    at = std::move(next);
  }
  return at;
}

}  // namespace

std::optional<std::string> readBeneath(const FileBeneath& file, size_t maxBytes, std::string& error) {
  std::vector<std::string> folders;
  std::string name;
  if (!split(file.relative, folders, name)) {
    error = "not a path below its folder";
    return std::nullopt;
  }
  Fd folder = openFolder(file.root, folders, false, error);
  if (!folder) return std::nullopt;
  // O_NONBLOCK: a FIFO planted in the file's place does not hold the read up.
  Fd fd(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    error = errno == ELOOP ? "is a symbolic link" : errno == ENOENT ? "missing" : "cannot be opened";
    return std::nullopt;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the file checked is the one read.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = "larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(st.st_size) + ")";
    return std::nullopt;
  }
  // Sized from the checked length, so a file that grows meanwhile is read only that far. One that
  // shrinks ends the loop early and fails below rather than coming back cut. An empty file gives
  // an empty string, not nullopt.
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got != bytes.size()) {
    error = "read failed";
    return std::nullopt;
  }
  return bytes;
}

bool writeBeneath(const FileBeneath& file, std::string_view bytes, std::string& error) {
  std::vector<std::string> folders;
  std::string name;
  if (!split(file.relative, folders, name)) {
    error = "not a path below its folder";
    return false;
  }
  Fd folder = openFolder(file.root, folders, true, error);
  if (!folder) return false;
  const std::string temporary = storage_detail::temporaryNameFor(name);
  Fd fd(storage_detail::createTemporary(folder.get(), temporary.c_str(), 0644));
  if (!fd) {
    error = why(temporary, errno);
    return false;
  }
  const bool written = storage_detail::writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  // Kept before the close and the unlink, which may overwrite errno.
  const int writeErrno = errno;
  fd = Fd();
  // A failed write or sync skips the rename, so the existing file stays as it was.
  if (!written || ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
    error = why(name, written ? errno : writeErrno);
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    return false;
  }
  ::fsync(folder.get());
  return true;
}

}  // namespace rt
