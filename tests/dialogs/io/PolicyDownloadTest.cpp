/*
 * Takes the policy the whole way with real parts: a loopback HTTP server on its own thread, the
 * curl client with its worker, and the window on a runtime that the test advances. The answer
 * crosses from the worker as a posted task, so it takes effect only when the runtime advances. The
 * runtime lives in an inner block and is gone before the server stops.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "backend/net/CurlHttpClient.h"
#include "dialogs/PolicyCache.h"
#include "dialogs/PrivacyPolicy.h"
#include "runtime/HtmlText.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

#include "../DialogFixture.h"

namespace {

using namespace std::chrono_literals;

// The whole way of the policy: a real HTTP server on loopback, the curl client, the window.
TEST(PolicyDownload, APolicyServedOnLoopbackIsShownAndCached) {
  const std::string page = dialogtest::demoPolicy();
  httplib::Server server;
  // Atomic because the handler counts on a server thread while the test reads it from its own.
  std::atomic<int> requests = 0;
  server.Get("/privacy-policy.html", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content(page, "text/html; charset=utf-8");
  });
  // Binding comes before the thread starts, so the port is known when the address is built. A
  // failed bind gives no positive port.
  int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.listen_after_bind(); });

  dialogtest::TempDir dir;
  rt::FixedTextMetrics metrics;
  rt::ScopedTextMetrics scope(&metrics);
  {
    rt::RuntimeServices s;
    auto http = std::make_unique<backend::CurlHttpClient>();
    // Kept before ownership moves into the services: the client can be attached only once the
    // runtime exists, and the runtime needs the services first.
    auto* client = http.get();
    s.http = std::move(http);
    s.files = std::make_unique<rt::FileStorage>(dir.path / "app", dir.path / "docs", dir.path / "home");
    rt::Runtime runtime({}, std::move(s));
    client->attach(runtime);
    ASSERT_TRUE(runtime.library().loadDirectory(std::string(SUDSY_ASSETS_DIR) + "/symbols/dialogs").empty());

    auto window = dialogs::PrivacyPolicy::INS(
        runtime, {"http://127.0.0.1:" + std::to_string(port) + "/privacy-policy.html"});
    // Refers into the window, so it must not be used after the reset below.
    auto& txt = window->findText("txt");
    // The answer arrives from the curl worker; wait for it in real time, a few seconds at most.
    for (auto until = std::chrono::steady_clock::now() + 10s; !txt.isHtml() && std::chrono::steady_clock::now() < until;)
      if (runtime.hasPosted()) runtime.advance(rt::Millis(1));
      else std::this_thread::sleep_for(1ms);
    // The wait also ends on its time limit, so this tells an arrived policy from a timeout.
    ASSERT_TRUE(txt.isHtml());
    EXPECT_NE(rt::htmlToPlainText(txt.htmlText()).find("device identifier"), std::string::npos);
    EXPECT_EQ(dialogs::decodePolicyRecord(dialogtest::readFile(dir.path / "app/qorn/privacy.ptx")), txt.htmlText());
    // A single request shows that no retry ran while the answer was on its way.
    EXPECT_EQ(requests, 1);
    window.reset();
  }
  // Stopping makes the listening call return; without it the join would wait forever.
  server.stop();
  serving.join();
}

}  // namespace
