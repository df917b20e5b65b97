#pragma once

#include <string>
#include <string_view>

#include "runtime/EventDispatcher.h"

namespace services {

// What the start-up gives the ad manager: its unit ids per platform ("" means none), test mode
// (the network's published test units) and preloading.
struct AdSettings {
  std::string androidBannerId;
  std::string androidInterstitialId;
  std::string iosBannerId;
  std::string iosInterstitialId;
  bool testMode = false;
  bool preloadInterstitial = true;
  std::string iosAppId;
  std::string androidRewardId;
  std::string iosRewardId;
};

// The ad manager as the shell sees it. It announces the end of every interstitial request on
// itself with SCREEN_DISMISSED or FAILED_LOAD.
class AdManager : public rt::EventDispatcher {
 public:
  static constexpr std::string_view SCREEN_DISMISSED = "SCREEN_DISMISSED";
  static constexpr std::string_view FAILED_LOAD = "FAILED_LOAD";

  virtual bool isSupported() const = 0;
  // Shows an interstitial, behind the overlay LoadingMc (or LoadingMc3) when asked.
  virtual void showInterstitialAd(bool displayLoadMc) = 0;
  virtual void showInterstitialAd3(bool displayLoadMc) = 0;
  // Shows or hides the banner and its backing.
  virtual void setVisibility(bool visible) = 0;
};

// Where nothing serves ads: unsupported, so the shell asks it for nothing; a show that comes
// anyway ends at once with FAILED_LOAD, so a screen waiting on it goes on.
class AdManagerAbsent : public AdManager {
 public:
  bool isSupported() const override { return false; }
  void showInterstitialAd(bool) override { fail(); }
  void showInterstitialAd3(bool) override { fail(); }
  void setVisibility(bool) override {}

 private:
  void fail() {
    rt::Event e{std::string(FAILED_LOAD)};
    dispatchEvent(e);
  }
};

}  // namespace services
