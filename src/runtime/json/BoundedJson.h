#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rt {

// Limits for JSON that comes from outside (stored records, files other apps write, answers of
// web services). The writer and the comparison operators recurse on nesting, so a document
// deeper than the limit is refused before it becomes a value.
struct JsonLimits {
  static constexpr size_t kDefaultMaxBytes = size_t{1} << 20;
  static constexpr int kDefaultMaxDepth = 64;

  size_t maxBytes = kDefaultMaxBytes;
  int maxDepth = kDefaultMaxDepth;
};

struct JsonRead {
  std::optional<nlohmann::json> value;
  // Why nothing was read, worded to follow the name of what was read ("is 3 MB, over ...").
  std::string error;
};

// Parses `text` as one JSON document within `limits`; never recurses on the input's depth.
JsonRead parseBoundedJson(std::string_view text, const JsonLimits& limits = {});

}  // namespace rt
