/*
 * Gives the shell one object for the class-wide library: it keeps only a reference to the runtime,
 * which must outlive it, and two such objects would drive the same library state.
 */
#include "crosspromo/CrossPromotionService.h"

#include "crosspromo/LumiVex.h"
#include "runtime/Trace.h"

namespace crosspromo {

// Start-up goes on whatever the library meets (no storage, no network service).
void CrossPromotionService::init(const std::string& gameKey) {
  rt::guarded("[lumivex] init", [&] { LumiVex::init(runtime_, gameKey); });
}

rt::EventDispatcher& CrossPromotionService::DISPACHER() { return LumiVex::DISPACHER(); }

void CrossPromotionService::showMoreGamesApp(rt::Clip& host) { LumiVex::showMoreGamesApp(host); }

void CrossPromotionService::show(const game::services::BannerRequest& r) {
  // Values match BannerPlacement by position, so reordering its fields changes their meaning here.
  LumiVex::show(BannerPlacement{r.type, r.x, r.y, r.width, r.height, r.parent, r.containerX, r.containerY,
                                r.containerWidth, r.containerHeight, r.thumbSize});
}

std::shared_ptr<game::services::CrossPromotion> CrossPromotionService::make(rt::Runtime& runtime) {
  return std::make_shared<CrossPromotionService>(runtime);
}

}  // namespace crosspromo
