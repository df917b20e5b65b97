#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/Bitmap.h"

namespace crosspromo {

// One game of the more-games list, as the service sends it and the panel keeps it.
struct GameInfo {
  rt::BitmapDataPtr icon_bmp;  // the decoded icon, once there
  // The id of the first picture read from the cached icon file: every later read of that file
  // has its pixels (0 until read, and again once a new icon is downloaded). Not cached.
  uint64_t icon_file_pixels = 0;
  bool icon_loaded = false;
  int icon_load_try = 0;
  int icon_load_timer = 0;
  long long campaign_id = 0;
  long long id_game = 0;
  std::string title;
  std::string icon_url;
  std::string icon_last_update;
  std::string market_url;
  long long featured = 0;
  long long priority = 0;

  // The campaign id, "_" and the game id in decimal.
  std::string key() const;
  // A more-apps game of the service, or a cached record (which also carries `icon_loaded`).
  // Nothing for a value that is not an object; missing fields keep their defaults.
  static std::optional<GameInfo> fromJson(const nlohmann::json& game);
  // The cached form: every field above, the picture as null (other games reading the shared
  // cache expect them all). A record read back starts its attempt counters at 0.
  nlohmann::json toJson() const;
};

}  // namespace crosspromo
