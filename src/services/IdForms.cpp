/*
 * Checks identifiers by exact length and character class alone; a well-formed id may still be
 * unknown to its network.
 */
#include "services/IdForms.h"

#include <algorithm>
#include <cctype>

namespace services {
namespace {

// The cast keeps negative chars out of the cctype tests, where they are undefined behaviour.
bool allOf(std::string_view s, int (*test)(int)) {
  return std::all_of(s.begin(), s.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

bool isHexDigits(std::string_view value, size_t count) { return value.size() == count && allOf(value, isxdigit); }

bool isAdMobUnitId(std::string_view value) {
  constexpr std::string_view prefix = "ca-app-pub-";
  // Exactly 11 + 16 + 1 + 10 = 38 characters, which keeps rest[16] and both substr calls below in
  // range.
  if (value.size() != prefix.size() + 16 + 1 + 10 || value.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = value.substr(prefix.size());
  return allOf(rest.substr(0, 16), isdigit) && rest[16] == '/' && allOf(rest.substr(17), isdigit);
}

}  // namespace services
