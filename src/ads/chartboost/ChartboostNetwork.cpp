/*
 * Forwards the shell's interstitial calls to the SDK once it has initialised. Until then
 * chartBoost_ is null, so cache() and show() do nothing and has() answers false.
 */
#include "ads/chartboost/ChartboostNetwork.h"

namespace ads {

ChartboostNetwork::ChartboostNetwork(rt::Application& app, std::shared_ptr<ChartboostSdk> sdk, ChartboostIds android,
                                     ChartboostIds ios)
    : app_(app), sdk_(std::move(sdk)), android_(std::move(android)), ios_(std::move(ios)) {}

void ChartboostNetwork::start(Host host) {
  if (hookup_ || !sdk_) return;
  // chartBoost_ goes in by reference: the hookup sets it on initialisation, and that is what turns
  // started() true.
  hookup_ = std::make_unique<ChartboostHookup>(
      app_, sdk_, ChartboostHookup::Host{std::move(host.activateSound), host.focusLossExcused, host.mutedByAdClick, chartBoost_});
  hookup_->start(android_, ios_);
}

void ChartboostNetwork::cache() {
  if (chartBoost_) chartBoost_->cacheInterstitial(ChartboostSdk::DEFAULT_LOCATION);
}

bool ChartboostNetwork::has() const {
  return chartBoost_ && chartBoost_->hasInterstitial(ChartboostSdk::DEFAULT_LOCATION);
}

void ChartboostNetwork::show() {
  if (chartBoost_) chartBoost_->showInterstitial(ChartboostSdk::DEFAULT_LOCATION);
}

}  // namespace ads
