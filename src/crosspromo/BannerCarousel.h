#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/Clip.h"
#include "services/CrossPromotion.h"

namespace rt {
class Runtime;
}

namespace crosspromo {

using BannerPlacement = services::BannerPlacement;


// What the client needs of the banner carousel; its state and the layouts are its own. It reads
// the protocol state (udid, master_id, bannerVersion, bannerAlign, appDeactivatedNow, the last
// auth answer) from LumiVex and sends its reports through LumiVex.
class BannerCarousel {
 public:
  using Factory = std::function<std::unique_ptr<BannerCarousel>(rt::Runtime&)>;

  virtual ~BannerCarousel() = default;
  // A successful auth answer: the two layout-1 backgrounds from `image_h` and `image_v`, and its
  // `banners` as the waiting campaign with its icon frames (under the layout version in force
  // before this answer).
  virtual void authAnswer(const nlohmann::json& answer) = 0;
  // A campaign answer that has `games`: it replaces the one waiting.
  virtual void campaignAnswer(const nlohmann::json& campaign) = 0;
  // LumiVex::show: builds the banner 100 ms later from the waiting campaign and requests the next
  // one (LumiVex::requestCampaign).
  virtual void show(const BannerPlacement& placement) = 0;
  // LumiVex::hide after it closed the panel: takes the banner down.
  virtual void hide() = 0;
};

}  // namespace crosspromo
