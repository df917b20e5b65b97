/*
 * Joins the panel and the banner to LumiVex without either having to call it directly. It
 * registers two factories, and each fills a link with the LumiVex functions and state its object
 * needs. Store pages opened from either one pass through ParentalGate::beforeStore(). Both
 * factories keep the runtime by reference in the callbacks they hand out, so it must outlive the
 * panel and the banner.
 */
#include "crosspromo/PanelAndBanner.h"

#include "crosspromo/Banner.h"
#include "crosspromo/LumiVex.h"
#include "crosspromo/MoreGamesApp.h"
#include "crosspromo/ParentalGate.h"
#include "crosspromo/utils/Path.h"
#include "runtime/Runtime.h"

namespace crosspromo {

void installPanelAndBanner() {
  LumiVex::setPanelFactory([](rt::Runtime& runtime, const std::string& key, MoreGamesPanel::Click click) {
    PanelLink link;
    link.dispatcher = &LumiVex::DISPACHER();
    link.setMoreGamesEnable = [](bool on) { LumiVex::moreGamesEnable = on; };
    // Wraps the client's click operation in the gate. The game and the click are copied into the
    // inner function, since the gate may run it seconds later, when the caller's reference may no
    // longer be valid.
    auto gated = [&runtime, click](const GameInfo& game) {
      ParentalGate::beforeStore(runtime, [click, game] { click(game); });
    };
    return std::make_unique<MoreGamesApp>(runtime, key, gated, link);
  });
  LumiVex::setBannerFactory([](rt::Runtime& runtime) -> std::unique_ptr<BannerCarousel> {
    BannerLink link;
    link.requestCampaign = &LumiVex::requestCampaign;
    link.sendImpression = &LumiVex::sendBannerImpression;
    link.sendImpressionLayout1 = &LumiVex::sendBannerImpressionLayout1;
    link.sendClick = &LumiVex::sendBannerClick;
    link.openStore = &LumiVex::openStore;
    link.dispatch = [](std::string_view type) {
      rt::Event e{std::string(type)};
      LumiVex::DISPACHER().dispatchEvent(e);
    };
    link.hide = [] { LumiVex::hide(); };
    link.udid = [] { return LumiVex::udid(); };
    // These are handed over by address, so the banner works from LumiVex's own state and not from
    // a copy taken when it was made.
    link.masterId = &LumiVex::master_id;
    link.bannerVersion = &LumiVex::bannerVersion;
    link.bannerAlign = &LumiVex::bannerAlign;
    link.appDeactivated = &LumiVex::appDeactivatedNow;
    link.uploads = [](std::string_view file) { return Path::icon(file); };
    link.beforeStore = [&runtime](std::function<void()> open) { ParentalGate::beforeStore(runtime, std::move(open)); };
    return std::make_unique<Banner>(runtime, std::move(link));
  });
}

}  // namespace crosspromo
