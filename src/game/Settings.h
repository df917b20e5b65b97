/*
 * Turns build-time macros into typed constants. The values are taken as they are; start-up applies
 * the form checks to the ad ids when it uses them.
 */
#pragma once

#include <string_view>

#include "game/SettingForms.h"

namespace game::settings {

// Build settings (see src/game/CMakeLists.txt); none is shown to the player.
inline constexpr std::string_view admobAndroidInterstitial = SUDSY_ADMOB_ANDROID_INTERSTITIAL;
inline constexpr bool admobTestMode = SUDSY_ADMOB_TEST_MODE;
// A macro the build leaves undefined is a compile error here; an absent setting must still be
// defined, as an empty string.
inline constexpr std::string_view chartboostAndroidAppId = SUDSY_CHARTBOOST_ANDROID_APP_ID;
inline constexpr std::string_view chartboostAndroidSignature = SUDSY_CHARTBOOST_ANDROID_SIGNATURE;
inline constexpr std::string_view chartboostIosAppId = SUDSY_CHARTBOOST_IOS_APP_ID;
inline constexpr std::string_view chartboostIosSignature = SUDSY_CHARTBOOST_IOS_SIGNATURE;
inline constexpr std::string_view crossPromoGameKey = SUDSY_CROSSPROMO_GAME_KEY;
inline constexpr std::string_view privacyPolicyUrl = SUDSY_PRIVACY_POLICY_URL;

}  // namespace game::settings
