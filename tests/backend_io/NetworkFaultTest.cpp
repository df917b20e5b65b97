#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "backend/net/CurlHttpClient.h"
#include "runtime/Runtime.h"

#include "../support/FaultServer.h"
#include "../support/LoopbackHttpServer.h"
#include "../support/TestPki.h"

// The HTTP client against servers that fail in every way a network does: each fault ends as a
// failure (never a success, never a hang), within the client's timeouts, with an error that
// says what happened, while the frames go on.
namespace {

// Large enough for every answer these tests expect.
constexpr size_t kAnyAnswer = 1 << 20;

using namespace std::chrono_literals;
using backend::CurlHttpOptions;
using testsupport::FaultServer;
using Mode = FaultServer::Mode;

constexpr size_t kFiftyMegabytes = FaultServer::kFiftyMegabytes;

// 50 MB of zeros, gzip-compressed: about 50 KB on the wire.
std::string gzipBomb() {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1024 * 1024, '\0');
  std::string out;
  char buf[65536];
  for (size_t i = 0; i <= kFiftyMegabytes / zeros.size(); ++i) {
    const bool last = i == kFiftyMegabytes / zeros.size();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = last ? 0 : static_cast<uInt>(zeros.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

std::string head(const std::string& fields) { return FaultServer::okHead(fields); }

struct FaultCase {
  const char* name;
  const char* scheme;
  std::function<FaultServer::Behaviour()> behaviour;
  const char* error;                                   // a part of the error text
  bool hangs = false;                                  // the server holds the request open
  int connections = 1;                                 // made by the client
};

const FaultCase kCases[] = {
    {"Refused", "http", [] { return FaultServer::refused(); }, "Couldn't connect to server", false, 0},
    {"ResetMidAnswer", "http", [] { return FaultServer::resetMidAnswer(); }, "Connection reset by peer"},
    {"CutShortMidAnswer", "http",
     [] { return FaultServer::reply(head("Content-Length: 100000\r\n") + std::string(1000, 'c')); },
     "transfer closed with 99000 bytes remaining"},
    {"SlowDrip", "http", [] { return FaultServer::slowDrip(); }, "timed out", true},
    {"NeverAnswers", "http", [] { return FaultServer::silent(); }, "timed out", true},
    {"Garbage", "http", [] { return FaultServer::garbage(); }, "HTTP/0.9"},
    {"GarbageStatusLine", "http", [] { return FaultServer::reply("HTTP/1.1 two hundred\r\n\r\nhello"); },
     "Unsupported HTTP"},
    {"FiftyMegabytesAnnounced", "http", [] { return FaultServer::fiftyMegabytes(true); }, "response larger than"},
    {"FiftyMegabytesUntilClose", "http", [] { return FaultServer::fiftyMegabytes(false); }, "response larger than"},
    {"FiftyMegabytesCompressed", "http",
     [] {
       static const std::string bomb = gzipBomb();
       return FaultServer::reply(head("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) +
                                      "\r\n") +
                                 bomb);
     },
     "response larger than"},
    {"EndlessHeaders", "http",
     [] {
       return FaultServer::Behaviour{Mode::Stream, "HTTP/1.1 200 OK\r\n", "X-Filler: " + std::string(1000, 'h') + "\r\n",
                                     0, {}, kFiftyMegabytes};
     },
     "Too large response headers"},
    {"RedirectLoop", "http", [] { return FaultServer::redirectLoop(); }, "Maximum (5) redirects followed", false, 1 + 5},
    // A fatal alert (handshake failure) in answer to the client's hello.
    {"TlsHandshakeRefused", "https", [] { return FaultServer::reply(std::string("\x15\x03\x03\x00\x02\x02\x28", 7)); },
     "handshake failure"},
    {"TlsServerSpeaksGarbage", "https",
     [] { return FaultServer::reply(std::string("\x00\xff\x13\x37 not a record \x00\x00\x00\xfe\r\n", 24)); },
     "SSL"},
    {"TlsPortAnswersPlainHttp", "https",
     [] { return FaultServer::reply(head("Content-Length: 5\r\n") + "hello"); }, "wrong version number"},
    {"TlsHandshakeNeverAnswered", "https", [] { return FaultServer::silent(); }, "timed out", true},
};

class HttpFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    options_.connectTimeout = 400ms;
    options_.totalTimeout = 400ms;
    runtime_.emplace(rt::RuntimeConfig{}, rt::RuntimeServices{});
    http_.emplace(options_);
    http_->attach(*runtime_);
  }

  // Frames at a steady pace in wall time until the answer came: 5 s at most, far beyond every timeout.
  void untilAnswered(const std::optional<rt::HttpResponse>& got) {
    for (auto end = std::chrono::steady_clock::now() + 5s; !got && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(2ms);
      runtime_->advanceFrames(1);
    }
  }

  std::optional<rt::HttpResponse> run(const std::string& url) {
    std::optional<rt::HttpResponse> got;
    http_->get(url, kAnyAnswer, [&](const rt::HttpResponse& r) { got = r; });
    untilAnswered(got);
    return got;
  }

  CurlHttpOptions options_;
  std::optional<rt::Runtime> runtime_;
  std::optional<backend::CurlHttpClient> http_;
};

TEST_P(HttpFaults, EndAsAFailureThatSaysWhatHappenedWhileTheFramesGoOn) {
  const FaultCase& c = GetParam();
  FaultServer server;
  server.set(c.behaviour());
  const std::string url = server.url("/answer", c.scheme);

  std::optional<rt::HttpResponse> got;
  if (c.hangs) {
    // While the server holds the request, frames run one after the other without waiting for it.
    http_->get(url, kAnyAnswer, [&](const rt::HttpResponse& r) { got = r; });
    ASSERT_TRUE(server.waitForRequests(1));
    const uint64_t before = runtime_->frameCount();
    runtime_->advanceFrames(60);
    EXPECT_EQ(runtime_->frameCount(), before + 60);
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(http_->pending(), 1u);
    untilAnswered(got);
  } else {
    got = run(url);
  }
  ASSERT_TRUE(got.has_value()) << "no answer within 5 s; the timeouts are 400 ms";
  EXPECT_FALSE(got->ok());
  EXPECT_TRUE(got->body.empty()) << got->body.size() << " bytes handed on";
  EXPECT_NE(got->error.find(c.error), std::string::npos) << got->error;
  EXPECT_EQ(http_->pending(), 0u);
  // Whatever the server sent, the client took far less than 50 MB of it.
  EXPECT_LT(server.bytesSent(), kFiftyMegabytes * 3 / 4);
  EXPECT_EQ(server.connections(), c.connections);

  // The network comes back: the same client gets the next answer from the same address.
  server.set(FaultServer::reply(head("Content-Length: 2\r\nConnection: close\r\n") + "ok"));
  if (std::string(c.scheme) == "https") return;  // the raw server speaks no TLS
  auto again = run(url);
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(again->ok()) << again->error;
  EXPECT_EQ(again->body, "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpFaults, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each caller keeps little of an answer (an icon 1 MiB, the policy 512 KiB): the transfer stops
// at that limit, counted on the bytes once inflated, whatever the server goes on sending.
TEST(HttpFaultsLimits, TheRequestsOwnLimitStopsTheTransfer) {
  constexpr size_t kLimit = 64 * 1024;
  const std::pair<const char*, std::function<FaultServer::Behaviour()>> cases[] = {
      {"endless", [] { return FaultServer::fiftyMegabytes(false); }},
      {"gzip bomb", [] {
         static const std::string bomb = gzipBomb();
         return FaultServer::reply(head("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) +
                                        "\r\n") + bomb);
       }},
  };
  for (const auto& [name, behaviour] : cases) {
    FaultServer server;
    server.set(behaviour());
    rt::Runtime runtime(rt::RuntimeConfig{}, rt::RuntimeServices{});
    backend::CurlHttpClient http;
    http.attach(runtime);
    std::optional<rt::HttpResponse> got;
    http.get(server.url("/answer"), kLimit, [&](const rt::HttpResponse& r) { got = r; });
    for (auto end = std::chrono::steady_clock::now() + 5s; !got && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(2ms);
      runtime.advanceFrames(1);
    }
    ASSERT_TRUE(got.has_value()) << name;
    EXPECT_EQ(got->error, rt::tooLargeError(kLimit)) << name;
    EXPECT_TRUE(got->body.empty()) << name;
    // The socket's buffers hold a few megabytes at most; the 20 MiB ceiling is never reached.
    EXPECT_LT(server.bytesSent(), size_t{8} << 20) << name;
  }
}

// A request that hangs is dropped at once when the game cancels it or ends.
TEST(HttpFaultsEnd, CancellingOrDestroyingTheClientDoesNotWaitForAServerThatHoldsOn) {
  FaultServer server;
  server.set(FaultServer::slowDrip());
  rt::Runtime runtime(rt::RuntimeConfig{}, rt::RuntimeServices{});
  auto http = std::make_unique<backend::CurlHttpClient>();  // the game's own timeouts: 10 and 30 s
  http->attach(runtime);
  bool ran = false;
  const auto cancelled = http->get(server.url("/drip"), kAnyAnswer, [&](const rt::HttpResponse&) { ran = true; });
  http->get(server.url("/drip"), kAnyAnswer, [&](const rt::HttpResponse&) { ran = true; });
  ASSERT_TRUE(server.waitForRequests(2));
  http->cancel(cancelled);
  EXPECT_EQ(http->pending(), 1u);
  const auto start = std::chrono::steady_clock::now();
  http.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "shutdown waited for the server";
  runtime.advanceFrames(5);
  EXPECT_FALSE(ran);
}

// A certificate of the test's own authority, trusted by the client, but made out for another name.
TEST(HttpFaultsTls, ACertificateForAnotherNameIsRefused) {
  testsupport::TestPki pki;
  const auto other = pki.issue("promo.example");
  const auto right = pki.issue("localhost");
  for (const auto& [issued, ok] : {std::pair{other, false}, std::pair{right, true}}) {
    testsupport::LoopbackHttpServer server(std::make_unique<httplib::SSLServer>(issued.cert, issued.key));
    server.routes().Get("/answer", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("over tls", "text/plain");
    });
    server.start();
    rt::Runtime runtime(rt::RuntimeConfig{}, rt::RuntimeServices{});
    CurlHttpOptions options;
    options.caFile = pki.caFile();
    backend::CurlHttpClient http(options);
    http.attach(runtime);
    std::optional<rt::HttpResponse> got;
    http.get(server.url("/answer", "localhost"), kAnyAnswer, [&](const rt::HttpResponse& r) { got = r; });
    for (auto end = std::chrono::steady_clock::now() + 5s; !got && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(2ms);
      runtime.advanceFrames(1);
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->ok(), ok) << got->error;
    if (ok) {
      EXPECT_EQ(got->body, "over tls");
    } else {
      EXPECT_TRUE(got->body.empty());
      EXPECT_NE(got->error.find("'localhost'"), std::string::npos) << got->error;
    }
  }
}

}  // namespace
