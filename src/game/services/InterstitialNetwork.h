#pragma once

#include "ads/chartboost/ChartboostSdk.h"

namespace game::services {

// The second interstitial network's SDK; the shell starts it through the hookup and shows its
// cached interstitial on the end page.
using InterstitialNetwork = ads::ChartboostSdk;
using NetworkIds = ads::ChartboostIds;

}  // namespace game::services
