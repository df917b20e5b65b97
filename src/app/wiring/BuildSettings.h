#pragma once

#include <string_view>

namespace app::settings {

// Build settings of the services the wiring puts in (see src/app/CMakeLists.txt); none is shown
// to the player.
inline constexpr std::string_view chartboostAndroidAppId = SUDSY_CHARTBOOST_ANDROID_APP_ID;
inline constexpr std::string_view chartboostAndroidSignature = SUDSY_CHARTBOOST_ANDROID_SIGNATURE;
inline constexpr std::string_view chartboostIosAppId = SUDSY_CHARTBOOST_IOS_APP_ID;
inline constexpr std::string_view chartboostIosSignature = SUDSY_CHARTBOOST_IOS_SIGNATURE;
inline constexpr std::string_view privacyPolicyUrl = SUDSY_PRIVACY_POLICY_URL;

}  // namespace app::settings
