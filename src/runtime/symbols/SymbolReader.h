#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Timeline.h"

namespace rt {

// Limits of the art: far beyond what the game's drawings need, low enough that a damaged or
// hostile file is refused before it costs the start-up its memory or its time.
struct SymbolLimits {
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;
  static constexpr int kMaxNesting = 64;          // brackets within one document
  static constexpr size_t kMaxClasses = 4096;     // in the whole library
  static constexpr int kMaxFrames = 10000;        // of one class
  static constexpr size_t kMaxChildren = 2000;    // entries of one class's timeline
  static constexpr int kMaxClassNesting = 32;     // clips inside clips inside clips
  static constexpr double kMaxCoordinate = 1e6;   // any position, size, angle or scale
  static constexpr double kMaxTextSize = TextFormat::kMaxSize;  // font size and leading
  static constexpr size_t kMaxPathBytes = 65536;  // SVG path data of one primitive
};

// Reads one symbol document (the format of docs/symbols.md) into timelines. Every problem is
// appended to `problems` as "<origin>: <class>: <what>"; the parts at fault are left out and the
// rest is still returned. References to other classes are not resolved here.
std::vector<std::shared_ptr<Timeline>> readSymbolDocument(std::string_view json, const std::string& origin,
                                                          std::vector<std::string>& problems);

// The colour notations of the format: "#rrggbb" or "#rrggbbaa".
std::optional<Color> parseColor(std::string_view text);

}  // namespace rt
