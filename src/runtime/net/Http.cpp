/*
 * Checks addresses by their text alone: no name is looked up and nothing is sent. schemeAndHost
 * cuts an http or https address down to scheme and host, loopbackAddress tests that host, and
 * redirectAllowed applies both to the two ends of a redirect. openableUrl looks only at the
 * characters and the scheme, so it takes store links as well. The remaining functions build
 * strings for requests and their errors.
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

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "http" or "https" and the host of an address, lower case; empty scheme for anything else.
std::pair<std::string, std::string> schemeAndHost(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return {};
  std::string scheme = lowerAscii(url.substr(0, sep));
  if (scheme != "http" && scheme != "https") return {};
  std::string_view authority = url.substr(sep + 3);
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  // What stands before the last '@' is user info: "localhost@other:80" leaves "other:80".
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string_view host;
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return {};
    // Only a port may follow the bracket. The brackets stay in the host, which loopbackAddress
    // compares with "[::1]".
    if (close + 1 < authority.size() && authority[close + 1] != ':') return {};
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  return {scheme, lowerAscii(host)};
}

bool loopbackV4(std::string_view host) {
  int parts = 0;
  size_t at = 0;
  while (at <= host.size()) {
    size_t dot = host.find('.', at);
    std::string_view part = host.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
    // At most three digits a part, so std::stoi below cannot overflow.
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    if (std::stoi(std::string(part)) > 255 || (parts == 0 && part != "127")) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  // Short forms are refused: "127.1" has two parts.
  return parts == 4;
}

}  // namespace

std::string tooLargeError(size_t maxBytes) { return "response larger than " + std::to_string(maxBytes) + " bytes"; }

bool loopbackAddress(std::string_view url) {
  const auto [scheme, host] = schemeAndHost(url);
  if (scheme.empty()) return false;
  return host == "localhost" || host == "[::1]" || loopbackV4(host);
}

bool redirectAllowed(std::string_view from, std::string_view to) {
  const auto [fromScheme, fromHost] = schemeAndHost(from);
  const auto [toScheme, toHost] = schemeAndHost(to);
  if (fromScheme.empty() || toScheme.empty()) return false;
  // From plain HTTP, even an https target is refused unless it is on the loopback.
  if (fromScheme == "https") return toScheme == "https";
  return loopbackAddress(to);
}

bool openableUrl(std::string_view url) {
  // Control characters and blanks never belong in an address; the opener would see them verbatim.
  if (std::any_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
      }))
    return false;
  const size_t colon = url.find(':');
  // Something must stand on both sides of the colon, but "//" is not required: "market:x" passes.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == url.size()) return false;
  std::string scheme(url.substr(0, colon));
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(kOpenableSchemes.begin(), kOpenableSchemes.end(), scheme) != kOpenableSchemes.end();
}

std::string urlEncode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so both hex digits index within the table: a space, 0x20, becomes "%20".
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
