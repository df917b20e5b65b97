#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "crosspromo/GameInfo.h"

namespace crosspromo {

// Limits on a game record from the service or from the shared cache; beyond them the record is
// not used. Ids stay below 10^9 so a key is short and fits an int.
inline constexpr size_t kMaxTitleBytes = 256;
inline constexpr size_t kMaxUrlBytes = 2048;
inline constexpr size_t kMaxStampBytes = 64;
inline constexpr long long kMaxGameId = 999'999'999;

// A game record checked field by field: both ids present and within 0..kMaxGameId; every other
// field absent (its default) or of its type and within its limit; `icon_loaded` read only when
// `withLoadedFlag` (the cached form). Nullopt with `why` set otherwise. The attempt counters start
// at 0 and no picture comes with it.
std::optional<GameInfo> checkedGameInfo(const nlohmann::json& j, bool withLoadedFlag, std::string& why);

// Whether `key` has the form of a game key: digits, "_", digits, each id at most 9 digits. Keys
// read from shared files become folder names, so nothing else may pass.
bool isGameKey(std::string_view key);

// Icon version stamps compared digit by digit from the left: a character that is not a digit, or
// a position beyond the end of the known stamp, counts as 0; the first position that differs
// decides. Equal stamps are not newer.
bool isNewerStamp(std::string_view fresh, std::string_view known);

}  // namespace crosspromo
