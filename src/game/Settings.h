#pragma once

#include <string_view>

#include "game/SettingForms.h"

namespace game::settings {

// Build settings (see src/game/CMakeLists.txt); none is shown to the player.
inline constexpr std::string_view admobAndroidInterstitial = SUDSY_ADMOB_ANDROID_INTERSTITIAL;
inline constexpr bool admobTestMode = SUDSY_ADMOB_TEST_MODE;
inline constexpr std::string_view crossPromoGameKey = SUDSY_CROSSPROMO_GAME_KEY;
inline constexpr bool stageExactFit = SUDSY_STAGE_EXACT_FIT;

}  // namespace game::settings
