#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "runtime/Trace.h"

#include "runtime/storage/Storage.h"
#include "runtime/storage/StorageDetail.h"

namespace rt::storage_detail {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void reject(std::string_view relative, const char* why) {
  throw std::invalid_argument("storage path \"" + std::string(relative) + "\" " + why);
}

// Component-wise, so "/data/app" does not count as containing "/data/apple".
bool strictlyBelow(const fs::path& target, const fs::path& root) {
  auto t = target.begin();
  for (const auto& part : root) {
    if (part.empty()) continue;  // a trailing separator
    if (t == target.end() || *t != part) return false;
    ++t;
  }
  for (; t != target.end(); ++t)
    if (!t->empty()) return true;
  return false;
}

}  // namespace

fs::path resolveBelow(const fs::path& root, std::string_view relative, bool trustLinks) {
  // The OS would cut the path at a NUL; refuse rather than act on a different path.
  if (relative.find('\0') != std::string_view::npos) reject(relative, "contains a NUL byte");
  const fs::path rel{std::string(relative)};
  if (rel.has_root_path()) reject(relative, "is absolute");
  bool namesSomething = false;
  for (const auto& part : rel) {
    // Any "..", even one that stays inside lexically: through a symlinked folder it need not.
    if (part == "..") reject(relative, "climbs out of its root");
    if (!part.empty() && part != ".") namesSomething = true;
  }
  if (!namesSomething) reject(relative, "names the root itself");

  fs::path joined = root / rel.lexically_normal();
  if (trustLinks) return joined;
  std::error_code ec;
  const fs::path realRoot = fs::weakly_canonical(root, ec);
  if (ec) return joined;
  const fs::path realTarget = fs::weakly_canonical(joined, ec);
  if (!ec && !strictlyBelow(realTarget, realRoot)) reject(relative, "leads out of its root through a link");
  return joined;
}

std::optional<std::string> readFile(const fs::path& file, size_t maxBytes, bool* tooLarge, bool traced) {
  // Non-blocking so that a FIFO placed where a file belongs cannot hang the open.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  auto refuse = [&](const std::string& size) {
    ::close(fd);
    if (tooLarge) *tooLarge = true;
    if (traced)
      trace("storage: " + file.string() + " is " + size + " bytes, over the limit of " + std::to_string(maxBytes) +
            "; not read");
    return std::nullopt;
  };
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return refuse(std::to_string(st.st_size));
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    // The file may grow while it is read (another app writing it).
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) return refuse("more than " + std::to_string(maxBytes));
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace rt::storage_detail

namespace rt {

std::optional<std::string> readRegularFile(const std::filesystem::path& file, size_t maxBytes, bool* tooLarge) {
  return storage_detail::readFile(file, maxBytes, tooLarge);
}

}  // namespace rt
