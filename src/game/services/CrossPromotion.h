#pragma once

#include <string>
#include <string_view>

#include "runtime/Clip.h"
#include "runtime/EventDispatcher.h"

namespace game::services {

// The cross-promotion library as the shell uses it. Its events go out through DISPACHER.
class CrossPromotion {
 public:
  static constexpr std::string_view MORE_APPS_CLICKED = "moreAppsClicked";
  static constexpr std::string_view MORE_APPS_DISMISSED = "moreAppsDismissed";
  static constexpr std::string_view BANNER_CLICKED = "bannerClicked";

  virtual ~CrossPromotion() = default;
  virtual void init(const std::string& gameKey) = 0;
  virtual rt::EventDispatcher& DISPACHER() = 0;
  // Opens the more-games panel over `host`'s stage.
  virtual void showMoreGamesApp(rt::Clip& host) = 0;
};

// Until the library lands: an event source that never fires and a panel that never opens.
class CrossPromotionAbsent : public CrossPromotion {
 public:
  void init(const std::string&) override {}
  rt::EventDispatcher& DISPACHER() override { return dispatcher_; }
  void showMoreGamesApp(rt::Clip&) override {}

 private:
  rt::EventDispatcher dispatcher_;
};

}  // namespace game::services
