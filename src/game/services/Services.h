#pragma once

#include <functional>
#include <memory>

#include "game/services/AdManager.h"
#include "game/services/CrossPromotion.h"
#include "game/services/InterstitialNetwork.h"
#include "game/services/LeaveDialog.h"
#include "game/services/Localization.h"
#include "game/services/PrivacyWindow.h"
#include "game/services/RatePrompt.h"

namespace rt {
class Runtime;
}

namespace game {
class GameRoot;
}

namespace game::services {

// How the start-up obtains each long-lived service. Each subsystem replaces its entry when it
// lands; a factory that returns null means "this service does not exist here".
struct ServiceFactories {
  std::function<std::shared_ptr<Localization>(rt::Runtime&)> localization;
  std::function<std::shared_ptr<AdManager>(rt::Runtime&, const AdSettings&)> adManager;
  // The library keeps its state class-wide; the root asks for it once.
  std::function<std::shared_ptr<CrossPromotion>(rt::Runtime&)> crossPromotion;
  std::function<std::shared_ptr<RatePrompt>(rt::Runtime&, RatePromptKind)> ratePrompt;
  std::function<std::shared_ptr<InterstitialNetwork>(rt::Runtime&)> interstitialNetwork;
  std::function<std::shared_ptr<LeaveDialog>(rt::Runtime&, GameRoot&)> leaveDialog;
  // Process-wide, created on first use.
  std::function<std::shared_ptr<PrivacyWindow>(rt::Runtime&)> privacyWindow;

  // The game's localization engine, the ad manager and the interstitial network without their
  // SDKs (as on a desktop), the leave dialog, the rate prompt (only where ads are supported) and
  // the privacy window; a cross-promotion library that never fires until the game gives its own.
  static ServiceFactories defaults();
};

}  // namespace game::services
