#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace autoplay {

// The latest lines of a run, kept in fixed buffers so that a fatal signal handler can still
// print them (write() of memory that is already there; nothing allocated).
class EventLog {
 public:
  static constexpr size_t kKept = 20;
  static constexpr size_t kLineBytes = 200;  // longer lines are cut

  void add(std::string_view line);
  // Oldest first.
  std::vector<std::string> lines() const;
  // Each line indented, oldest first; async-signal-safe.
  void write(int fd) const;

 private:
  std::array<std::array<char, kLineBytes>, kKept> lines_{};
  std::array<size_t, kKept> sizes_{};
  std::atomic<size_t> added_{0};
};

// Writes `text` whole to `fd`; async-signal-safe.
void writeAll(int fd, std::string_view text);

}  // namespace autoplay
