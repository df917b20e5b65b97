#pragma once

#include <optional>
#include <string>

#include "runtime/Application.h"
#include "services/InterstitialNetwork.h"

namespace shelltest {

// A third interstitial network, added the way docs/architecture.md tells: this one file and one
// row in the list of networks. The test plays its SDK: ready(), then what the player does.
class FakeNetwork : public services::InterstitialNetwork {
 public:
  explicit FakeNetwork(rt::Application& app) : app_(app) {}
  ~FakeNetwork() override { app_.removeEventListener(rt::Event::ACTIVATE, kOnActivate); }

  void start(Host host) override {
    host_.emplace(std::move(host));
    calls += "start ";
  }
  bool started() const override { return ready_; }
  void cache() override { calls += "cache "; }
  bool has() const override { return cached; }
  void show() override {
    calls += "show ";
    cached = false;
  }

  // The SDK reports that it is initialised, and the first interstitial is asked for.
  void ready() {
    ready_ = true;
    cache();
  }
  // The player visits the advertiser: muted until the game is in front again or the ad closes.
  void clicked() {
    host_->activateSound(false);
    host_->mutedByAdClick = true;
    app_.addEventListener(rt::Event::ACTIVATE, kOnActivate, [this](rt::Event&) {
      app_.removeEventListener(rt::Event::ACTIVATE, kOnActivate);
      giveSoundBack();
    });
  }
  void closed() {
    host_->focusLossExcused = false;
    giveSoundBack();
  }

  bool cached = false;
  std::string calls;

 private:
  static constexpr std::string_view kOnActivate = "fakeNetworkOnActivate";
  void giveSoundBack() {
    if (!host_->mutedByAdClick) return;
    host_->activateSound(true);
    host_->mutedByAdClick = false;
  }

  rt::Application& app_;
  std::optional<Host> host_;
  bool ready_ = false;
};

}  // namespace shelltest
