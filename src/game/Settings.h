#pragma once

#include <string>
#include <string_view>

namespace game::settings {

// Build settings (see src/game/CMakeLists.txt); none is shown to the player.
inline constexpr std::string_view admobAndroidInterstitial = SUDSY_ADMOB_ANDROID_INTERSTITIAL;
inline constexpr bool admobTestMode = SUDSY_ADMOB_TEST_MODE;
inline constexpr std::string_view chartboostAndroidAppId = SUDSY_CHARTBOOST_ANDROID_APP_ID;
inline constexpr std::string_view chartboostAndroidSignature = SUDSY_CHARTBOOST_ANDROID_SIGNATURE;
inline constexpr std::string_view chartboostIosAppId = SUDSY_CHARTBOOST_IOS_APP_ID;
inline constexpr std::string_view chartboostIosSignature = SUDSY_CHARTBOOST_IOS_SIGNATURE;
inline constexpr std::string_view crossPromoGameKey = SUDSY_CROSSPROMO_GAME_KEY;

// The forms the settings must have.
bool isAdMobUnitId(std::string_view value);        // "ca-app-pub-", 16 digits, "/", 10 digits
bool isHexDigits(std::string_view value, size_t count);

enum class Form { AdMobUnitId, Hex24, Hex40 };
// `value` when it has its form; otherwise "" (absent), with a trace line that names the setting
// and never shows its value (some settings are secrets). An empty setting is simply absent.
std::string checked(std::string_view name, std::string_view value, Form form);

}  // namespace game::settings
