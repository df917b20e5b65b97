#include "runtime/json/BoundedJson.h"

namespace rt {
namespace {

using json = nlohmann::json;

struct TooDeep {};

}  // namespace

JsonRead parseBoundedJson(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes)
    return {std::nullopt, "is " + std::to_string(text.size()) + " bytes, over the limit of " +
                              std::to_string(limits.maxBytes)};
  // The parser itself keeps its nesting on the heap; the callback stops it at the limit, before
  // a deeper value is built.
  const json::parser_callback_t depthCheck = [&limits](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= limits.maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    json value = json::parse(text, depthCheck, /*allow_exceptions=*/true);
    return {std::move(value), {}};
  } catch (const TooDeep&) {
    return {std::nullopt, "nests deeper than " + std::to_string(limits.maxDepth) + " levels"};
  } catch (const json::exception& e) {
    return {std::nullopt, std::string("is not valid JSON (") + e.what() + ")"};
  }
}

}  // namespace rt
