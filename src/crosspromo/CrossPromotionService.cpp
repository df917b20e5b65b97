/*
 * Passes the shell's calls on to the static functions of LumiVex and keeps nothing but the runtime
 * reference, so services made in the same context share one client.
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

void CrossPromotionService::show(const services::BannerPlacement& placement) { LumiVex::show(placement); }

std::shared_ptr<services::CrossPromotion> CrossPromotionService::make(rt::Runtime& runtime) {
  // The service holds the runtime by reference, so the runtime must outlive it.
  return std::make_shared<CrossPromotionService>(runtime);
}

}  // namespace crosspromo
