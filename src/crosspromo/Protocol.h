#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace crosspromo::protocol {

// Request addresses of the cross-promotion service. `entry` is the service entry (Path::url());
// keys in this order; values as they are, but for characters outside letters, digits and
// "-_.~," (percent-encoded).
std::string authRequest(std::string_view entry, std::string_view key, bool install, std::string_view udid,
                        bool instantiate, std::string_view installedGames);
std::string moreAppsRequest(std::string_view entry, std::string_view key, std::string_view installedGames);
std::string campaignRequest(std::string_view entry, std::string_view key, std::string_view installedGames);
std::string panelClick(std::string_view entry, long long campaignId, long long gameId, long long masterId,
                       std::string_view udid);
std::string panelImpression(std::string_view entry, std::string_view campaigns, long long masterId,
                            std::string_view udid);
std::string bannerImpression(std::string_view entry, long long campaignId, long long masterId, std::string_view udid,
                             long long gameId);
std::string bannerImpressionLayout1(std::string_view entry, std::string_view campaigns, long long masterId,
                                    std::string_view udid);
// The banner click is a POST to this address with the fields below, in order.
std::string bannerClickAddress(std::string_view entry);
std::vector<std::pair<std::string, std::string>> bannerClickFields(std::string_view gameId, std::string_view udid,
                                                                   long long campaignId, long long masterId);

// An address as the debug trace shows it: the device identifier and `master_id` (the values of
// "udid", "device_id" and "master_id") shortened to their first characters and their length, as
// "3f2a…(36)", so no trace line holds a whole identifier. The request itself is unchanged.
std::string forTrace(std::string_view address);
// One identifier shortened so: at most 4 characters and never more than half of it.
std::string shortened(std::string_view identifier);

// Limits on an answer of the service; beyond them the answer is refused as a whole.
inline constexpr size_t kMaxAnswerBytes = 1 << 20;
inline constexpr int kMaxDepth = 16;
inline constexpr size_t kMaxArrayItems = 1000;
inline constexpr size_t kMaxTextBytes = 8192;

struct Answer {
  nlohmann::json value;  // an object when `error` is empty
  std::string error;     // why the text was refused
  bool ok() const { return error.empty(); }
};

// The one entry point for every answer text of the service: valid JSON within the limits above
// (checked while reading, without recursion on the depth), and an object at the top.
Answer parseAnswer(std::string_view text);

// A field read as the client reads it; the fallback when absent or of another type.
long long integerField(const nlohmann::json& object, std::string_view name, long long fallback = 0);
std::string textField(const nlohmann::json& object, std::string_view name);
// A value as received, as text: text as is, numbers in decimal, anything else as JSON.
std::string asText(const nlohmann::json& value);
// Whether `success` is true.
bool succeeded(const nlohmann::json& answer);
// The panel's impression list: campaign_id "_" id_game of every entry of `games`, as received,
// joined by ","; empty when there are none.
std::string moreAppsImpressionList(const nlohmann::json& list);
// The layout-1 banner impression list: the first `total` entries of `games`, each as its
// campaign id "_" game id (integers), joined by ",".
std::string bannerImpressionList(const nlohmann::json& campaign);

}  // namespace crosspromo::protocol
