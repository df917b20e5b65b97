/*
 * Fills a table of factory functions, each of which builds its service when it is later called
 * with a Runtime. defaultServices sets the desktop's table; gameServices starts from that table
 * and overwrites the entries that the options or the whole game change. Both go through
 * useAdBackends, which replaces the ad manager and the whole interstitial list together. The last
 * assignment to an entry wins, so overrides must come after the defaults.
 */
#include "app/wiring/Wiring.h"

#include <string>

#include "ads/GameAds.h"
#include "ads/chartboost/ChartboostNetwork.h"
#include "ads/test/TestChartboost.h"
#include "app/AppOptions.h"
#include "app/wiring/BuildSettings.h"
#include "crosspromo/CrossPromotionService.h"
#include "crosspromo/Market.h"
#include "crosspromo/PanelAndBanner.h"
#include "dialogs/DialogServices.h"
#include "game/SettingForms.h"
#include "localization/GameLocalization.h"
#include "localization/picker/McComboBox.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"

namespace app {
namespace {

using game::services::ServiceFactories;

// Each value is checked together with the name of its setting, the app id as Hex24 and the
// signature as Hex40. All four parameters are string views, so arguments in the wrong order would
// still compile.
ads::ChartboostIds chartboostIds(std::string_view idName, std::string_view id, std::string_view signatureName,
                                 std::string_view signature) {
  using game::settings::Form;
  return {game::settings::checked(idName, id, Form::Hex24), game::settings::checked(signatureName, signature, Form::Hex40)};
}

}  // namespace

services::InterstitialNetworkRow chartboostRow(std::function<std::shared_ptr<ads::ChartboostSdk>(rt::Runtime&)> sdk,
                                              std::optional<ads::ChartboostIds> sampleApp) {
  // The row outlives this call, so the lambda owns `sdk` and its own copy of `sampleApp`. The ids
  // are checked when the lambda runs, not when the row is made.
  return {"chartboost", [sdk = std::move(sdk), sampleApp](rt::Runtime& runtime)
                            -> std::shared_ptr<services::InterstitialNetwork> {
            auto android = chartboostIds("SUDSY_CHARTBOOST_ANDROID_APP_ID", settings::chartboostAndroidAppId,
                                         "SUDSY_CHARTBOOST_ANDROID_SIGNATURE", settings::chartboostAndroidSignature);
            auto ios = chartboostIds("SUDSY_CHARTBOOST_IOS_APP_ID", settings::chartboostIosAppId,
                                     "SUDSY_CHARTBOOST_IOS_SIGNATURE", settings::chartboostIosSignature);
            // A test network runs as its sample app where the build holds no whole pair of ids of
            // its own (the signature is a secret no repository holds), as the ads' test mode uses
            // the network's published test units.
            for (ads::ChartboostIds* ids : {&android, &ios})
              if (sampleApp && (ids->appId.empty() || ids->appSignature.empty())) *ids = *sampleApp;
            // A pair is replaced whole above, so a build's app id is not combined with the
            // sample's signature. The SDK is made only here, for the runtime that asks.
            return std::make_shared<ads::ChartboostNetwork>(runtime.app(), sdk(runtime), std::move(android),
                                                            std::move(ios));
          }};
}

void useAdBackends(ServiceFactories& factories, const ads::Backend& ads, const ads::Backend& network) {
  // The backend is captured by value because defaultServices passes temporaries that are gone
  // before the factory runs.
  factories.adManager = [ads](rt::Runtime& runtime,
                              const services::AdSettings& settings) -> std::shared_ptr<services::AdManager> {
    return std::make_shared<ads::GameAds>(runtime, ads::makeAdsExtension(runtime, ads), settings);
  };
  // A third network is one more row here.
  factories.interstitialNetworks = {
      chartboostRow([network](rt::Runtime& runtime) { return ads::makeChartboostSdk(runtime, network); },
                    network.test ? std::optional(ads::test::TestChartboost::sampleApp()) : std::nullopt),
  };
}

ServiceFactories defaultServices() {
  ServiceFactories f;
  f.localization = [](rt::Runtime& runtime) -> std::shared_ptr<services::Localization> {
    // Without the picker's art the factory gives no picker and the engine runs without one.
    try {
      return std::make_shared<localization::GameLocalization>(
          localization::TranslateClass::create(runtime, localization::McComboBox::factory(runtime)));
    } catch (const std::exception& e) {
      rt::trace(std::string("[GameRoot] no localization: ") + e.what());
      return std::make_shared<services::LocalizationAbsent>();
    }
  };
  f.crossPromotion = [](rt::Runtime&) { return std::make_shared<services::CrossPromotionAbsent>(); };
  // The market lookup is passed as a function because it needs the runtime's device, which is not
  // at hand here.
  f.ratePrompt = dialogs::ratePromptFactory(
      [](rt::Runtime& runtime) { return crosspromo::Market::getInstance(runtime.device()).getCurrentMarket(); });
  f.privacyWindow = dialogs::privacyWindowFactory(std::string(settings::privacyPolicyUrl));
  // A desktop has neither SDK unless told otherwise.
  useAdBackends(f, ads::Backend{}, ads::Backend{});
  return f;
}

ServiceFactories gameServices(const AppOptions& o) {
  ServiceFactories f = defaultServices();
  // Replaces both ad entries that defaultServices made over empty backends.
  useAdBackends(f, o.ads, o.interstitialNetwork);
  // An empty option keeps the build's own policy page.
  if (!o.privacyUrl.empty()) f.privacyWindow = dialogs::privacyWindowFactory(o.privacyUrl);
  f.crossPromotion = crosspromo::CrossPromotionService::make;
  // This runs at once and not inside a factory, so calling gameServices has an effect beyond the
  // table it returns.
  crosspromo::installPanelAndBanner();
  return f;
}

}  // namespace app
