#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Timeline.h"

namespace rt {

// Reads one symbol document (the format of docs/symbols.md) into timelines. Every problem is
// appended to `problems` as "<origin>: <class>: <what>"; the parts at fault are left out and the
// rest is still returned. References to other classes are not resolved here.
std::vector<std::shared_ptr<Timeline>> readSymbolDocument(std::string_view json, const std::string& origin,
                                                          std::vector<std::string>& problems);

// The colour notations of the format: "#rrggbb" or "#rrggbbaa".
std::optional<Color> parseColor(std::string_view text);

}  // namespace rt
