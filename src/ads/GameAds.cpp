/*
 * Relays the ad manager's events: each type in its list is dispatched again from this object as a
 * fresh event carrying the type alone.
 */
#include "ads/GameAds.h"

namespace ads {

GameAds::GameAds(rt::Runtime& runtime, std::shared_ptr<ads::AdsExtension> extension, const services::AdSettings& settings)
    : manager_(std::make_unique<ads::AdMobAsV3>(runtime, std::move(extension), settings)) {
  for (auto type : ads::AdMobAsV3::kEvents)
    manager_->addEventListener(type, "GameAds", [this](rt::Event& e) {
      rt::Event passed{e.type()};
      dispatchEvent(passed);
    });
}

}  // namespace ads
