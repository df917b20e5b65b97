/*
 * Checks game records, game keys and icon stamps strictly, before other code relies on them. Small
 * readers each take one field, write it only when it passes and otherwise explain the refusal in
 * `why`; checkedGameInfo chains them and gives up the whole record at the first refusal. The key
 * and stamp checks stand apart and work on plain text.
 */
#include "crosspromo/GameInfoChecks.h"

namespace crosspromo {
namespace {

bool readId(const nlohmann::json& j, const char* name, long long& out, std::string& why) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer()) {
    why = std::string(name) + " is not an integer";
    return false;
  }
  // An unsigned value too large for long long comes out negative here, so the range test below
  // refuses it as well.
  long long v = it->get<long long>();
  if (v < 0 || v > kMaxGameId) {
    why = std::string(name) + " is out of range";
    return false;
  }
  out = v;
  return true;
}

// An absent field keeps its default; a present one must have the right type.
bool readInt(const nlohmann::json& j, const char* name, long long& out, std::string& why) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  if (!it->is_number_integer()) {
    why = std::string(name) + " is not an integer";
    return false;
  }
  out = it->get<long long>();
  return true;
}

bool readText(const nlohmann::json& j, const char* name, size_t max, std::string& out, std::string& why) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  if (!it->is_string()) {
    why = std::string(name) + " is not a text";
    return false;
  }
  const auto& s = it->get_ref<const std::string&>();
  // The limit counts bytes, so a title in UTF-8 with multi-byte characters reaches it with fewer
  // than 256 characters.
  if (s.size() > max) {
    why = std::string(name) + " is longer than " + std::to_string(max) + " bytes";
    return false;
  }
  out = s;
  return true;
}

}  // namespace

std::optional<GameInfo> checkedGameInfo(const nlohmann::json& j, bool withLoadedFlag, std::string& why) {
  if (!j.is_object()) {
    why = "not an object";
    return std::nullopt;
  }
  GameInfo g;
  // The || chain stops at the first reader that fails, so `why` names that field and is not
  // overwritten by a later one.
  if (!readId(j, "campaign_id", g.campaign_id, why) || !readId(j, "id_game", g.id_game, why) ||
      !readText(j, "title", kMaxTitleBytes, g.title, why) || !readText(j, "icon_url", kMaxUrlBytes, g.icon_url, why) ||
      !readText(j, "market_url", kMaxUrlBytes, g.market_url, why) || !readInt(j, "featured", g.featured, why) ||
      !readInt(j, "priority", g.priority, why))
    return std::nullopt;
  // The stamp is text; a service that sends it as a number means the same digits.
  auto stamp = j.find("icon_last_update");
  // A stamp sent as the number 20240131 is kept as "20240131"; a missing one takes the other
  // branch and stays empty.
  if (stamp != j.end() && stamp->is_number_integer()) {
    g.icon_last_update = std::to_string(stamp->get<long long>());
  } else if (!readText(j, "icon_last_update", kMaxStampBytes, g.icon_last_update, why)) {
    return std::nullopt;
  }
  if (withLoadedFlag) {
    auto loaded = j.find("icon_loaded");
    if (loaded != j.end() && !loaded->is_boolean()) {
      why = "icon_loaded is not a Boolean";
      return std::nullopt;
    }
    g.icon_loaded = loaded != j.end() && loaded->get<bool>();
  }
  return g;
}

bool isGameKey(std::string_view key) {
  size_t sep = key.find('_');
  if (sep == std::string_view::npos) return false;
  auto digits = [](std::string_view s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  };
  // "12_345" passes; "12_" fails on its empty second half, and "1_2_3" fails because the rest
  // after the first "_" still holds one.
  return digits(key.substr(0, sep)) && digits(key.substr(sep + 1));
}

bool isNewerStamp(std::string_view fresh, std::string_view known) {
  auto digit = [](std::string_view s, size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : 0; };
  // "2024-02" is newer than "2024-01-31", decided at the seventh character, 2 against 1. Numbers
  // of unequal width do not compare by value: "10" is not newer than "9".
  for (size_t i = 0; i < fresh.size(); ++i) {
    int a = digit(fresh, i), b = digit(known, i);
    if (a != b) return a > b;
  }
  return false;
}

}  // namespace crosspromo
