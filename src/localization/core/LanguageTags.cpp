/*
 * Turns two spellings of a language, a flag label and a device's locale string, into language tags
 * such as "es-AR". Labels go through a small fixed table, while device strings are cut into
 * subtags and judged by their shape alone, with no list of known regions. Neither path keeps any
 * state.
 */
#include "localization/core/LanguageTags.h"

#include <cctype>
#include <utility>
#include <vector>

namespace localization::core {
namespace {

// Empty input fails the test, so an empty subtag never counts as letters or digits.
bool allOf(std::string_view s, int (*test)(int)) {
  for (char c : s)
    if (!test(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string uppered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string contentTag(std::string_view iconLabel) {
  static const std::pair<std::string_view, std::string_view> kRegional[] = {
      {"en_us", "en-US"}, {"en_uk", "en-GB"}, {"es_ar", "es-AR"},
      {"es_mx", "es-MX"}, {"br", "pt-BR"},    {"zh", "zh-CN"}};
  for (auto [label, tag] : kRegional)
    if (label == iconLabel) return std::string(tag);
  return std::string(iconLabel);
}

std::string deviceRegionTag(std::string_view deviceCode) {
  // A POSIX locale ("pt_BR.UTF-8@euro") ends its territory at the encoding or modifier.
  deviceCode = deviceCode.substr(0, deviceCode.find_first_of(".@"));
  std::vector<std::string_view> parts;
  // The bound is inclusive so that a trailing separator still yields an empty last part: "pt-"
  // gives "pt" and "", and the empty region is refused below.
  for (size_t start = 0; start <= deviceCode.size();) {
    const size_t end = std::min(deviceCode.find_first_of("-_", start), deviceCode.size());
    parts.push_back(deviceCode.substr(start, end - start));
    start = end + 1;
  }
  if (parts.size() < 2 || parts[0].size() < 2 || parts[0].size() > 3 || !allOf(parts[0], std::isalpha)) return "";
  size_t at = 1;
  if (parts[at].size() == 4 && allOf(parts[at], std::isalpha)) ++at;  // a script subtag ("Latn")
  // With "es-Latn" the script step leaves `at` at 2, past both parts, so there is no region to
  // read.
  if (at >= parts.size()) return "";
  const std::string_view region = parts[at];
  const bool letters = region.size() == 2 && allOf(region, std::isalpha);
  const bool digits = region.size() == 3 && allOf(region, std::isdigit);  // "419", Latin America
  if (!letters && !digits) return "";
  return lowered(parts[0]) + "-" + uppered(region);
}

}  // namespace localization::core
