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
  virtual ~HttpClient() = default;
  virtual RequestId get(const std::string& url, HttpHandler done) = 0;
  // Form POST (application/x-www-form-urlencoded), fields in the given order.
  virtual RequestId post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                         HttpHandler done) = 0;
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

// Whether an address may be handed to the system's opener: web pages (http, https) and store
// links (market, itms-apps, itms-appss, amzn, samsungapps), without blanks or control characters.
bool openableUrl(std::string_view url);

}  // namespace rt
