/*
 * Turns the Chartboost SDK's events into changes of the host's sound and flags. start() registers
 * only the INITIALIZED handler; that one publishes the SDK through the host, asks for the first
 * interstitial and then registers the handlers for closes, clicks and failures. A click mutes the
 * game and sets mutedByAdClick. Whichever comes first, the close or, for an interstitial, the
 * application's next activation, turns the sound on again and clears the flag.
 */
#include "ads/chartboost/ChartboostHookup.h"

#include "runtime/Trace.h"

namespace ads {
namespace {

constexpr std::string_view kListener = "ChartboostHookup";

void log(std::string_view message) { rt::trace("[ChartBoost] " + std::string(message)); }

}  // namespace

ChartboostHookup::ChartboostHookup(rt::Application& app, std::shared_ptr<ChartboostSdk> sdk, Host host)
    : app_(app), sdk_(std::move(sdk)), host_(std::move(host)) {}

// The handlers capture this, while the SDK is shared and the application is only referenced, so
// both can outlive the hookup and must not keep them.
ChartboostHookup::~ChartboostHookup() {
  app_.removeEventListener(rt::Event::ACTIVATE, "ChartboostOnActivate");
  if (!sdk_) return;
  for (auto type : {ChartboostSdk::INITIALIZED, ChartboostSdk::INTERSTITIAL_DISMISSED, ChartboostSdk::INTERSTITIAL_CLOSED,
                    ChartboostSdk::INTERSTITIAL_CLICKED, ChartboostSdk::INTERSTITIAL_FAILED, ChartboostSdk::MORE_APPS_CLOSED,
                    ChartboostSdk::MORE_APPS_DISMISSED, ChartboostSdk::MORE_APPS_CLICKED, ChartboostSdk::MORE_APPS_FAILED})
    sdk_->removeEventListener(type, kListener);
}

void ChartboostHookup::start(const ChartboostIds& android, const ChartboostIds& ios) {
  if (!sdk_) return;
  if (!sdk_->isAndroid() && !sdk_->isIOS()) return;
  // A game for young children: said before the network starts.
  sdk_->setChildDirected(true);
  // The INITIALIZED listener goes on after this call, so it relies on the SDK reporting later and
  // not from inside startWith; the test network reports after 1.5 s.
  sdk_->startWith(sdk_->isAndroid() ? android : ios);
  initChartboostListeners();
}

void ChartboostHookup::initChartboostListeners() {
  sdk_->addEventListener(ChartboostSdk::INITIALIZED, kListener, [this](rt::Event&) { initialized(); });
}

void ChartboostHookup::initialized() {
  rt::trace("Chartboost initialized");
  host_.chartBoost = sdk_.get();
  sdk_->cacheInterstitial(ChartboostSdk::DEFAULT_LOCATION);
  sdk_->setAutoCacheAds(true);
  const std::pair<std::string_view, void (ChartboostHookup::*)()> handlers[] = {
      {ChartboostSdk::INTERSTITIAL_DISMISSED, &ChartboostHookup::ChartBoostDismissed},
      {ChartboostSdk::INTERSTITIAL_CLOSED, &ChartboostHookup::ChartboostClosed},
      {ChartboostSdk::INTERSTITIAL_CLICKED, &ChartboostHookup::ChartboostClicked},
      {ChartboostSdk::INTERSTITIAL_FAILED, &ChartboostHookup::ChartboostFailed},
      {ChartboostSdk::MORE_APPS_CLOSED, &ChartboostHookup::ChartBoostMoreAppsClosed},
      {ChartboostSdk::MORE_APPS_DISMISSED, &ChartboostHookup::ChartBoostMoreAppsDismissed},
      {ChartboostSdk::MORE_APPS_CLICKED, &ChartboostHookup::ChartBoostMoreAppsClick},
      {ChartboostSdk::MORE_APPS_FAILED, &ChartboostHookup::ChartBoostMoreAppsFailed},
  };
  // The member pointer is captured by value, because the table is gone once this method returns.
  for (auto [type, handler] : handlers)
    sdk_->addEventListener(type, kListener, [this, handler](rt::Event&) { (this->*handler)(); });
}

void ChartboostHookup::unmuteIfClicked() {
  // Only a mute made by an ad click is undone, so closing an ad that was never clicked leaves the
  // sound as it was. Clearing the flag makes a second call do nothing.
  if (!host_.mutedByAdClick) return;
  host_.activateSound(true);
  host_.mutedByAdClick = false;
}

void ChartboostHookup::ChartBoostDismissed() {
  log("dismissed interstitial");
  // The sound stays as it is here: after a click the test network reports the dismissal while the
  // store page is still up, and unmuting has to wait for ACTIVATE.
  host_.focusLossExcused = false;
}

void ChartboostHookup::ChartboostClosed() {
  log("closed interstitial");
  host_.focusLossExcused = false;
  unmuteIfClicked();
}

void ChartboostHookup::ChartboostClicked() {
  log("clicked interstitial");
  host_.activateSound(false);
  host_.mutedByAdClick = true;
  app_.addEventListener(rt::Event::ACTIVATE, "ChartboostOnActivate", [this](rt::Event&) { ChartboostOnActivate(); });
}

void ChartboostHookup::ChartboostFailed() {
  log("failed interstitial");
  host_.focusLossExcused = false;
}

void ChartboostHookup::ChartBoostMoreAppsClosed() {
  log("closed more apps");
  moreAppsGone();
}

void ChartboostHookup::ChartBoostMoreAppsDismissed() {
  log("dismissed more apps");
  moreAppsGone();
}

void ChartboostHookup::moreAppsGone() {
  unmuteIfClicked();
  host_.focusLossExcused = false;
  sdk_->cacheMoreApps(ChartboostSdk::DEFAULT_LOCATION);
}

void ChartboostHookup::ChartBoostMoreAppsClick() {
  log("app listing clicked on more apps");
  host_.activateSound(false);
  host_.mutedByAdClick = true;
}

void ChartboostHookup::ChartBoostMoreAppsFailed() {
  log("failed more apps");
  host_.focusLossExcused = false;
}

void ChartboostHookup::ChartboostOnActivate() {
  // Removed at the first activation, so later returns to the game do not run this until another
  // click registers it again.
  app_.removeEventListener(rt::Event::ACTIVATE, "ChartboostOnActivate");
  unmuteIfClicked();
}

}  // namespace ads
