#include "crosspromo/CrossPromotionService.h"

#include "crosspromo/LumiVex.h"

namespace crosspromo {

void CrossPromotionService::init(const std::string& gameKey) { LumiVex::init(runtime_, gameKey); }

rt::EventDispatcher& CrossPromotionService::DISPACHER() { return LumiVex::DISPACHER(); }

void CrossPromotionService::showMoreGamesApp(rt::Clip& host) { LumiVex::showMoreGamesApp(host); }

std::shared_ptr<game::services::CrossPromotion> CrossPromotionService::make(rt::Runtime& runtime) {
  return std::make_shared<CrossPromotionService>(runtime);
}

}  // namespace crosspromo
