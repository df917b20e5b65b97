#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/net/RecordingUrlOpener.h"

namespace dialogtest {

namespace fs = std::filesystem;

using testsupport::TempDir;

using testsupport::readFile;

using testsupport::writeFile;

// The policy page the demo service serves.
inline std::string demoPolicy() { return readFile(fs::path(SUDSY_SOURCE_DIR) / "tools/demo-service/data/privacy-policy.html"); }

// HTTP that answers only when the test says so, in the order the requests were made.
class ScriptedHttp : public rt::HttpClient {
 public:
  rt::RequestId get(const std::string& url, size_t maxBytes, rt::HttpHandler done) override {
    urls.push_back(url);
    limits.push_back(maxBytes);
    pending_.push_back({++last_, [maxBytes, done = std::move(done)](const rt::HttpResponse& r) {
                          // As the real client: an answer over the request's limit is an error.
                          if (r.body.size() > maxBytes) done({r.status, {}, rt::tooLargeError(maxBytes)});
                          else done(r);
                        }});
    return last_;
  }
  rt::RequestId post(const std::string& url, const Fields&, size_t maxBytes, rt::HttpHandler done) override {
    return get(url, maxBytes, std::move(done));
  }
  void cancel(rt::RequestId id) override {
    std::erase_if(pending_, [id](const auto& p) { return p.first == id; });
  }

  size_t pending() const { return pending_.size(); }
  // Answers the oldest request still open.
  void answer(int status, std::string body) { finish({status, std::move(body), {}}); }
  // Status 0 with an error text stands for a request that got no HTTP response.
  void fail(std::string error = "Could not resolve host") { finish({0, {}, std::move(error)}); }

  std::vector<std::string> urls;
  std::vector<size_t> limits;  // each request's answer limit

 private:
  void finish(rt::HttpResponse r) {
    // On an empty queue the ASSERT returns from here, before front() is reached.
    ASSERT_FALSE(pending_.empty()) << "no request is open";
    // The entry is taken off the queue before its handler runs, so a handler may make or cancel
    // requests without disturbing the one being answered.
    auto handler = std::move(pending_.front().second);
    pending_.pop_front();
    handler(r);
  }
  std::deque<std::pair<rt::RequestId, rt::HttpHandler>> pending_;
  rt::RequestId last_ = 0;
};

// A runtime on a virtual clock whose storage lives in `data` (a second runtime on the same
// directory is a restart) and whose library holds the dialogs' art.
struct DialogRuntime {
  // Both pointers are taken before ownership moves into the runtime, and they dangle once it is
  // gone.
  ScriptedHttp* http = nullptr;
  rt::RecordingUrlOpener* urls = nullptr;
  std::unique_ptr<rt::Runtime> runtime;

  explicit DialogRuntime(const fs::path& data, double stageHeight = 768, std::string symbols = "symbols/dialogs") {
    rt::RuntimeServices s;
    auto h = std::make_unique<ScriptedHttp>();
    http = h.get();
    s.http = std::move(h);
    auto u = std::make_unique<rt::RecordingUrlOpener>();
    urls = u.get();
    s.urls = std::move(u);
    s.records = std::make_unique<rt::LocalRecords>(data / "records");
    s.files = std::make_unique<rt::FileStorage>(data / "app", data / "docs", data / "home");
    s.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
    s.device.manufacturer = "Desktop Linux";
    s.device.appDescriptor =
        "<application><id>app.sudsy</id><name>Sudsy</name><versionNumber>1.2.0</versionNumber></application>";
    rt::RuntimeConfig config;
    // Keeps the 1280 by 768 proportions at other heights: a height of 384 gives a width of 640.
    config.stageWidth = stageHeight * 1280 / 768;
    config.stageHeight = stageHeight;
    runtime = std::make_unique<rt::Runtime>(config, std::move(s));
    auto problems = runtime->library().loadDirectory(std::string(SUDSY_ASSETS_DIR) + "/" + symbols);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
  rt::Runtime& operator*() { return *runtime; }
  rt::Runtime* operator->() { return runtime.get(); }
};

}  // namespace dialogtest
