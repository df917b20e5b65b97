#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ads {

// The ads extension that serves the AdMob network, as far as the ad manager uses it. Its events
// arrive on the main thread, one at a time, like every other event of the runtime.

// Events of one interstitial, banner or rewarded video; unset members are not called.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void(int code)> error;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void()> leftApplication;
  // Rewarded videos only.
  std::function<void()> videoStarted;
  std::function<void(double amount, const std::string& type)> reward;
};

// AdMob's error codes as the network reports them.
namespace error_code {
inline constexpr int kInternal = 0;
inline constexpr int kInvalidRequest = 1;
inline constexpr int kNetwork = 2;
inline constexpr int kNoFill = 3;
}  // namespace error_code

// What networks certified for children's apps take with every request; the game always sets
// the children's form (docs/porting.md names the SDK calls each maps to).
struct Audience {
  bool childDirected = false;      // treat the request as directed to children
  bool underAgeOfConsent = false;  // the user is under the age of consent
  std::string maxContentRating;    // the highest content rating an ad may have ("G" for all ages)
  bool nonPersonalized = false;    // no ad chosen from what is known of the user
  bool operator==(const Audience&) const = default;
};
inline Audience childrensAudience() { return {true, true, "G", true}; }

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void setAdUnitId(const std::string& id) = 0;
  virtual void setEvents(AdEvents events) = 0;
  // Requests a load with a default request; false when the request cannot even be made.
  virtual bool load() = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  virtual void setEvents(AdEvents events) = 0;
  virtual bool load(const std::string& unitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

enum class BannerEdge { Top, Bottom };

struct PixelSize {
  int width = 0;
  int height = 0;
};

// A banner of the smart size: the whole screen width, a height the network chooses.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void setAdUnitId(const std::string& id) = 0;
  virtual void setEvents(AdEvents events) = 0;
  virtual bool load() = 0;
  // Horizontally centred at the given edge.
  virtual void setPlacement(BannerEdge edge) = 0;
  // Show and hide fail (false) once the view is destroyed.
  virtual bool show() = 0;
  virtual bool hide() = 0;
  virtual void destroy() = 0;
  virtual PixelSize sizeInPixels() const = 0;
};

class AdsExtension {
 public:
  virtual ~AdsExtension() = default;
  virtual void initialize(std::string_view key) = 0;
  virtual bool isSupported() const = 0;
  virtual void initAdMob(const std::string& iosAppId) = 0;
  // The audience of every request from now on.
  virtual void setAudience(const Audience& audience) = 0;
  virtual bool interstitialsSupported() const = 0;
  virtual bool rewardedVideosSupported() const = 0;
  virtual std::unique_ptr<InterstitialAd> createInterstitial() = 0;
  virtual std::unique_ptr<RewardedVideoAd> createRewardedVideo() = 0;
  virtual std::unique_ptr<BannerView> createSmartBanner() = 0;
};

// Where the extension is absent (every desktop unless told otherwise): nothing is supported.
class NoAdsExtension : public AdsExtension {
 public:
  void initialize(std::string_view) override {}
  bool isSupported() const override { return false; }
  void initAdMob(const std::string&) override {}
  void setAudience(const Audience&) override {}
  bool interstitialsSupported() const override { return false; }
  bool rewardedVideosSupported() const override { return false; }
  std::unique_ptr<InterstitialAd> createInterstitial() override { return nullptr; }
  std::unique_ptr<RewardedVideoAd> createRewardedVideo() override { return nullptr; }
  std::unique_ptr<BannerView> createSmartBanner() override { return nullptr; }
};

}  // namespace ads
