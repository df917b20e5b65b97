/*
 * Keeps the newest lines in a ring of fixed slots and writes them to a descriptor with plain
 * write() calls. The running count added_ picks the slot and tells readers where the oldest line
 * lies.
 */
#include "app/autoplay/EventLog.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace autoplay {

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // write() may take only part of the text, so the rest is offered again; an interrupted call is
    // repeated, other errors end it.
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void EventLog::add(std::string_view line) {
  const size_t slot = added_.load(std::memory_order_relaxed) % kKept;
  const size_t n = std::min(line.size(), kLineBytes);
  std::memcpy(lines_[slot].data(), line.data(), n);
  sizes_[slot] = n;
  added_.store(added_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

std::vector<std::string> EventLog::lines() const {
  const size_t added = added_.load(std::memory_order_acquire);
  const size_t count = std::min(added, kKept);
  std::vector<std::string> out;
  // After 23 lines, i runs from 3 to 22, starting at slot 3.
  for (size_t i = added - count; i < added; ++i) out.emplace_back(lines_[i % kKept].data(), sizes_[i % kKept]);
  return out;
}

void EventLog::write(int fd) const {
  const size_t added = added_.load(std::memory_order_acquire);
  const size_t count = std::min(added, kKept);
  for (size_t i = added - count; i < added; ++i) {
    writeAll(fd, "  ");
    writeAll(fd, std::string_view(lines_[i % kKept].data(), sizes_[i % kKept]));
    writeAll(fd, "\n");
  }
}

}  // namespace autoplay
