/*
 * Runs the panel on a real runtime while the test plays the network and the picture decoder.
 * start() builds the runtime and hands it both fakes; the fixture keeps raw pointers to them,
 * valid until that runtime is destroyed. A request waits in the HTTP fake until a test answers it,
 * and a picture job's result waits in the runtime's queue until time is advanced, so tests decide
 * the order in which things arrive. makeApp() needs a started runtime and showPanel() needs an
 * app; taking down goes the other way round.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/TempDir.h"
#include "crosspromo/MoreGamesApp.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"

namespace paneltest {

namespace fs = std::filesystem;

using testsupport::TempDir;

using testsupport::writeFile;

using testsupport::readFile;

// Puts a two-byte length, high byte first, before the text. The length counts bytes, not
// characters: 300 bytes give 0x01 0x2C. The text must stay within 65535 bytes, as the prefix holds
// no more than 16 bits.
inline std::string utfRecord(const std::string& text) {
  std::string out;
  out += static_cast<char>(text.size() >> 8);
  out += static_cast<char>(text.size() & 0xFF);
  return out + text;
}

// Pictures for tests: "PIC WxH" decodes to a W x H picture (scaled down to the fit asked for,
// as the real codec does), anything else fails. Writing a picture stores "PIC WxH". Results
// arrive through Runtime::post, as the real codec's do.
class FakeImageCodec : public rt::ImageCodec {
 public:
  // Takes a reference to the pointer because the codec is built before the runtime that will own
  // it; start() fills the pointer in afterwards. No job may be asked for before then.
  explicit FakeImageCodec(rt::Runtime*& runtime) : runtime_(runtime) {}

  static std::string picture(int w, int h) { return "PIC " + std::to_string(w) + "x" + std::to_string(h); }

  rt::ImageJobId decode(std::string bytes, int fitSide, rt::DecodeHandler done) override {
    ++decodes;
    fits.push_back(fitSide);
    return later([bytes, fitSide, done] { done(decodeNow(bytes, fitSide)); });
  }
  // The file is read at once and only the result is delayed, so a change to the file after this
  // call does not alter what the handler gets. A failed read still reaches the handler, as a null
  // picture with the error.
  rt::ImageJobId decodeFile(rt::FileBeneath file, size_t maxBytes, int fitSide, rt::DecodeHandler done) override {
    ++fileDecodes;
    fits.push_back(fitSide);
    std::string error;
    auto bytes = rt::readBeneath(file, maxBytes, error);
    return later([bytes, error, fitSide, done] {
      if (!bytes) done(rt::DecodedImage{nullptr, error});
      else done(decodeNow(*bytes, fitSide));
    });
  }
  // The file is written before the job is queued, so cancelling silences the handler but leaves
  // the file. The writes counter includes failed attempts, and writeFile() does not touch it.
  rt::ImageJobId writePng(rt::BitmapDataPtr bitmap, rt::FileBeneath file, size_t, rt::WriteHandler done) override {
    std::string error;
    rt::writeBeneath(file, picture(bitmap->width(), bitmap->height()), error);
    ++writes;
    return later([done, error] { done(error); });
  }
  rt::ImageJobId writeFile(rt::FileBeneath file, std::string bytes, rt::WriteHandler done) override {
    std::string error;
    rt::writeBeneath(file, bytes, error);
    return later([done, error] { done(error); });
  }
  // Forgetting the id is enough: the posted closure still runs, finds its id gone and skips the
  // handler.
  void cancel(rt::ImageJobId id) override { live_.erase(id); }
  size_t pending() const override { return live_.size(); }

  static rt::DecodedImage decodeNow(const std::string& bytes, int fitSide = rt::ImageCodec::kMaxSide) {
    int w = 0, h = 0;
    if (std::sscanf(bytes.c_str(), "PIC %dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return {nullptr, "not a picture"};
    // Scales by the longer side, keeping the proportions: 200x50 with a fit of 64 becomes 64x16.
    // The floor of 1 matters for thin pictures, since 1000x2 would otherwise get height 2 * 64 /
    // 1000 = 0. A fit of zero or less leaves the size alone.
    if (const int longer = std::max(w, h); fitSide > 0 && longer > fitSide) {
      w = std::max(1, w * fitSide / longer);
      h = std::max(1, h * fitSide / longer);
    }
    return {std::make_shared<rt::BitmapData>(w, h, std::vector<uint32_t>(size_t(w) * h, 0xFF336699u)), ""};
  }

  int decodes = 0, fileDecodes = 0, writes = 0;
  std::vector<int> fits;  // the fit of every decode asked for

 private:
  rt::ImageJobId later(std::function<void()> fn) {
    rt::ImageJobId id = next_++;
    live_.insert(id);
    runtime_->post([this, id, fn] {
      // The id is erased before the handler runs, so pending() no longer counts this job when the
      // handler looks at it.
      if (live_.erase(id)) fn();
    });
    return id;
  }
  rt::Runtime*& runtime_;
  std::set<rt::ImageJobId> live_;
  rt::ImageJobId next_ = 1;
};

// HTTP whose answers the test gives; requests are kept in order.
class FakeHttp : public rt::HttpClient {
 public:
  struct Request {
    rt::RequestId id;
    std::string url;
    std::vector<std::pair<std::string, std::string>> fields;
    // Emptied once answered, which is how answer() tells open requests from finished ones. The
    // entry itself stays, so count() still includes it.
    rt::HttpHandler done;
    bool post = false;
    size_t maxBytes = 0;
  };
  rt::RequestId get(const std::string& url, size_t maxBytes, rt::HttpHandler done) override {
    requests.push_back({next_, url, {}, std::move(done), false, maxBytes});
    return next_++;
  }
  rt::RequestId post(const std::string& url, const Fields& fields, size_t maxBytes, rt::HttpHandler done) override {
    requests.push_back({next_, url, fields, std::move(done), true, maxBytes});
    return next_++;
  }
  // Only notes the id; the request keeps its place and handler, and answer() passes over it.
  void cancel(rt::RequestId id) override { cancelled.push_back(id); }

  // Answers the oldest open request for `url`; false when there is none.
  bool answer(const std::string& url, int status, const std::string& body) {
    for (auto& r : requests)
      if (r.url == url && r.done && !isCancelled(r.id)) {
        // The handler is moved out and the entry closed before the call, because a handler that
        // sends another request grows the vector and can leave r dangling. Nothing reads r after
        // the call.
        auto done = std::move(r.done);
        r.done = nullptr;
        // As the real client: an answer over the request's limit arrives as an error.
        if (body.size() > r.maxBytes) done(rt::HttpResponse{status, {}, rt::tooLargeError(r.maxBytes)});
        else done(rt::HttpResponse{status, body, status == 0 ? "connection refused" : ""});
        return true;
      }
    return false;
  }
  int count(const std::string& url) const {
    int n = 0;
    for (const auto& r : requests) n += r.url == url;
    return n;
  }
  bool isCancelled(rt::RequestId id) const {
    return std::find(cancelled.begin(), cancelled.end(), id) != cancelled.end();
  }

  std::vector<Request> requests;
  std::vector<rt::RequestId> cancelled;

 private:
  rt::RequestId next_ = 1;
};

// The id also serves as priority, default title and part of both URLs, so one number identifies a
// game throughout a test. With campaign 1 and id 2 the click key is "1_2".
inline nlohmann::json game(int campaign, int id, std::string stamp = "1", int featured = 0,
                           std::string title = "") {
  return {{"campaign_id", campaign},
          {"id_game", id},
          {"title", title.empty() ? "Game " + std::to_string(id) : title},
          {"icon_url", "https://cdn.test/icons/" + std::to_string(id) + ".png"},
          {"icon_last_update", stamp},
          {"market_url", "https://store.test/app/" + std::to_string(id)},
          {"priority", id},
          {"featured", featured}};
}

inline nlohmann::json list(const std::vector<nlohmann::json>& games) {
  return {{"total", static_cast<int>(games.size())}, {"games", games}};
}

// Must build the same address as icon_url in game(), since answer() and count() match whole URLs.
inline std::string iconUrl(int id) { return "https://cdn.test/icons/" + std::to_string(id) + ".png"; }

// A runtime on the shipped art with fake HTTP and pictures, its three storage places in a
// temporary folder that outlives restart() so a second run reads what the first wrote.
class PanelTest : public ::testing::Test {
 protected:
  static constexpr const char* kKey = "7c1e4b9a2f6d8e3c5a0b9f1d4e7c2a6b";

  void SetUp() override {
    rt::TextField::setMetrics(&metrics_);
    start();
  }
  void TearDown() override {
    app.reset();
    crosspromo::LocLUMIVEX::release();
    runtime.reset();
    // The metrics pointer is static and would outlive this fixture, so it is cleared before
    // metrics_ is destroyed.
    rt::TextField::setMetrics(nullptr);
  }

  fs::path documents() const { return dir_.path / "documents"; }
  fs::path application() const { return dir_.path / "application"; }
  fs::path cacheDir() const { return documents() / "lumivexmoreApps"; }

  void start() {
    // The host makes the data folder before the game starts; the roots are trusted folders.
    fs::create_directories(application());
    rt::RuntimeServices s;
    auto http = std::make_unique<FakeHttp>();
    // The raw pointer is taken before the move, after which the runtime owns the fake.
    this->http = http.get();
    s.http = std::move(http);
    auto images = std::make_unique<FakeImageCodec>(runtimePtr_);
    this->images = images.get();
    s.images = std::move(images);
    s.records = std::make_unique<rt::LocalRecords>(application() / "records");
    s.files = std::make_unique<rt::FileStorage>(application(), documents(), dir_.path / "home");
    s.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
    runtime = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(s));
    // The codec holds a reference to this pointer and posts through it, so it must be set before
    // any picture is asked for.
    runtimePtr_ = runtime.get();
    auto problems = runtime->library().loadDirectory(std::string(SUDSY_ASSETS_DIR) + "/symbols/crosspromo");
    // front() is evaluated only when the assertion fails, so it is not called on an empty list. A
    // failure returns from start() alone, not from its caller.
    ASSERT_TRUE(problems.empty()) << problems.front();
  }
  void makeApp() {
    crosspromo::PanelLink link;
    link.dispatcher = &events;
    link.setMoreGamesEnable = [this](bool on) { enabled.push_back(on); };
    app = std::make_unique<crosspromo::MoreGamesApp>(
        *runtime, kKey, [this](const crosspromo::GameInfo& g) { clicks.push_back(g.key()); }, link);
    events.addEventListener("moreAppsDismissed", "test", [this](rt::Event&) { ++dismissed; });
  }
  // Takes down in the same order as TearDown. The new runtime gets new fakes, so requests and
  // decode counts start empty and references to the old ones are dead; clicks, enabled and
  // dismissed carry over.
  void restart() {
    app.reset();
    crosspromo::LocLUMIVEX::release();
    runtime.reset();
    start();
    makeApp();
  }
  void frames(int n) { runtime->advanceFrames(n); }
  // Lets posted picture work complete.
  void settle() { runtime->advance(rt::Micros{0}); }
  // Answers every open icon request with a picture and lets the decodes arrive.
  void answerIcons(int size = 64) {
    for (auto& r : http->requests)
      if (r.done && r.url.find("/icons/") != std::string::npos) {
        auto done = std::move(r.done);
        r.done = nullptr;
        done(rt::HttpResponse{200, FakeImageCodec::picture(size, size), ""});
      }
    settle();
  }
  void showPanel() {
    host_ = std::make_shared<rt::Clip>();
    runtime->stage().addChild(host_);
    app->show(*host_);
  }

  // Members are destroyed in reverse order, so the folder and the metrics outlast the runtime and
  // the app.
  TempDir dir_;
  rt::FixedTextMetrics metrics_;
  rt::Runtime* runtimePtr_ = nullptr;
  std::unique_ptr<rt::Runtime> runtime;
  FakeHttp* http = nullptr;
  FakeImageCodec* images = nullptr;
  // Declared before app because the app's link holds its address.
  rt::EventDispatcher events;
  std::unique_ptr<crosspromo::MoreGamesApp> app;
  std::vector<bool> enabled;
  std::vector<std::string> clicks;
  int dismissed = 0;
  rt::ClipPtr host_;
};

}  // namespace paneltest
