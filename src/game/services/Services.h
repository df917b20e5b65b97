#pragma once

#include <functional>
#include <memory>

#include "game/services/LeaveDialog.h"
#include "services/AdManager.h"
#include "services/CrossPromotion.h"
#include "services/InterstitialNetwork.h"
#include "services/Localization.h"
#include "services/PrivacyWindow.h"
#include "services/RatePrompt.h"

namespace rt {
class Runtime;
}

namespace game {
class GameRoot;
}

namespace game::services {

// The shell names the service interfaces as its own.
using namespace ::services;

// How the start-up obtains each long-lived service; src/app/ fills them in. An entry left empty,
// or a factory that returns null, means "this service does not exist here": the shell then runs
// with the absent one (no ads, no cross-promotion, "!!!KEY!!!" texts, no rate prompt, no privacy
// window); an empty leave-dialog entry stands for the shell's own dialog.
struct ServiceFactories {
  std::function<std::shared_ptr<Localization>(rt::Runtime&)> localization;
  std::function<std::shared_ptr<AdManager>(rt::Runtime&, const AdSettings&)> adManager;
  // The library keeps its state for the whole run; the root asks for it once.
  std::function<std::shared_ptr<CrossPromotion>(rt::Runtime&)> crossPromotion;
  std::function<std::shared_ptr<RatePrompt>(rt::Runtime&, RatePromptKind)> ratePrompt;
  // Started in this order; the end page shows the first that has an interstitial.
  InterstitialNetworkList interstitialNetworks;
  std::function<std::shared_ptr<LeaveDialog>(rt::Runtime&, GameRoot&)> leaveDialog;
  // One per run, created on first use.
  std::function<std::shared_ptr<PrivacyWindow>(rt::Runtime&)> privacyWindow;
};

}  // namespace game::services
