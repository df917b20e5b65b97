/*
 * Builds the addresses of the cross-promotion service's requests and reads its answers. The
 * builders join the entry, a path and key=value pairs with cat() and send free text through
 * value(), so callers pass raw values and must not encode them first. Answer text goes through
 * parseAnswer(), which gives either a JSON object or an error; the field readers then work on that
 * object and cover missing fields with a default. The impression lists drawn from an answer are in
 * a form the request builders take. No state is kept between calls.
 */
#include "crosspromo/Protocol.h"

#include <algorithm>
#include <stdexcept>

namespace crosspromo::protocol {
namespace {

std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (auto p : pieces) out += p;
  return out;
}

std::string flag(bool b) { return b ? "true" : "false"; }

// A value inside a query: what the service sends and the device holds goes through unchanged
// (letters, digits, "-", "_", ".", "~" and the lists' ","), anything else percent-encoded, so a
// stray "&", "#" or line break can neither add a key nor make the transfer refuse the address.
std::string value(std::string_view v) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(v.size());
  for (unsigned char c : v) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                       c == '_' || c == '.' || c == '~' || c == ',';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High four bits first, then the low four: "&" is 0x26, so 2 and 6 give "%26". `c` is
      // unsigned because a negative char would index before the start of kHex.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A type of its own, so parseAnswer can tell a broken limit, whose text is complete, from the
// parser's exceptions, which get "not JSON: " in front.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

// `entry` goes in unencoded and directly before "getAuth", so it has to bring its own separator at
// the end.
std::string authRequest(std::string_view entry, std::string_view key, bool install, std::string_view udid,
                        bool instantiate, std::string_view installedGames) {
  return cat({entry, "getAuth", "/index&key=", value(key), "&install=", flag(install), "&udid=", value(udid),
              "&instantiate=", flag(instantiate), "&installed_games=", value(installedGames)});
}

std::string moreAppsRequest(std::string_view entry, std::string_view key, std::string_view installedGames) {
  return cat({entry, "campaign/viewMoreapps&key=", value(key), "&installed_games=", value(installedGames)});
}

std::string campaignRequest(std::string_view entry, std::string_view key, std::string_view installedGames) {
  return cat({entry, "campaign/view&key=", value(key), "&installed_games=", value(installedGames)});
}

std::string panelClick(std::string_view entry, long long campaignId, long long gameId, long long masterId,
                       std::string_view udid) {
  return cat({entry, "sendData/moreappsClick", "&id_campaign=", std::to_string(campaignId),
              "&game_id=", std::to_string(gameId), "&master_id=", std::to_string(masterId), "&device_id=", value(udid)});
}

// A list in the form moreAppsImpressionList() makes, such as "12_7,12_9", passes value()
// unchanged.
std::string panelImpression(std::string_view entry, std::string_view campaigns, long long masterId,
                            std::string_view udid) {
  return cat({entry, "sendData/moreappsImpression", "&id_campaigns=", value(campaigns),
              "&master_id=", std::to_string(masterId), "&device_id=", value(udid)});
}

std::string bannerImpression(std::string_view entry, long long campaignId, long long masterId, std::string_view udid,
                             long long gameId) {
  return cat({entry, "sendData/impression", "&id_campaign=", std::to_string(campaignId),
              "&master_id=", std::to_string(masterId), "&device_id=", value(udid), "&game_id=", std::to_string(gameId)});
}

std::string bannerImpressionLayout1(std::string_view entry, std::string_view campaigns, long long masterId,
                                    std::string_view udid) {
  return cat({entry, "sendData/impression", "/&id_campaigns=", value(campaigns),
              "&master_id=", std::to_string(masterId), "&device_id=", value(udid)});
}

std::string bannerClickAddress(std::string_view entry) { return cat({entry, "sendData/click"}); }

std::vector<std::pair<std::string, std::string>> bannerClickFields(std::string_view gameId, std::string_view udid,
                                                                   long long campaignId, long long masterId) {
  return {{"id_game", std::string(gameId)},
          {"device_id", std::string(udid)},
          {"creative_id", std::to_string(campaignId)},
          {"master_id", std::to_string(masterId)}};
}

std::string shortened(std::string_view identifier) {
  // Half the length caps the prefix of short identifiers: 36 bytes keep 4, 5 keep 2 and 1 keeps
  // none.
  const size_t keep = std::min<size_t>(4, identifier.size() / 2);
  return std::string(identifier.substr(0, keep)) + "\u2026(" + std::to_string(identifier.size()) + ")";
}

std::string forTrace(std::string_view address) {
  std::string out;
  out.reserve(address.size());
  size_t at = 0;
  while (at < address.size()) {
    // Searching from at + 1 steps over the "&" that begins this part. The "&" so stays with its
    // part, the parts joined give the address back, and each turn moves forward.
    size_t end = address.find('&', at + 1);
    if (end == std::string_view::npos) end = address.size();
    std::string_view part = address.substr(at, end - at);  // "&key=value", or the address's start
    const size_t eq = part.find('=');
    std::string_view key = eq == std::string_view::npos ? std::string_view() : part.substr(0, eq);
    if (!key.empty() && key.front() == '&') key.remove_prefix(1);
    // For "&udid=12345678" eq is 5: "&udid=" is copied as it is and "1234…(8)" follows. An empty
    // value stays empty.
    if (key == "udid" || key == "device_id" || key == "master_id") {
      out.append(part.substr(0, eq + 1));
      if (eq + 1 < part.size()) out += shortened(part.substr(eq + 1));
    } else {
      out.append(part);
    }
    at = end;
  }
  return out;
}

Answer parseAnswer(std::string_view text) {
  Answer a;
  if (text.size() > kMaxAnswerBytes) {
    a.error = "answer of " + std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxAnswerBytes);
    return a;
  }
  // The reader keeps its own stack; the callback sees each value as it is read.
  auto check = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    // `depth` counts the containers already open, 0 for the outermost, so 16 nested levels pass
    // and the seventeenth is refused as it opens.
    if ((event == E::object_start || event == E::array_start) && depth >= kMaxDepth)
      throw Refused("answer nested deeper than " + std::to_string(kMaxDepth));
    if (event == E::value && parsed.is_string() && parsed.get_ref<const std::string&>().size() > kMaxTextBytes)
      throw Refused("a text in the answer longer than " + std::to_string(kMaxTextBytes) + " bytes");
    if (event == E::array_end && parsed.size() > kMaxArrayItems)
      throw Refused("a list in the answer with more than " + std::to_string(kMaxArrayItems) + " entries");
    if (event == E::object_end && parsed.size() > kMaxArrayItems)
      throw Refused("an object in the answer with more than " + std::to_string(kMaxArrayItems) + " fields");
    // Returning false would quietly drop the one value and parse on; a broken limit has to refuse
    // the whole answer, hence the throws above.
    return true;
  };
  try {
    a.value = nlohmann::json::parse(text.begin(), text.end(), check);
  } catch (const Refused& e) {
    a.error = e.what();
    return a;
  } catch (const nlohmann::json::exception& e) {
    a.error = std::string("not JSON: ") + e.what();
    return a;
  }
  if (!a.value.is_object()) {
    a.error = "the answer is not a JSON object";
    // A list or a bare number parses without error; clearing it means a caller that skips ok()
    // finds null, not a value of an unexpected type.
    a.value = nullptr;
  }
  return a;
}

long long integerField(const nlohmann::json& object, std::string_view name, long long fallback) {
  if (!object.is_object()) return fallback;
  auto it = object.find(std::string(name));
  if (it == object.end()) return fallback;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number_unsigned()) return static_cast<long long>(it->get<unsigned long long>());
  if (it->is_number_float()) {
    const double d = it->get<double>();
    // The bounds lie just inside the range of long long, as converting a double beyond it is
    // undefined. NaN fails both tests and takes the fallback. The cast cuts toward zero: 3.9 gives
    // 3.
    if (d > -9e18 && d < 9e18) return static_cast<long long>(d);
    return fallback;
  }
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    try {
      size_t used = 0;
      long long v = std::stoll(s, &used);
      // The whole text must be the number: "12" gives 12, but "12a" stops after 2 of 3 characters
      // and takes the fallback. Empty or out-of-range text makes stoll throw and ends there too.
      if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
  }
  return fallback;
}

std::string textField(const nlohmann::json& object, std::string_view name) {
  if (!object.is_object()) return {};
  auto it = object.find(std::string(name));
  // A null counts as absent; asText() would turn it into the word "null".
  if (it == object.end() || it->is_null()) return {};
  return asText(*it);
}

std::string asText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

// Strict about the type: 1 or the text "true" is no success. On a value that is not an object
// find() gives end(), so a null answer is false as well.
bool succeeded(const nlohmann::json& answer) {
  auto it = answer.find("success");
  return it != answer.end() && it->is_boolean() && it->get<bool>();
}

namespace {

const nlohmann::json* gamesOf(const nlohmann::json& list) {
  if (!list.is_object()) return nullptr;
  auto games = list.find("games");
  return games != list.end() && games->is_array() ? &*games : nullptr;
}

}  // namespace

std::string moreAppsImpressionList(const nlohmann::json& list) {
  std::string out;
  const nlohmann::json* games = gamesOf(list);
  if (!games) return out;
  for (const auto& game : *games) {
    // Testing `out` is enough to place the commas, since even an entry without ids adds its "_".
    if (!out.empty()) out += ',';
    out += textField(game, "campaign_id") + "_" + textField(game, "id_game");
  }
  return out;
}

std::string bannerImpressionList(const nlohmann::json& campaign) {
  std::string out;
  const nlohmann::json* games = gamesOf(campaign);
  if (!games) return out;
  const long long total = integerField(campaign, "total");
  long long n = 0;
  for (const auto& game : *games) {
    // With a total of 2 and three games the first two are listed. A missing total reads as 0 and
    // lists none; one above the array's size lists them all.
    if (n++ >= total) break;
    if (!out.empty()) out += ',';
    // The game's id is under "game_id" here, not "id_game" as in the panel's list, and a missing
    // id becomes 0.
    out += std::to_string(integerField(game, "campaign_id")) + "_" + std::to_string(integerField(game, "game_id"));
  }
  return out;
}

}  // namespace crosspromo::protocol
