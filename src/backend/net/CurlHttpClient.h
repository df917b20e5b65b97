#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Time.h"
#include "runtime/net/Http.h"

namespace rt {
class Runtime;
}

namespace backend {

struct CurlHttpOptions {
  rt::Millis connectTimeout{10'000};
  rt::Millis totalTimeout{30'000};
  long maxRedirects = 5;
  // A ceiling over every request's own limit.
  size_t maxResponseBytes = 20 * 1024 * 1024;
  // Transfers to one host at a time; the others wait, their timeouts not yet running.
  size_t maxPerHost = 4;
  // Extra trust anchors in PEM; empty means the system's bundle. Verification is always on.
  std::string caFile;
  std::string userAgent = "Sudsy/1.0";
};

// HTTP and HTTPS through libcurl. Transfers run on one worker thread; each completion is posted
// to the main thread (Runtime::post), where its handler runs unless the request was cancelled.
// Redirects are followed here, not by curl, so each one is checked by rt::redirectAllowed before
// its host is even looked up.
class CurlHttpClient : public rt::HttpClient {
 public:
  using Poster = std::function<void(std::function<void()>)>;

  explicit CurlHttpClient(CurlHttpOptions options = {});
  // Cancels what is in flight and stops the worker; no handler runs afterwards.
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  // The runtime is built with its services, so the client learns where to post afterwards.
  // Completions that arrive before then wait for it.
  void attach(rt::Runtime& runtime);
  void setPoster(Poster poster);

  rt::RequestId get(const std::string& url, size_t maxBytes, rt::HttpHandler done) override;
  rt::RequestId post(const std::string& url, const Fields& fields, size_t maxBytes, rt::HttpHandler done) override;
  void cancel(rt::RequestId id) override;
  // Requests started and not yet completed on the main thread (nor cancelled). Main thread only.
  size_t pending() const;
  // Waits in wall time, without moving the runtime's clock, until no request is pending and no
  // completion waits to run (completions may start new requests, which are waited for too).
  // False when `limit` passed first.
  bool settle(rt::Runtime& runtime, std::chrono::milliseconds limit);

 private:
  struct Core;
  rt::RequestId start(std::string url, bool isPost, std::string body, size_t maxBytes, rt::HttpHandler done);

  std::shared_ptr<Core> core_;
};

}  // namespace backend
