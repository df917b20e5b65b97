#include "game/StartUp.h"

#include "game/CrossPromoSound.h"
#include "game/GameRoot.h"
#include "game/Preloader.h"
#include "game/Settings.h"
#include "game/leave/LeaveUi.h"
#include "runtime/Trace.h"

namespace game::startup {
namespace {

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// 1. Everything after this may place translated text.
void createLocalization(GameRoot& root) {
  if (root.LOC) return;
  if (root.factories().localization) root.LOC = root.factories().localization(root.runtime());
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
  if (root.factories().adManager) root.adMob = root.factories().adManager(root.runtime(), ads);
  // Without one the shell still has a manager, which supports nothing.
  if (!root.adMob) root.adMob = std::make_shared<services::AdManagerAbsent>();
}

// 3. At most once per launch.
void initCrossPromotion(GameRoot& root) {
  if (root.initLumivex != 0) return;
  root.initLumivex = 1;
  if (root.factories().crossPromotion) root.lumivex = root.factories().crossPromotion(root.runtime());
  if (!root.lumivex) root.lumivex = std::make_shared<services::CrossPromotionAbsent>();
  root.lumivex->init(std::string(settings::crossPromoGameKey));
}

// 4.
void listenToCrossPromotion(GameRoot& root) {
  auto& events = root.lumivex->DISPACHER();
  constexpr int kPriority = 10;
  events.addEventListener(services::CrossPromotion::MOREAPPS_CLICKED, "lumivexMoreAppsClicked",
                          [&root](rt::Event& e) { crosspromo::lumivexMoreAppsClicked(root, e); }, kPriority);
  events.addEventListener(services::CrossPromotion::MOREAPPS_DISMISSED, "lumivexMoreAppsDismissed",
                          [&root](rt::Event& e) { crosspromo::lumivexMoreAppsDismissed(root, e); }, kPriority);
  events.addEventListener(services::CrossPromotion::BANNER_CLICKED, "lumivexBannerClicked",
                          [&root](rt::Event& e) { crosspromo::lumivexBannerClicked(root, e); }, kPriority);
  root.LumiVexOutClick = false;
}

// 5. The same test gates every ad step of the shell; where it fails there is no rate prompt.
void createRatePrompt(GameRoot& root) {
  if (!root.adMob->isSupported() || root.rateBox || !root.factories().ratePrompt) return;
  auto kind = contains(root.runtime().device().manufacturer, "iOS") ? services::RatePromptKind::IosInlineStore
                                                                     : services::RatePromptKind::Defaults;
  root.rateBox = root.factories().ratePrompt(root.runtime(), kind);
}

// 6.
void clearInterstitialFlags(GameRoot& root) {
  root.chartboostSoundOff = false;
  root.focusLossExcused = false;
}

// 7. Each network of the list, in its order; each starts only on the systems its SDK runs on.
void startInterstitialNetworks(GameRoot& root) {
  if (!root.interstitialNetworks.empty()) return;
  for (const auto& row : root.factories().interstitialNetworks) {
    auto network = row.make ? row.make(root.runtime()) : nullptr;
    if (!network) continue;
    root.interstitialNetworks.push_back(network);
    network->start({[&root](bool on) { root.activateSound(on); }, root.focusLossExcused, root.chartboostSoundOff});
  }
}

// 8. Interactive full screen is the backend's. The stage keeps its proportions, scaled to fit
// and centred, with the backgrounds filling the rest of the screen; the build setting
// SUDSY_STAGE_EXACT_FIT stretches it over the whole screen instead, each axis on its own.
void setDisplay(GameRoot& root) {
  root.runtime().stage().setScaleMode(settings::stageExactFit ? rt::ScaleMode::ExactFit : rt::ScaleMode::ShowAll);
}

// 10. From here on the back key opens the leave dialog, also during the preloader.
void createLeaveDialog(GameRoot& root) {
  if (root.leaveui) return;
  // The dialog is the shell's own unless the start-up was given another.
  const auto& make = root.factories().leaveDialog;
  root.leaveui = make ? make(root.runtime(), root) : leave::makeLeaveDialog(root.runtime(), root);
}

// 11.
void hidePrivacyWindow(GameRoot& root) {
  if (!root.privacy && root.factories().privacyWindow) root.privacy = root.factories().privacyWindow(root.runtime());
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
  startInterstitialNetworks(root);
  setDisplay(root);
  root.stop();  // 9. the root never advances by itself
  createLeaveDialog(root);
  hidePrivacyWindow(root);
  preloader::prepare(root);
}

}  // namespace game::startup
