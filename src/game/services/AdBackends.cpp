/*
 * Fills two factory entries with lambdas that hold copies of the backends, so the references
 * passed in need not outlive this call; the SDK objects are made when a factory is called.
 */
#include "game/services/AdBackends.h"

#include "game/services/GameAds.h"

namespace game::services {

void useAdBackends(ServiceFactories& factories, const ads::Backend& ads, const ads::Backend& network) {
  factories.adManager = [ads](rt::Runtime& runtime, const AdSettings& settings) -> std::shared_ptr<AdManager> {
    return std::make_shared<GameAds>(runtime, ads::makeAdsExtension(runtime, ads), settings);
  };
  factories.interstitialNetwork = [network](rt::Runtime& runtime) { return ads::makeChartboostSdk(runtime, network); };
}

}  // namespace game::services
