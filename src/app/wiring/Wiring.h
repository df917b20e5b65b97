#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ads/Backends.h"
#include "ads/chartboost/ChartboostSdk.h"
#include "game/services/Services.h"

namespace app {

struct AppOptions;

// The one place that puts implementations behind the shell's service interfaces.

// What a desktop runs with: the game's localization engine, the ad manager and the interstitial
// networks without their SDKs, the rate prompt (asked for only where ads are supported) and the
// privacy window of the build's policy page; no cross-promotion library.
game::services::ServiceFactories defaultServices();
// The whole game's: the defaults over the ad SDKs, privacy page and cross-promotion service
// that the options choose, with the library's panel and banner.
game::services::ServiceFactories gameServices(const AppOptions& options);

// The ad manager over `ads` and the list of interstitial networks over `network`.
void useAdBackends(game::services::ServiceFactories& factories, const ads::Backend& ads, const ads::Backend& network);

// The Chartboost row of the list over the SDK `sdk` makes, with the build's ids.
// `sampleApp`: the ids a test network runs as where the build has none for a platform.
services::InterstitialNetworkRow chartboostRow(std::function<std::shared_ptr<ads::ChartboostSdk>(rt::Runtime&)> sdk,
                                              std::optional<ads::ChartboostIds> sampleApp = std::nullopt);

}  // namespace app
