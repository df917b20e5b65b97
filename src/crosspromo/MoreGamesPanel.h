#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "crosspromo/GameInfo.h"
#include "runtime/Clip.h"

namespace rt {
class Runtime;
}

namespace crosspromo {

// What the client needs of the more-games panel. The panel loads its cache when made, and may set
// LumiVex::moreGamesEnable from it.
class MoreGamesPanel {
 public:
  // The client's panel-click operation: "moreAppsClicked", the store page, the report.
  using Click = std::function<void(const GameInfo&)>;
  using Factory = std::function<std::unique_ptr<MoreGamesPanel>(rt::Runtime&, const std::string& key, Click click)>;

  virtual ~MoreGamesPanel() = default;
  // A more-apps list of the service (`total`, `games`); null when the answer had none.
  virtual void newGamesListFromServer(const nlohmann::json& list) = 0;
  // Shows the panel on top of `host`'s stage.
  virtual void show(rt::Clip& host) = 0;
  // Closes the panel; dispatches "moreAppsDismissed" on LumiVex::DISPACHER() and returns true
  // only if it was showing.
  virtual bool hide() = 0;
  virtual bool showing() const = 0;
};

}  // namespace crosspromo
