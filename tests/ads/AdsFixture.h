#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeExtension.h"
#include "ads/AdMobAsV3.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"
#include "runtime/Trace.h"
#include "support/TimelineBuilders.h"

namespace adstest {

// The three loading overlays as the art draws them: a background, a bar with its fill, two texts.
inline void addOverlayArt(rt::SymbolLibrary& library) {
  using namespace testsupport;
  auto fill = symbol("TestBarFill");
  shapeChild(*fill, {0, 0, 600, 40}, {40, 160, 220, 255});
  library.add(fill);
  auto bar = symbol("TestBar");
  shapeChild(*bar, {0, 0, 620, 60}, {255, 255, 255, 255});
  clipChild(*bar, "bar", "TestBarFill", 10, 10);
  library.add(bar);
  for (const char* cls : {"LoadingMc", "LoadingMc2", "LoadingMc3"}) {
    auto t = symbol(cls);
    shapeChild(*t, {0, 0, 1280, 768}, {200, 230, 255, 255});
    clipChild(*t, "loadbar", "TestBar", 330, 370);
    for (const char* field : {"loading_txt", "wait_txt"}) {
      rt::TimelineChild c;
      c.kind = rt::TimelineChild::Kind::Text;
      c.name = field;
      c.keys = {{1, {}}};
      t->children.push_back(std::move(c));
    }
    stopOn(*t, 1);
    library.add(t);
  }
}

// A manager over the fake extension on a 1280 x 768 stage at 30 frames a second. `events`
// records what the manager dispatches, `trace` its log lines without the prefix.
class AdMobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::TextField::setMetrics(&metrics_);
    ads::AdMobAsV3::interstialShowedUp = 0;
    addOverlayArt(runtime.library());
  }
  void TearDown() override {
    manager.reset();
    rt::TextField::setMetrics(nullptr);
  }

  ads::AdMobAsV3& make(ads::AdMobAsV3::Config config = defaultConfig()) {
    manager = std::make_unique<ads::AdMobAsV3>(runtime, extension, std::move(config));
    for (auto type : ads::AdMobAsV3::kEvents)
      manager->addEventListener(type, "record", [this](rt::Event& e) { events += (events.empty() ? "" : ",") + e.type(); });
    return *manager;
  }
  static ads::AdMobAsV3::Config defaultConfig() {
    ads::AdMobAsV3::Config c;
    c.androidInterstitialId = "ca-app-pub-1111111111111111/2222222222";
    return c;
  }

  // The manager's trace lines since the last call, without the prefix, joined by "|".
  std::string log() {
    std::string out;
    for (const auto& line : capture_.lines()) {
      if (line.rfind("[AdMob] ", 0) != 0) continue;
      out += (out.empty() ? "" : "|") + line.substr(8);
    }
    capture_.clear();
    return out;
  }
  std::string takeEvents() { return std::exchange(events, ""); }

  void advanceMs(int ms) { runtime.advance(rt::Millis(ms)); }
  // Past the 7 s that follow the start (the clock's zero counts as the last activate).
  void pastActivateDelay() { advanceMs(7001); }

  rt::DisplayObject* onStage(std::string_view name) { return runtime.stage().getChildByName(name); }
  bool isOnStage(const std::shared_ptr<const rt::Shape>& obj) { return obj && obj->parent() == &runtime.stage(); }
  bool curtainUp() { return isOnStage(manager->curtain()); }
  rt::DisplayObject& topOfStage() { return runtime.stage().getChildAt(runtime.stage().numChildren() - 1); }

  rt::FixedTextMetrics metrics_;
  rt::TraceCapture capture_;
  rt::Runtime runtime{rt::RuntimeConfig{}, rt::RuntimeServices{}};
  std::shared_ptr<FakeExtension> extension = std::make_shared<FakeExtension>();
  std::unique_ptr<ads::AdMobAsV3> manager;
  std::string events;
};

}  // namespace adstest
