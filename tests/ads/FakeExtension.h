/*
 * Stands in for the ads extension so that a test decides when ads load, fail, open and close. The
 * extension owns one shared state for each kind of ad and hands out thin objects over it: the
 * manager's calls write unit id, events and counters into the state, and the test fires the stored
 * events from it. Because the state is shared, it can still be read and driven after the manager
 * has dropped its ad object.
 */
#pragma once

#include <optional>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsExtension.h"

namespace adstest {

// One ad of the fake extension: the test completes, fails, opens and closes it by hand.
struct FakeAdState {
  ads::AdEvents events;
  std::string unitId;
  bool loaded = false;
  bool refuseRequests = false;  // load() fails at once
  int loads = 0;
  int shows = 0;
  bool destroyed = false;
  bool visible = false;
  ads::BannerEdge edge = ads::BannerEdge::Bottom;
  ads::PixelSize size{1280, 50};

  // The loaded flag changes before the event fires, so a handler that asks isLoaded() gets the new
  // answer; an unset handler is skipped.
  void complete() {
    loaded = true;
    if (events.loaded) events.loaded();
  }
  void fail(int code) {
    loaded = false;
    if (events.error) events.error(code);
  }
  void open() {
    if (events.opened) events.opened();
  }
  void close() {
    if (events.closed) events.closed();
  }
  void leave() {
    if (events.leftApplication) events.leftApplication();
  }
};

class FakeInterstitial : public ads::InterstitialAd {
 public:
  explicit FakeInterstitial(std::shared_ptr<FakeAdState> s) : s_(std::move(s)) {}
  void setAdUnitId(const std::string& id) override { s_->unitId = id; }
  void setEvents(ads::AdEvents e) override { s_->events = std::move(e); }
  // A refused request is not counted in loads and fires no error event; false is the whole answer.
  // An accepted one completes only when the test says so.
  bool load() override {
    if (s_->refuseRequests) return false;
    ++s_->loads;
    return true;
  }
  bool isLoaded() const override { return s_->loaded; }
  // Uses up the loaded ad without firing opened; the test calls open() for that.
  void show() override {
    ++s_->shows;
    s_->loaded = false;
  }

 private:
  std::shared_ptr<FakeAdState> s_;
};

// Loads and shows as the interstitial does; its unit id comes with each load.
class FakeRewarded : public ads::RewardedVideoAd {
 public:
  // ad_ must stay declared before s_: members are initialised in that order, so ad_ copies the
  // pointer before s_ takes it by move. The other way round ad_ would hold null.
  explicit FakeRewarded(std::shared_ptr<FakeAdState> s) : ad_(s), s_(std::move(s)) {}
  void setEvents(ads::AdEvents e) override { ad_.setEvents(std::move(e)); }
  bool load(const std::string& id) override {
    s_->unitId = id;
    return ad_.load();
  }
  bool isLoaded() const override { return ad_.isLoaded(); }
  void show() override { ad_.show(); }

 private:
  FakeInterstitial ad_;
  std::shared_ptr<FakeAdState> s_;
};

class FakeBanner : public ads::BannerView {
 public:
  explicit FakeBanner(std::shared_ptr<FakeAdState> s) : s_(std::move(s)) {}
  void setAdUnitId(const std::string& id) override { s_->unitId = id; }
  void setEvents(ads::AdEvents e) override { s_->events = std::move(e); }
  bool load() override {
    ++s_->loads;
    return true;
  }
  void setPlacement(ads::BannerEdge edge) override { s_->edge = edge; }
  // The assignment is part of the result: before destroy() it sets the flag and returns true;
  // afterwards && stops first, so the flag stays false and the call fails.
  bool show() override { return !s_->destroyed && (s_->visible = true); }
  bool hide() override { return !s_->destroyed && !(s_->visible = false); }
  void destroy() override {
    s_->destroyed = true;
    s_->visible = false;
  }
  ads::PixelSize sizeInPixels() const override { return s_->size; }

 private:
  std::shared_ptr<FakeAdState> s_;
};

class FakeExtension : public ads::AdsExtension {
 public:
  void initialize(std::string_view key) override { calls.push_back("initialize(" + std::string(key) + ")"); }
  bool isSupported() const override { return supported; }
  void initAdMob(const std::string& iosAppId) override { calls.push_back("initAdMob(" + iosAppId + ")"); }
  void setAudience(const ads::Audience& a) override {
    audience = a;
    calls.push_back(a == ads::childrensAudience() ? "setAudience(children)" : "setAudience(other)");
  }
  bool interstitialsSupported() const override { return interstitials; }
  bool rewardedVideosSupported() const override { return rewarded; }
  std::unique_ptr<ads::InterstitialAd> createInterstitial() override {
    return std::make_unique<FakeInterstitial>(interstitial);
  }
  std::unique_ptr<ads::RewardedVideoAd> createRewardedVideo() override {
    return std::make_unique<FakeRewarded>(reward);
  }
  std::unique_ptr<ads::BannerView> createSmartBanner() override { return std::make_unique<FakeBanner>(banner); }

  bool supported = true;
  bool interstitials = true;
  bool rewarded = true;
  std::vector<std::string> calls;
  std::optional<ads::Audience> audience;
  std::shared_ptr<FakeAdState> interstitial = std::make_shared<FakeAdState>();
  std::shared_ptr<FakeAdState> reward = std::make_shared<FakeAdState>();
  std::shared_ptr<FakeAdState> banner = std::make_shared<FakeAdState>();
};

}  // namespace adstest
