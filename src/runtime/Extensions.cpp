/*
 * Extension contexts are made by looking up an opener by id and calling it, and the values they
 * exchange can be turned into text.
 */
#include "runtime/Extensions.h"

#include <cmath>
#include <cstdio>

#include "runtime/Trace.h"

namespace rt {

void Extensions::withdraw(std::string_view id) {
  auto it = openers_.find(id);
  if (it != openers_.end()) openers_.erase(it);
}

std::unique_ptr<ExtensionContext> Extensions::createExtensionContext(std::string_view id,
                                                                     std::string_view contextType) const {
  auto it = openers_.find(id);
  if (it == openers_.end()) return nullptr;
  // An opener that throws a std::exception is traced and gives null, so callers handle a failed
  // initialiser just like an unknown id.
  try {
    return it->second(contextType);
  } catch (const std::exception& e) {
    trace("extension " + std::string(id) + ": " + e.what());
    return nullptr;
  }
}

std::string toText(const ExtensionContext::Value& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (auto* d = std::get_if<double>(&value)) {
    // Whole numbers print without a fraction, so 3.0 becomes "3". The finite and 1e15 tests come
    // before the cast because converting a double outside the range of long long is undefined.
    if (std::isfinite(*d) && *d == std::floor(*d) && std::fabs(*d) < 1e15)
      return std::to_string(static_cast<long long>(*d));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", *d);
    return buf;
  }
  // Reached only for monostate, the alternative that holds no value.
  return {};
}

}  // namespace rt
