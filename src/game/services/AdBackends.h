#pragma once

#include "ads/Backends.h"
#include "game/services/Services.h"

namespace game::services {

// Puts the ad manager over `ads` and the interstitial network over `network` into `factories`.
void useAdBackends(ServiceFactories& factories, const ads::Backend& ads, const ads::Backend& network);

}  // namespace game::services
