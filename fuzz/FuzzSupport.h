#pragma once

// Shared by the fuzz targets: the libFuzzer entry point, a quiet trace, and a check that aborts
// (a finding) when an invariant of the parser does not hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "runtime/Trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

inline std::string_view bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Tracing every rejected line would make the run about the terminal, not the parser.
inline void quietTrace() {
  static const bool once = (rt::setTraceSink([](std::string_view) {}), true);
  (void)once;
}

// A folder of this process's own for targets that go through files; in memory where there is
// /dev/shm, since every write is synced.
inline const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    auto d = base / ("sudsy-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

inline void require(bool holds, const char* what) {
  if (!holds) fail(what);
}

}  // namespace fuzz
