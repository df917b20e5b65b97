#include "game/StartUp.h"

#include "game/CrossPromoSound.h"
#include "game/GameRoot.h"
#include "game/Preloader.h"
#include "game/Settings.h"
#include "game/services/GameAds.h"
#include "runtime/Trace.h"

namespace game::startup {
namespace {

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// 1. Everything after this may place translated text.
void createLocalization(GameRoot& root) {
  if (root.LOC) return;
  root.LOC = root.factories().localization(root.runtime());
  if (!root.LOC) return;
  std::weak_ptr<services::Localization> loc = root.LOC;
  root.locTx = [loc](rt::TextField& tf, std::string_view key, int maxLine, bool setY, std::string_view toCase,
                     bool toCenter) {
    if (auto l = loc.lock()) l->locText(tf, key, maxLine, setY, toCase, toCenter);
  };
}

// 2. Interstitials on Android only; no banner, no rewarded video.
void createAdManager(GameRoot& root) {
  if (root.adMob) return;
  services::AdSettings ads;
  ads.androidInterstitialId = settings::checked("SUDSY_ADMOB_ANDROID_INTERSTITIAL", settings::admobAndroidInterstitial,
                                                settings::Form::AdMobUnitId);
  ads.testMode = settings::admobTestMode;
  root.adMob = root.factories().adManager(root.runtime(), ads);
  // Without the extension the manager still exists and does nothing.
  if (!root.adMob) root.adMob = std::make_shared<services::GameAds>(root.runtime(), nullptr, ads);
}

// 3. At most once per launch.
void initCrossPromotion(GameRoot& root) {
  if (root.initLumivex != 0) return;
  root.initLumivex = 1;
  root.lumivex = root.factories().crossPromotion(root.runtime());
  if (!root.lumivex) root.lumivex = std::make_shared<services::CrossPromotionAbsent>();
  root.lumivex->init(std::string(settings::crossPromoGameKey));
}

// 4.
void listenToCrossPromotion(GameRoot& root) {
  auto& events = root.lumivex->DISPACHER();
  constexpr int kPriority = 10;
  events.addEventListener(services::CrossPromotion::MORE_APPS_CLICKED, "lumivexMoreAppsClicked",
                          [&root](rt::Event& e) { crosspromo::lumivexMoreAppsClicked(root, e); }, kPriority);
  events.addEventListener(services::CrossPromotion::MORE_APPS_DISMISSED, "lumivexMoreAppsDismissed",
                          [&root](rt::Event& e) { crosspromo::lumivexMoreAppsDismissed(root, e); }, kPriority);
  events.addEventListener(services::CrossPromotion::BANNER_CLICKED, "lumivexBannerClicked",
                          [&root](rt::Event& e) { crosspromo::lumivexBannerClicked(root, e); }, kPriority);
  root.LumiVexOutClick = false;
}

// 5. The same test gates every ad step of the shell; where it fails there is no rate prompt.
void createRatePrompt(GameRoot& root) {
  if (!root.adMob->isSupported() || root.rateBox) return;
  auto kind = contains(root.runtime().device().manufacturer, "iOS") ? services::RatePromptKind::IosInlineStore
                                                                     : services::RatePromptKind::Defaults;
  root.rateBox = root.factories().ratePrompt(root.runtime(), kind);
}

// 6.
void clearInterstitialFlags(GameRoot& root) {
  root.chartboostSoundOff = false;
  root.chartBoostInterstitial = false;
}

// 7. Android and iOS only: the SDK tells which it runs on.
void startInterstitialNetwork(GameRoot& root) {
  root.interstitialNetwork = root.factories().interstitialNetwork(root.runtime());
  if (!root.interstitialNetwork) return;
  using settings::Form;
  ads::ChartboostIds android{
      settings::checked("SUDSY_CHARTBOOST_ANDROID_APP_ID", settings::chartboostAndroidAppId, Form::Hex24),
      settings::checked("SUDSY_CHARTBOOST_ANDROID_SIGNATURE", settings::chartboostAndroidSignature, Form::Hex40)};
  ads::ChartboostIds ios{settings::checked("SUDSY_CHARTBOOST_IOS_APP_ID", settings::chartboostIosAppId, Form::Hex24),
                         settings::checked("SUDSY_CHARTBOOST_IOS_SIGNATURE", settings::chartboostIosSignature, Form::Hex40)};
  root.chartboostHookup = std::make_unique<ads::ChartboostHookup>(
      root.runtime().app(), root.interstitialNetwork,
      ads::ChartboostHookup::Host{[&root](bool on) { root.activateSound(on); }, root.chartBoostInterstitial,
                                  root.chartboostSoundOff, root.chartBoost});
  root.chartboostHookup->start(android, ios);
}

// 8. The backend always presents the stage top-left aligned and stretched exact-fit over the
// whole screen, in interactive full screen; the runtime's stage has no setting left to make.
void setDisplay(GameRoot&) {}

// 10. From here on the back key opens the leave dialog, also during the preloader.
void createLeaveDialog(GameRoot& root) {
  if (root.leaveui) return;
  root.leaveui = root.factories().leaveDialog(root.runtime(), root);
}

// 11.
void hidePrivacyWindow(GameRoot& root) {
  if (!root.privacy) root.privacy = root.factories().privacyWindow(root.runtime());
  if (root.privacy) root.privacy->hide();
}

}  // namespace

void run(GameRoot& root) {
  createLocalization(root);
  createAdManager(root);
  initCrossPromotion(root);
  listenToCrossPromotion(root);
  createRatePrompt(root);
  clearInterstitialFlags(root);
  startInterstitialNetwork(root);
  setDisplay(root);
  root.stop();  // 9. the root never advances by itself
  createLeaveDialog(root);
  hidePrivacyWindow(root);
  preloader::prepare(root);
}

}  // namespace game::startup
