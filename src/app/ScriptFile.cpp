/*
 * Reads a whole regular file into memory up to a size limit, and gives a reason when it cannot.
 */
#include "app/ScriptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

std::optional<std::string> readScriptFile(const std::string& path, std::string& error, size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO nobody writes to must not hang; a regular file ignores it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::optional<std::string> text;
  struct stat st {};
  // Asks the open descriptor, not the path, so the file tested is the one read even if the path
  // changes meanwhile.
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
  } else {
    std::string bytes;
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::strerror(errno);
        break;
      }
      if (n == 0) {
        // Only the end of the file sets the result, so a failure midway returns no partial text;
        // an empty file gives an empty string.
        text = std::move(bytes);
        break;
      }
      if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        break;
      }
      bytes.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return text;
}

}  // namespace app
