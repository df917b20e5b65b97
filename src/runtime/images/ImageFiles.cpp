/*
 * Reads a whole file into memory through one descriptor, checking its type and size before the
 * first read.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "runtime/images/ImageCodec.h"

namespace rt {

std::optional<std::string> readFileLimited(const std::filesystem::path& file, size_t maxBytes, std::string& error) {
  // O_NOFOLLOW: a link planted in a shared folder is not followed out of it.
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno == ELOOP ? "is a symbolic link" : errno == ENOENT ? "missing" : "cannot be opened";
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> out;
  // The open descriptor is examined, not the path, so a file swapped in after the open makes no
  // difference. O_NONBLOCK lets a named pipe open without waiting for a writer, to be refused
  // here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = "larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(st.st_size) + ")";
  } else {
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // read() may return less than asked, so it repeats; a file that shrank meanwhile ends early
    // and counts as failed.
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got == bytes.size()) out = std::move(bytes);
    else error = "read failed";
  }
  ::close(fd);
  return out;
}

}  // namespace rt
