/*
 * Runs the HTTP client against real servers on the loopback, in the clear and over TLS, and checks
 * what reaches a request's handler: status, body, error text, and the thread and moment of the
 * call. A finished answer is posted to the runtime and waits there until advance() hands it over,
 * so a test has to keep advancing the runtime to see a result. A route that holds its answer until
 * the server is released lets tests decide what is in flight at a given moment. Redirect and size
 * routes take their numbers from the path, which puts cases just inside and just outside a limit
 * side by side.
 */
#include "backend/net/CurlHttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <tuple>
#include <thread>

#include "runtime/Runtime.h"

#include "../support/FaultServer.h"
#include "../support/LoopbackHttpServer.h"
#include "../support/TestPki.h"

using backend::CurlHttpClient;
using backend::CurlHttpOptions;
using namespace std::chrono_literals;

namespace {

// Large enough for every answer these tests expect.
constexpr size_t kAnyAnswer = 1 << 20;

using TestServer = testsupport::LoopbackHttpServer;

// 1024 bytes, each value four times. The zero bytes would cut short a body handled as a C string,
// and the line-end bytes would show any text conversion.
std::string allBytes() {
  std::string s;
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("Grüße, 日本\nline two\n", "text/plain; charset=utf-8");
    });
    server_.routes().Get("/binary", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(allBytes(), "application/octet-stream");
    });
    server_.routes().Get("/empty", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("", "text/plain");
    });
    server_.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server_.routes().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Blocks the server's thread for this request until a test calls release(), so the request
      // stays in flight as long as the test needs.
      server_.holdUntilReleased();
      res.set_content("late", "text/plain");
    });
    server_.routes().Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      // Runs on a server thread while the test reads formRequest_ on its own, so both sides take
      // the lock.
      std::lock_guard lock(formMutex_);
      formRequest_ = req;
      res.set_content("thanks", "text/plain");
    });
    server_.routes().Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      // The number is how many redirects are still to come: /hop/2 leads to /hop/1, then to
      // /hop/0, which answers.
      int n = std::stoi(req.matches[1]);
      if (n == 0)
        res.set_content("landed", "text/plain");
      else
        res.set_redirect(server_.url("/hop/" + std::to_string(n - 1)));
    });
    server_.routes().Get(R"(/away/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
      // The .invalid names are reserved and never resolve. Any other word leads back to this
      // server under the name localhost, which is still the loopback.
      const std::string to = req.matches[1];
      if (to == "plain") res.set_redirect("http://probe.invalid/icon.png");
      else if (to == "tls") res.set_redirect("https://probe.invalid/icon.png");
      else res.set_redirect(server_.url("/text", "localhost"));
    });
    server_.routes().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server_.routes().Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // set_content() announces the length in a header, so the size can be known before the body
      // arrives.
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    server_.routes().Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // A chunked answer announces no length, so its size shows only as the bytes are counted. The
      // provider is called again after this handler has returned, hence the shared counter. For
      // 1001 bytes it sends ten pieces of 100 and one of 1.
      auto left = std::make_shared<size_t>(std::stoul(req.matches[1]));
      res.set_chunked_content_provider("text/plain", [left](size_t, httplib::DataSink& sink) {
        const size_t n = std::min<size_t>(*left, 100);
        if (n > 0) sink.write(std::string(n, 'y').data(), n);
        *left -= n;
        // done() ends the body; returning false instead would break off the connection.
        if (*left == 0) sink.done();
        return true;
      });
    });
    // Started once its routes are in place, so none is added while server threads look them up.
    server_.start();
  }

  // The client lives in the runtime's services, as in the game.
  CurlHttpClient& client(CurlHttpOptions options = {}) {
    rt::RuntimeServices services;
    auto http = std::make_unique<CurlHttpClient>(options);
    // Keeps the client reachable once the runtime owns it. The reference returned is good until
    // the next client() call, which replaces the runtime and the client with it.
    auto* raw = http.get();
    services.http = std::move(http);
    runtime_.emplace(rt::RuntimeConfig{}, std::move(services));
    // The client has to know the runtime it posts its answers to; until attach() they wait.
    raw->attach(*runtime_);
    return *raw;
  }

  // Advances the runtime in small real-time steps until `pred` holds (5 s at most).
  template <class Pred>
  bool pump(Pred pred, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Tested before the first advance, so a condition that already holds returns without running
    // anything. With a condition that never holds, pump() simply runs the runtime for the given
    // time, which tests use to show that nothing more arrives.
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(2ms);
      runtime_->advance(rt::Millis(2));
    }
    return true;
  }

  // Makes a blocking call of an asynchronous one: the handler runs inside pump(), on this thread.
  rt::HttpResponse fetch(CurlHttpClient& http, const std::string& url) {
    std::optional<rt::HttpResponse> got;
    http.get(url, kAnyAnswer, [&](const rt::HttpResponse& r) { got = r; });
    EXPECT_TRUE(pump([&] { return got.has_value(); })) << url;
    // After a timeout, already recorded as a failure, an empty response lets the test go on
    // without reading an empty optional.
    return got.value_or(rt::HttpResponse{});
  }

  TestServer server_;
  // Declared after server_ and so destroyed before it, which ends the client while the server
  // still exists.
  std::optional<rt::Runtime> runtime_;
  std::mutex formMutex_;
  // Guarded by formMutex_.
  httplib::Request formRequest_;
};

TEST_F(HttpClientTest, GetReturnsBodiesByteExact) {
  auto& http = client();
  // Multi-byte text, every byte value, and no bytes at all: an empty body with status 200 is a
  // success.
  const std::pair<const char*, std::string> cases[] = {
      {"/text", "Grüße, 日本\nline two\n"},
      {"/binary", allBytes()},
      {"/empty", ""},
  };
  for (const auto& [path, body] : cases) {
    auto r = fetch(http, server_.url(path));
    EXPECT_EQ(r.status, 200) << path;
    EXPECT_TRUE(r.ok()) << path << ": " << r.error;
    EXPECT_EQ(r.body, body) << path;
  }
}

TEST_F(HttpClientTest, HandlerRunsOnTheMainThreadOnlyWhenTheRuntimeAdvances) {
  auto& http = client();
  const auto mainThread = std::this_thread::get_id();
  int calls = 0;
  bool returned = false;
  std::thread::id ranOn;
  http.get(server_.url("/text"), kAnyAnswer, [&](const rt::HttpResponse&) {
    ++calls;
    ranOn = std::this_thread::get_id();
    EXPECT_TRUE(returned) << "handler ran inside get()";
  });
  // Set only after get() has returned, so a handler called from within it would find false.
  returned = true;
  // Waits without advancing, so the answer is posted but must not be delivered yet; the single
  // advance() below is what calls the handler.
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!runtime_->hasPosted() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(runtime_->hasPosted());
  EXPECT_EQ(calls, 0);
  runtime_->advance(rt::Millis(1));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(HttpClientTest, PostSendsFieldsFormEncodedInOrder) {
  auto& http = client();
  // Names and values with the characters that carry meaning in a form body, such as & = + % and
  // spaces, then non-ASCII text, an empty value, and the name "k" twice, which a plain map would
  // reduce to one.
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"name", "Zoë 日本"},       {"a&b", "c=d&e"},   {"with space", " lead and trail "},
      {"plus", "1+1=2"},          {"empty", ""},      {"percent", "100%"},
      {"k", "first"},             {"k", "second"},    {"device_id", "3f2a-9c"},
  };
  std::optional<rt::HttpResponse> got;
  http.post(server_.url("/form"), fields, kAnyAnswer, [&](const rt::HttpResponse& r) { got = r; });
  ASSERT_TRUE(pump([&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok()) << got->error;
  EXPECT_EQ(got->body, "thanks");

  std::lock_guard lock(formMutex_);
  EXPECT_EQ(formRequest_.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
  // The server's own form parser, then the order of the pairs on the wire.
  EXPECT_EQ(formRequest_.get_param_value("name"), "Zoë 日本");
  EXPECT_EQ(formRequest_.get_param_value("a&b"), "c=d&e");
  EXPECT_EQ(formRequest_.get_param_value("with space"), " lead and trail ");
  EXPECT_EQ(formRequest_.get_param_value("plus"), "1+1=2");
  EXPECT_TRUE(formRequest_.has_param("empty"));
  EXPECT_EQ(formRequest_.get_param_value("percent"), "100%");
  EXPECT_EQ(formRequest_.get_param_value("k", 0), "first");
  EXPECT_EQ(formRequest_.get_param_value("k", 1), "second");
  std::vector<std::pair<std::string, std::string>> onWire;
  // The parsed parameters do not keep the order across different names, so the raw body is split
  // again here.
  httplib::detail::split(formRequest_.body.data(), formRequest_.body.data() + formRequest_.body.size(), '&',
                         [&](const char* b, const char* e) {
                           std::string pair(b, e);
                           // The first = divides name from value. The pair a&b with c=d&e survives
                           // this only if its own & and = were sent escaped.
                           auto eq = pair.find('=');
                           ASSERT_NE(eq, std::string::npos) << pair;
                           // The true argument reads + as a space, so a space may arrive as + or
                           // %20, while a real plus must have been sent as %2B.
                           onWire.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), true),
                                               httplib::detail::decode_url(pair.substr(eq + 1), true));
                         });
  EXPECT_EQ(onWire, fields);
}

TEST_F(HttpClientTest, FailuresAreReportedNotThrown) {
  auto& http = client();
  // An error status is still an answer: status and body come through and the error text stays
  // empty, although ok() is false.
  auto notFound = fetch(http, server_.url("/missing"));
  EXPECT_EQ(notFound.status, 404);
  EXPECT_FALSE(notFound.ok());
  EXPECT_TRUE(notFound.error.empty()) << notFound.error;
  EXPECT_EQ(notFound.body, "no such page");

  // Nothing listens on this port, so there is no HTTP status at all: it stays 0 and the error text
  // tells what happened.
  auto refused = fetch(http, "http://127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/");
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.ok());
  EXPECT_FALSE(refused.error.empty());

  // libcurl itself can read file URLs, so the client has to rule the scheme out; the empty body
  // shows that nothing was read.
  auto unsupported = fetch(http, "file:///etc/hostname");
  EXPECT_FALSE(unsupported.ok());
  EXPECT_TRUE(unsupported.body.empty());
  EXPECT_FALSE(unsupported.error.empty());
}

TEST_F(HttpClientTest, SlowServerRunsIntoTheTimeout) {
  CurlHttpOptions options;
  options.totalTimeout = 300ms;
  auto& http = client(options);
  const auto start = std::chrono::steady_clock::now();
  auto r = fetch(http, server_.url("/slow"));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
  // The lower bound leaves 50 ms of slack for timers. The upper one lies below the 5 s limit of
  // pump(), so the client's own timeout must have ended the wait.
  EXPECT_GE(took, 250ms);
  EXPECT_LT(took, 3s);
}

TEST_F(HttpClientTest, RedirectsAreFollowedFiveTimesAndOnlyToTheWeb) {
  auto& http = client();
  // Five redirects are the most that are followed, so /hop/5 still lands and /hop/6 fails on its
  // sixth.
  auto five = fetch(http, server_.url("/hop/5"));
  EXPECT_TRUE(five.ok()) << five.error;
  EXPECT_EQ(five.body, "landed");

  auto six = fetch(http, server_.url("/hop/6"));
  EXPECT_FALSE(six.ok());
  EXPECT_FALSE(six.error.empty());

  auto toFile = fetch(http, server_.url("/to-file"));
  EXPECT_FALSE(toFile.ok());
  EXPECT_TRUE(toFile.body.empty());
}

// A loopback service may send a request on only to the loopback: not in the clear to another
// host, nor to HTTPS elsewhere. The refused host is never looked up.
TEST_F(HttpClientTest, RedirectsFromThePlainLoopbackStayOnTheLoopback) {
  auto& http = client();
  for (const char* to : {"plain", "tls"}) {
    auto r = fetch(http, server_.url(std::string("/away/") + to));
    EXPECT_FALSE(r.ok()) << to;
    // The status is that of the redirect itself, since it was not followed.
    EXPECT_EQ(r.status, 302) << to;
    // A lookup of an .invalid name would fail with a different message, so this word shows that
    // the client stopped before trying.
    EXPECT_NE(r.error.find("refused"), std::string::npos) << to << ": " << r.error;
    EXPECT_TRUE(r.body.empty()) << to;
  }
  auto local = fetch(http, server_.url("/away/loopback"));
  EXPECT_TRUE(local.ok()) << local.error;
  EXPECT_EQ(local.body, "Grüße, 日本\nline two\n");
}

TEST_F(HttpClientTest, EachRequestKeepsNoMoreThanItsOwnLimit) {
  auto& http = client();
  // A body of exactly the limit fits. One byte more fails, whether the length was announced or
  // counted chunk by chunk, and the same 5001 bytes pass under 6000, so the limit belongs to the
  // request and not to the client.
  for (const auto& [path, limit, fits] : {std::tuple{"/sized/5000", size_t{5000}, true},
                                          std::tuple{"/sized/5001", size_t{5000}, false},
                                          std::tuple{"/chunked/5001", size_t{5000}, false},
                                          std::tuple{"/sized/5001", size_t{6000}, true}}) {
    std::optional<rt::HttpResponse> got;
    http.get(server_.url(path), limit, [&](const rt::HttpResponse& r) { got = r; });
    ASSERT_TRUE(pump([&] { return got.has_value(); })) << path;
    EXPECT_EQ(got->ok(), fits) << path << " " << limit << ": " << got->error;
    if (!fits) {
      EXPECT_EQ(got->error, rt::tooLargeError(limit)) << path;
    }
  }
}

// A page of a thousand icons on one host: a few transfers at a time, the rest waiting for them,
// and another host is not held up by the queue.
TEST_F(HttpClientTest, RequestsToOneHostAreCappedInFlight) {
  CurlHttpOptions options;
  options.maxPerHost = 3;
  auto& http = client(options);
  int done = 0;
  // Ten requests against a cap of three: three reach the server and are held there, and seven wait
  // in the client.
  for (int i = 0; i < 10; ++i)
    http.get(server_.url("/slow"), kAnyAnswer, [&](const rt::HttpResponse& r) { done += r.ok(); });
  ASSERT_TRUE(server_.waitUntilHeld(3));
  // The same server under another name counts as another host, so this one completes while the
  // three are still held.
  auto other = fetch(http, server_.url("/text", "localhost"));
  EXPECT_TRUE(other.ok()) << other.error;
  // Time in which a fourth request would have reached the server if the cap leaked.
  pump([] { return false; }, 200ms);
  EXPECT_EQ(server_.holding(), 3);
  EXPECT_EQ(done, 0);
  server_.release();
  // Each finished transfer has to make room for a waiting one, or the count would stop short of
  // ten.
  EXPECT_TRUE(pump([&] { return done == 10; }));
}

TEST_F(HttpClientTest, AnswersOverTheSizeLimitAreErrors) {
  CurlHttpOptions options;
  // Far below the kAnyAnswer that fetch() passes with each request, so the lower of the two limits
  // has to win.
  options.maxResponseBytes = 1000;
  auto& http = client(options);
  const std::pair<std::string, bool> cases[] = {
      {"/sized/1000", true}, {"/sized/1001", false}, {"/chunked/1000", true}, {"/chunked/1001", false},
      {"/chunked/50000", false},
  };
  for (const auto& [path, fits] : cases) {
    auto r = fetch(http, server_.url(path));
    EXPECT_EQ(r.ok(), fits) << path << ": " << r.error;
    if (fits) {
      EXPECT_EQ(r.body.size(), 1000u) << path;
    } else {
      EXPECT_NE(r.error.find("larger than 1000 bytes"), std::string::npos) << path << ": " << r.error;
      // What arrived before the limit was passed is not handed over.
      EXPECT_TRUE(r.body.empty()) << path;
    }
  }
}

TEST_F(HttpClientTest, CancelledHandlerIsNeverCalled) {
  auto& http = client();
  bool cancelledRan = false;
  auto inFlight = http.get(server_.url("/slow"), kAnyAnswer, [&](const rt::HttpResponse&) { cancelledRan = true; });
  // Makes sure the request has reached the server, so the cancel hits a transfer in flight and not
  // one still queued.
  ASSERT_TRUE(server_.waitUntilHeld(1));
  http.cancel(inFlight);
  server_.release();

  // Finished and posted, but cancelled before the runtime delivered it.
  auto posted = http.get(server_.url("/text"), kAnyAnswer, [&](const rt::HttpResponse&) { cancelledRan = true; });
  // Waits without advancing the runtime, so the answer stays posted and undelivered when it is
  // cancelled.
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!runtime_->hasPosted() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(runtime_->hasPosted());
  http.cancel(posted);

  // Later requests still complete; by then the slow answer has long been sent.
  auto after = fetch(http, server_.url("/slow"));
  EXPECT_EQ(after.body, "late");
  // A little longer, for a cancelled answer that might still turn up late.
  pump([] { return false; }, 200ms);
  EXPECT_FALSE(cancelledRan);
}

TEST_F(HttpClientTest, DestroyingTheClientAbandonsRequestsInFlight) {
  // A runtime without the client among its services, so the client can be destroyed alone while
  // the runtime goes on.
  runtime_.emplace(rt::RuntimeConfig{}, rt::RuntimeServices{});
  auto http = std::make_unique<CurlHttpClient>();
  http->attach(*runtime_);
  bool ran = false;
  http->get(server_.url("/slow"), kAnyAnswer, [&](const rt::HttpResponse&) { ran = true; });
  http->get(server_.url("/slow"), kAnyAnswer, [&](const rt::HttpResponse&) { ran = true; });
  ASSERT_TRUE(server_.waitUntilHeld(2));
  const auto start = std::chrono::steady_clock::now();
  // Both answers are still held by the server, so a destructor that waited for them would not come
  // back in time.
  http.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "shutdown waited for the server";
  server_.release();
  // The runtime outlives the client here; a completion left behind in it would run now.
  pump([] { return false; }, 300ms);
  EXPECT_FALSE(ran);
}

TEST_F(HttpClientTest, CompletionsBeforeAttachWaitForIt) {
  CurlHttpClient http;
  std::optional<rt::HttpResponse> got;
  http.get(server_.url("/text"), kAnyAnswer, [&](const rt::HttpResponse& r) { got = r; });
  // As a rule long enough for the transfer to finish while there is no runtime to post to.
  std::this_thread::sleep_for(300ms);
  runtime_.emplace(rt::RuntimeConfig{}, rt::RuntimeServices{});
  http.attach(*runtime_);
  ASSERT_TRUE(pump([&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok()) << got->error;
}

// --- HTTPS ----------------------------------------------------------------------------------

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Issued for this name only, so URLs meant to succeed must use localhost and not the address.
    const auto cert = pki_.issue("localhost");
    caFile_ = pki_.caFile();
    // Built here and not as a plain member because it needs the certificate first.
    server_.emplace(std::make_unique<httplib::SSLServer>(cert.cert, cert.key));
    server_->routes().Get("/secret", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("over tls", "text/plain");
    });
    server_->routes().Get("/again", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(server_->url("/secret", "localhost"));
    });
    server_->routes().Get("/down", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(plain_.url("/plain"));
    });
    plain_.routes().Get("/plain", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("in the clear", "text/plain");
    });
    // The plain server really runs, so a redirect followed to it would succeed and be noticed.
    plain_.start();
    server_->start();
  }
  // Ends the TLS server while the fixture its routes refer to is still whole.
  void TearDown() override { server_.reset(); }

  rt::HttpResponse fetch(const CurlHttpOptions& options, const std::string& url) {
    rt::Runtime runtime(rt::RuntimeConfig{}, rt::RuntimeServices{});
    // Declared after the runtime and so destroyed before it, which keeps the runtime there for as
    // long as the client may post to it.
    CurlHttpClient http(options);
    http.attach(runtime);
    std::optional<rt::HttpResponse> got;
    http.get(url, kAnyAnswer, [&](const rt::HttpResponse& r) { got = r; });
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!got && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(2ms);
      runtime.advance(rt::Millis(2));
    }
    EXPECT_TRUE(got.has_value()) << url;
    return got.value_or(rt::HttpResponse{});
  }

  testsupport::TestPki pki_;
  std::string caFile_;
  TestServer plain_;
  std::optional<TestServer> server_;
};

TEST_F(HttpsTest, CertificateAndHostNameAreVerified) {
  CurlHttpOptions trusting;
  trusting.caFile = caFile_;
  // Shows first that server, certificate and authority work together, so the failures below come
  // down to the one thing each of them changes.
  auto good = fetch(trusting, server_->url("/secret", "localhost"));
  EXPECT_TRUE(good.ok()) << good.error;
  EXPECT_EQ(good.body, "over tls");

  // The certificate names localhost only.
  auto wrongName = fetch(trusting, server_->url("/secret", "127.0.0.1"));
  EXPECT_FALSE(wrongName.ok());
  EXPECT_FALSE(wrongName.error.empty());
  EXPECT_TRUE(wrongName.body.empty());

  // The system's trust store does not know the test authority.
  auto unknownIssuer = fetch(CurlHttpOptions{}, server_->url("/secret", "localhost"));
  EXPECT_FALSE(unknownIssuer.ok());
  EXPECT_FALSE(unknownIssuer.error.empty());
}

TEST_F(HttpsTest, RedirectsFromTlsStayOnTls) {
  CurlHttpOptions trusting;
  trusting.caFile = caFile_;
  // From TLS to TLS on the same host, which is followed.
  auto again = fetch(trusting, server_->url("/again", "localhost"));
  EXPECT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(again.body, "over tls");

  auto down = fetch(trusting, server_->url("/down", "localhost"));
  EXPECT_FALSE(down.ok());
  EXPECT_FALSE(down.error.empty());
  // The text "in the clear" must not come through, not even next to an error.
  EXPECT_TRUE(down.body.empty());
}

}  // namespace
