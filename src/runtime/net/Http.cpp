/*
 * Checks addresses against a fixed list of schemes before they go to the system, and
 * percent-encodes text for use in URLs.
 */
#include "runtime/net/Http.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rt {
namespace {

constexpr std::array kOpenableSchemes = {
    std::string_view("http"),  std::string_view("https"),     std::string_view("market"),
    std::string_view("itms-apps"), std::string_view("itms-appss"), std::string_view("amzn"),
    std::string_view("samsungapps"),
};

}  // namespace

bool openableUrl(std::string_view url) {
  // Control characters and blanks never belong in an address; the opener would see them verbatim.
  if (std::any_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
      }))
    return false;
  const size_t colon = url.find(':');
  // Needs something on both sides of the first colon: ":x" and "http:" are refused.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == url.size()) return false;
  std::string scheme(url.substr(0, colon));
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The whole scheme must match, in any letter case: "HTTPS:" passes, "httpx:" does not.
  return std::find(kOpenableSchemes.begin(), kOpenableSchemes.end(), scheme) != kOpenableSchemes.end();
}

std::string urlEncode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Works on bytes, unsigned so that the table index stays within 0 to 15: a space becomes %20,
  // and é in UTF-8 becomes %C3%A9.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace rt
