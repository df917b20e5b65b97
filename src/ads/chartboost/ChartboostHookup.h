#pragma once

#include <functional>
#include <memory>

#include "ads/chartboost/ChartboostSdk.h"
#include "runtime/Application.h"

namespace ads {

// The game's side of the Chartboost network: starts the SDK, caches an interstitial once it is
// initialised, and keeps the sound and the resume dialog's focus-loss excuse in step with what
// the player does with the network's ads.
class ChartboostHookup {
 public:
  // The game root's parts the hookup works on.
  struct Host {
    std::function<void(bool)> activateSound;
    // The shell's chartBoostInterstitial and chartboostSoundOff.
    bool& focusLossExcused;
    bool& mutedByAdClick;
    // Set to the SDK once it reports that it is initialised.
    ChartboostSdk*& chartBoost;
  };

  ChartboostHookup(rt::Application& app, std::shared_ptr<ChartboostSdk> sdk, Host host);
  ~ChartboostHookup();
  ChartboostHookup(const ChartboostHookup&) = delete;
  ChartboostHookup& operator=(const ChartboostHookup&) = delete;

  // On Android with the Android ids, on iOS with the iOS ones; on any other system nothing.
  void start(const ChartboostIds& android, const ChartboostIds& ios);
  void initChartboostListeners();

  void ChartBoostDismissed();
  void ChartboostClosed();
  void ChartboostClicked();
  void ChartboostFailed();
  void ChartBoostMoreAppsClosed();
  void ChartBoostMoreAppsDismissed();
  void ChartBoostMoreAppsClick();
  void ChartBoostMoreAppsFailed();
  void ChartboostOnActivate();

 private:
  void initialized();
  void unmuteIfClicked();
  // A more-apps page closed or dismissed: the same either way.
  void moreAppsGone();

  rt::Application& app_;
  std::shared_ptr<ChartboostSdk> sdk_;
  Host host_;
};

}  // namespace ads
