/*
 * Holds the service's base address and uploads host and builds request addresses from them. Both
 * sit in one static object that the setters and reset() change. The setters check an address with
 * split() before storing, so a refused one leaves both values as they were. setBase() replaces the
 * uploads host too, so a separate uploads host has to be set after it.
 */
#include "crosspromo/utils/Path.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace crosspromo {
namespace {

#ifndef SUDSY_CROSSPROMO_SERVICE_URL
// A value given by the build is used as it stands, without a check or an added slash, so it has to
// end with one.
#define SUDSY_CROSSPROMO_SERVICE_URL "https://service.lumivex.example/"
#endif
#ifndef SUDSY_CROSSPROMO_UPLOADS_HOST
#define SUDSY_CROSSPROMO_UPLOADS_HOST "http://service.lumivex.example/"
#endif

struct Addresses {
  std::string base = SUDSY_CROSSPROMO_SERVICE_URL;
  std::string uploads = SUDSY_CROSSPROMO_UPLOADS_HOST;
};

Addresses& addresses() {
  static Addresses a;
  return a;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Parts {
  std::string scheme;  // lower case
  std::string host;    // lower case, without brackets or port
  std::string origin;  // scheme "://" authority "/"
};

// Nothing for an address that is not scheme://authority[/...] with a plain host name or address.
std::optional<Parts> split(std::string_view address) {
  const size_t sep = address.find("://");
  if (sep == std::string_view::npos || sep == 0) return std::nullopt;
  Parts p;
  p.scheme = lower(address.substr(0, sep));
  std::string_view rest = address.substr(sep + 3);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // Text before an '@' is user information, not the host; "localhost:x@other" would otherwise be
  // cut to "localhost".
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  for (unsigned char c : authority)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) return std::nullopt;
  std::string_view host = authority;
  // A bracketed IPv6 address contains colons itself, so it ends at the bracket and not at the
  // first colon: "[::1]:8080" gives "::1", "localhost:80" gives "localhost".
  if (host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = host.substr(1, close - 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) return std::nullopt;
  p.host = lower(host);
  p.origin = p.scheme + "://" + lower(authority) + "/";
  return p;
}

// 127.0.0.0/8 written as four decimal parts, ::1, or localhost.
bool loopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  // Only a prefix test: "127.example" gets past it and is refused below, because "example" is
  // longer than three characters.
  if (host.rfind("127.", 0) != 0) return false;
  int parts = 0;
  size_t from = 0;
  // The bound includes host.size(), so a trailing dot yields an empty last part and is refused.
  // "127.1" ends with two parts and is refused as well. The length limit keeps std::stoi at 999 or
  // less.
  while (from <= host.size()) {
    const size_t dot = std::min(host.find('.', from), host.size());
    const std::string part = host.substr(from, dot - from);
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit) || std::stoi(part) > 255)
      return false;
    ++parts;
    from = dot + 1;
  }
  return parts == 4;
}

}  // namespace

bool Path::isLoopback(std::string_view address) {
  auto p = split(address);
  return p && (p->scheme == "http" || p->scheme == "https") && loopbackHost(p->host);
}

std::string Path::setBase(std::string_view baseAddress) {
  auto p = split(baseAddress);
  if (!p || (p->scheme != "https" && p->scheme != "http"))
    return "the service address must be an http or https address, not \"" + std::string(baseAddress) + "\"";
  if (p->scheme == "http" && !loopbackHost(p->host))
    return "the service address must use https off the loopback, not \"" + std::string(baseAddress) + "\"";
  std::string base(baseAddress);
  // split() has refused empty text, so back() has a character to read.
  if (base.back() != '/') base += '/';
  addresses().base = base;
  // Only scheme, host and port are taken: a base ending in "/dir/" gives an uploads host without
  // "dir/".
  addresses().uploads = p->origin;
  return {};
}

std::string Path::setUploadsHost(std::string_view plainAddress) {
  auto p = split(plainAddress);
  if (!p || (p->scheme != "https" && p->scheme != "http"))
    return "the uploads address must be an http or https address, not \"" + std::string(plainAddress) + "\"";
  // Plain HTTP is accepted off the loopback here, unlike in setBase(), because icon() changes the
  // scheme when it builds an address. A path in the address is kept.
  std::string uploads(plainAddress);
  if (uploads.back() != '/') uploads += '/';
  addresses().uploads = uploads;
  return {};
}

const std::string& Path::base() { return addresses().base; }

std::string Path::url() { return addresses().base + "index.php?r="; }

std::string Path::icon(std::string_view fileName) {
  std::string host = addresses().uploads;
  // The uploads host is named in its plain form; off the loopback it is reached over HTTPS.
  if (lower(host.substr(0, 7)) == "http://" && !isLoopback(host)) host = "https://" + host.substr(7);
  return host + "images/uploads/" + std::string(fileName);
}

void Path::reset() { addresses() = Addresses{}; }

}  // namespace crosspromo
