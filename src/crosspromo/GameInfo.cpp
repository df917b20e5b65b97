/*
 * Converts game records between JSON and GameInfo, for the service's answers and for the shared
 * cache, and builds the key that identifies a game within its campaign.
 */
#include "crosspromo/GameInfo.h"

#include "crosspromo/Protocol.h"

namespace crosspromo {

// Campaign 12 and game 7 give "12_7"; without the separator, campaign 1 and game 27 would give the
// same key.
std::string GameInfo::key() const { return std::to_string(campaign_id) + "_" + std::to_string(id_game); }

std::optional<GameInfo> GameInfo::fromJson(const nlohmann::json& game) {
  if (!game.is_object()) return std::nullopt;
  using protocol::integerField;
  using protocol::textField;
  GameInfo g;
  g.campaign_id = integerField(game, "campaign_id");
  g.id_game = integerField(game, "id_game");
  g.title = textField(game, "title");
  g.icon_url = textField(game, "icon_url");
  g.icon_last_update = textField(game, "icon_last_update");
  g.market_url = textField(game, "market_url");
  g.priority = integerField(game, "priority");
  g.featured = integerField(game, "featured");
  auto loaded = game.find("icon_loaded");
  // The type is tested before get<bool>, which throws on other types; a missing or non-boolean
  // flag reads as false.
  g.icon_loaded = loaded != game.end() && loaded->is_boolean() && loaded->get<bool>();
  return g;
}

nlohmann::json GameInfo::toJson() const {
  // icon_file_pixels is left out, since it identifies a picture read in this run.
  return {{"icon_bmp", nullptr},
          {"icon_loaded", icon_loaded},
          {"icon_load_try", icon_load_try},
          {"icon_load_timer", icon_load_timer},
          {"campaign_id", campaign_id},
          {"id_game", id_game},
          {"title", title},
          {"icon_url", icon_url},
          {"icon_last_update", icon_last_update},
          {"market_url", market_url},
          {"featured", featured},
          {"priority", priority}};
}

}  // namespace crosspromo
