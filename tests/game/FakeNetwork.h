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
  // The application may go first (a test's runtime): the subscription then lets go by itself.
  explicit FakeNetwork(rt::Application& app) : app_(app) {}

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
    onActivate_ = app_.listen(rt::Event::ACTIVATE, "fakeNetworkOnActivate", [this](rt::Event&) {
      onActivate_.reset();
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
  void giveSoundBack() {
    if (!host_->mutedByAdClick) return;
    host_->activateSound(true);
    host_->mutedByAdClick = false;
  }

  rt::Application& app_;
  rt::Subscription onActivate_;
  std::optional<Host> host_;
  bool ready_ = false;
};

}  // namespace shelltest
