#pragma once

#include <string_view>

#include "ads/AdMobAsV3.h"
#include "runtime/EventDispatcher.h"

namespace game::services {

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

// What the start-up gives the manager: its unit ids, test mode and preloading.
using AdSettings = ads::AdMobAsV3::Config;

}  // namespace game::services
