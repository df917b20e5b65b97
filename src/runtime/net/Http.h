#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rt {

struct HttpResponse {
  int status = 0;      // 0 when no answer arrived
  std::string body;    // text or raw bytes
  std::string error;   // empty on success
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

using HttpHandler = std::function<void(const HttpResponse&)>;
using RequestId = unsigned long long;

// HTTP as the game sees it. Completions always arrive on the main thread, after the call that
// started the request has returned.
class HttpClient {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  virtual ~HttpClient() = default;
  // `maxBytes` is the most of the answer, once decompressed, that the caller takes: the transfer
  // stops when more arrives, and the answer is an error (tooLargeError) with no body.
  virtual RequestId get(const std::string& url, size_t maxBytes, HttpHandler done) = 0;
  // Form POST (application/x-www-form-urlencoded), fields in the given order.
  virtual RequestId post(const std::string& url, const Fields& fields, size_t maxBytes, HttpHandler done) = 0;
  // The handler of a cancelled request is never called.
  virtual void cancel(RequestId id) = 0;
};

// Opening addresses in the system's browser or store.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) = 0;
};

std::string urlEncode(std::string_view s);

// The error of an answer cut off at `maxBytes`.
std::string tooLargeError(size_t maxBytes);

// Whether the host of an http or https address is the loopback (127.0.0.0/8, [::1], localhost).
bool loopbackAddress(std::string_view url);

// Whether a redirect from `from` to `to` may be followed: from HTTPS only to HTTPS, from plain
// HTTP only to the loopback (plain HTTP is for a local test service, and a redirect must not
// carry a request off the machine in the clear).
bool redirectAllowed(std::string_view from, std::string_view to);

// Whether an address may be handed to the system's opener: web pages (http, https) and store
// links (market, itms-apps, itms-appss, amzn, samsungapps), without blanks or control characters.
bool openableUrl(std::string_view url);

}  // namespace rt
