#pragma once

#include <memory>

#include "ads/AdMobAsV3.h"
#include "services/AdManager.h"

namespace rt {
class Runtime;
}

namespace ads {

// The game's ad manager, AdMobAsV3, as the shell uses it; its events are passed on as the
// shell's.
class GameAds : public services::AdManager {
 public:
  GameAds(rt::Runtime& runtime, std::shared_ptr<ads::AdsExtension> extension, const services::AdSettings& settings);

  bool isSupported() const override { return manager_->isSupported(); }
  void showInterstitialAd(bool displayLoadMc) override { manager_->showInterstitialAd(displayLoadMc); }
  void showInterstitialAd3(bool displayLoadMc) override { manager_->showInterstitialAd3(displayLoadMc); }
  void setVisibility(bool visible) override { manager_->setVisibility(visible); }
  ads::AdMobAsV3& manager() { return *manager_; }

 private:
  std::unique_ptr<ads::AdMobAsV3> manager_;
};

}  // namespace ads
