#pragma once

#include <memory>

#include "ads/AdsExtension.h"
#include "ads/Backends.h"
#include "runtime/Time.h"

namespace rt {
class Runtime;
}

namespace ads::test {

// An ads extension whose network is drawn by the game itself, like a network's own test mode:
// loads complete after a latency (or fail, in the fault modes), the interstitial and the rewarded
// video are full-stage clips plainly marked as test ads, the banner is a strip of the smart
// banner's height at its edge. Configured for families, it fills only requests of the children's
// audience and marks its ads with a "G".
class TestAdNetwork : public AdsExtension {
 public:
  TestAdNetwork(rt::Runtime& runtime, TestFill fill);

  void initialize(std::string_view key) override;
  bool isSupported() const override { return true; }
  void initAdMob(const std::string& iosAppId) override {}
  void setAudience(const Audience& audience) override;
  bool interstitialsSupported() const override { return true; }
  bool rewardedVideosSupported() const override { return true; }
  std::unique_ptr<InterstitialAd> createInterstitial() override;
  std::unique_ptr<RewardedVideoAd> createRewardedVideo() override;
  std::unique_ptr<BannerView> createSmartBanner() override;

  // What a load comes to in this mode: the latency and the error code (none: it fills).
  struct Outcome {
    rt::Millis latency;
    int errorCode = -1;
  };
  Outcome outcome() const;

 private:
  rt::Runtime& runtime_;
  TestFill fill_;
  // Shared with the ads made, which read it at each request.
  std::shared_ptr<Audience> audience_ = std::make_shared<Audience>();
};

// The smart banner's height on a screen: 32, 50 or 90 density-independent pixels by the screen's
// height in them, in screen pixels.
int smartBannerHeightPx(int screenHeightPx, double screenDpi);

}  // namespace ads::test
