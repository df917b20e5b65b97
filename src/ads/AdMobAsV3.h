#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ads/AdsExtension.h"
#include "runtime/Clip.h"
#include "runtime/Context.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Shape.h"
#include "runtime/Timer.h"
#include "runtime/VectorArt.h"
#include "services/AdManager.h"

namespace rt {
class Runtime;
}

namespace ads {

// The ad manager over the ads extension: a banner, interstitials and a rewarded video, with the
// game's own rules around them (preloading, at most 8 interstitials a run, none within 7 s of the
// game coming to the front, a loading overlay before and a black curtain after an interstitial).
// Outcomes go out as events on the manager; every step writes an "[AdMob] " trace line.
class AdMobAsV3 : public rt::EventDispatcher {
 public:
  static constexpr std::string_view DESTROY_BANNER = "DESTROY_BANNER";
  static constexpr std::string_view FAILED_LOAD = "FAILED_LOAD";
  static constexpr std::string_view SCREEN_DISMISSED = "SCREEN_DISMISSED";
  static constexpr std::string_view LEAVE_APPLICATION = "LEAVE_APPLICATION";
  static constexpr std::string_view TIMER_ENDED = "TIMER_ENDED";
  static constexpr std::string_view SCREEN_PRESENTED = "SCREEN_PRESENTED";
  static constexpr std::string_view REWARDED_OPENED = "REWARDED_OPENED";
  static constexpr std::string_view REWARDED_STARTED = "REWARDED_STARTED";
  static constexpr std::string_view REWARDED_REWARDED = "REWARDED_REWARDED";
  static constexpr std::string_view REWARDED_CLOSED = "REWARDED_CLOSED";
  static constexpr std::string_view kEvents[] = {DESTROY_BANNER,  FAILED_LOAD,     SCREEN_DISMISSED, LEAVE_APPLICATION,
                                                 TIMER_ENDED,     SCREEN_PRESENTED, REWARDED_OPENED,  REWARDED_STARTED,
                                                 REWARDED_REWARDED, REWARDED_CLOSED};

  // The name the overlay goes by on the stage; every later step looks it up by it.
  static constexpr std::string_view kOverlayName = "loadingAd";

  // The AdMob network's published test ad units.
  struct TestUnits {
    static constexpr std::string_view androidInterstitial = "ca-app-pub-3940256099942544/1033173712";
    static constexpr std::string_view androidBanner = "ca-app-pub-3940256099942544/6300978111";
    static constexpr std::string_view androidReward = "ca-app-pub-3940256099942544/5224354917";
    static constexpr std::string_view iosInterstitial = "ca-app-pub-3940256099942544/4411468910";
    static constexpr std::string_view iosBanner = "ca-app-pub-3940256099942544/2934735716";
    static constexpr std::string_view iosReward = "ca-app-pub-3940256099942544/1712485313";
  };

  using Config = services::AdSettings;

  // Class-wide: shared by every manager of the process.
  // Class-wide for one run (they start again with every runtime).
  struct ShownKey;
  struct MaxKey;
  struct InitKey;
  static inline rt::RunWide<int, ShownKey> interstialShowedUp{0};
  static inline rt::RunWide<int, MaxKey> interstialShowedUpMax{8};
  static bool isInit() { return _isInit; }

  AdMobAsV3(rt::Runtime& runtime, std::shared_ptr<AdsExtension> extension, Config config);
  ~AdMobAsV3() override;

  bool isSupported() const;
  double getScreenInche() const;
  bool isTablet() const;

  void setPreloadInterstitial(bool value) { _preloadInterstitial = value; }
  void loadInterstitialAd(bool autoDisplay = true, int maxDelaySecond = 0, bool preload = false);
  bool isInterstitialReady();
  // The three differ only in the overlay: LoadingMc, LoadingMc2, LoadingMc3.
  void showInterstitialAd(bool displayLoadMc = false) { showInterstitial(displayLoadMc, "LoadingMc"); }
  void showInterstitialAd2(bool displayLoadMc = false) { showInterstitial(displayLoadMc, "LoadingMc2"); }
  void showInterstitialAd3(bool displayLoadMc = false) { showInterstitial(displayLoadMc, "LoadingMc3"); }

  void showAdTop() { showBanner(BannerEdge::Top); }
  void showAdBottom() { showBanner(BannerEdge::Bottom); }
  void refreshAd();
  // Safe everywhere: failures are only traced.
  void setVisibility(bool visible);
  void toggleAdVisibility();
  void destroyAd();
  void timerHandlerEndDestroyBannerStart(int destroyAdDelayMilliSecond = 0);

  void showRewardAd();
  bool didReceiveReward() const { return _rewardReceived; }

  // State the rules depend on, for the host's checks and the tests.
  bool showAds() const { return showAds_; }
  bool deactivateMode() const { return deactivateMode_; }
  const std::string& interstitialId() const { return _interstitialId; }
  const std::string& bannerId() const { return _bannerId; }
  const std::string& rewardId() const { return _rewardId; }
  const std::string& bannerPosition() const { return _bannerPosition; }
  bool adIsVisible() const { return adIsVisible_; }
  double overlayProgress() const { return _percentage; }
  // The curtain, band and strip as they are now (null when none was ever made).
  std::shared_ptr<const rt::Shape> curtain() const { return _transitionRec; }
  std::shared_ptr<const rt::Shape> band() const { return _subBanner; }
  std::shared_ptr<const rt::Shape> strip() const { return _secondBanner; }
  const rt::Timer* timer() const { return timer_.get(); }

  static constexpr int kActivateTimeDelay = 7000;        // ms before an interstitial may show
  static constexpr int kActivateTimeDelayReward = 2000;  // the same for a rewarded video
  static constexpr int kSubBannerSpace = 16;             // band height beyond the banner, screen px
  static constexpr double kAdditionalHeight = 8;         // strip height, screen px
  static constexpr rt::Color kAdditionalColor{0xF4, 0xDE, 0x28};
  static constexpr rt::Color kSubBannerColor{0, 0, 0};

 private:
  static inline rt::RunWide<bool, InitKey> _isInit{false};

  void dispatch(std::string_view type);
  bool showGatePasses() const;
  void showThroughGate();
  void showInterstitial(bool displayLoadMc, std::string_view overlayClass);
  rt::Clip* overlayOnStage() const;

  void onDeactivate();
  void onExiting();
  void onActivate();

  void waitTick();
  void waitComplete();
  void unbindWait();
  void overlayProgress();
  void fadeOverlayOut();
  void closeUp();
  void fadeCurtain(rt::Millis delay, rt::Seconds duration);

  void onInterstitialError(int code);
  void onInterstitialOpened();
  void onInterstitialClosed();
  void onInterstitialLeftApplication();

  void showBanner(BannerEdge edge);
  void onBannerLoaded();
  // Shows or hides band, strip and view; false when the view could not follow.
  bool applyVisibility(bool visible);
  void removeBandAndStrip();
  void addBandAndStrip();
  void destroyBannerTick();

  void onRewardClosed();
  void onRewardLeftApplication();

  rt::Runtime& runtime_;
  std::shared_ptr<AdsExtension> extension_;
  std::string listenerId_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::string _interstitialId, _bannerId, _rewardId;
  std::unique_ptr<InterstitialAd> interstitial_;
  std::unique_ptr<RewardedVideoAd> rewardedVideoAd_;
  std::unique_ptr<BannerView> adView_;
  bool showAds_ = true;
  bool deactivateMode_ = false;
  int64_t timerLastActivate_ = 0;
  std::unique_ptr<rt::Timer> timer_;
  bool _preloadInterstitial = true;
  std::shared_ptr<rt::Clip> loadingMc_;
  double _frameLoaded = 0;
  double _percentage = 0;
  std::shared_ptr<rt::Shape> _transitionRec = std::make_shared<rt::Shape>();
  std::shared_ptr<rt::Shape> _subBanner = std::make_shared<rt::Shape>();
  std::shared_ptr<rt::Shape> _secondBanner;
  std::string _bannerPosition;
  bool adIsVisible_ = true;
  bool _rewardReceived = false;
  double _stageWidth = 0;
  double _stageHeight = 0;
};

}  // namespace ads
