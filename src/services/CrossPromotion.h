#pragma once

#include <string>
#include <string_view>

#include "runtime/Clip.h"
#include "runtime/EventDispatcher.h"

namespace services {

// Where a screen wants the banner carousel: its type ("horizontal" or "vertical"), its place and
// size in `holder`, the container inside it and the thumbnail size (0: layout 1 computes it), in
// the holder's units.
struct BannerPlacement {
  std::string type;
  double x = 0, y = 0, width = 0, height = 0;
  rt::Clip* holder = nullptr;
  double containerX = 0, containerY = 0, containerWidth = 0, containerHeight = 0;
  double thumbSize = 0;
};

// The cross-promotion library as the shell uses it. Its events go out through DISPACHER; these
// are their one definition (the library announces them under the same names).
class CrossPromotion {
 public:
  static constexpr std::string_view MOREAPPS_CLICKED = "moreAppsClicked";
  static constexpr std::string_view MOREAPPS_DISMISSED = "moreAppsDismissed";
  static constexpr std::string_view BANNER_CLICKED = "bannerClicked";

  virtual ~CrossPromotion() = default;
  virtual void init(const std::string& gameKey) = 0;
  virtual rt::EventDispatcher& DISPACHER() = 0;
  // Opens the more-games panel over `host`'s stage.
  virtual void showMoreGamesApp(rt::Clip& host) = 0;
  // Shows the banner carousel where the placement says (none where the library has no banner).
  virtual void show(const BannerPlacement&) {}
};

// Where the library is not wired in: an event source that never fires and a panel that never
// opens.
class CrossPromotionAbsent : public CrossPromotion {
 public:
  void init(const std::string&) override {}
  rt::EventDispatcher& DISPACHER() override { return dispatcher_; }
  void showMoreGamesApp(rt::Clip&) override {}

 private:
  rt::EventDispatcher dispatcher_;
};

}  // namespace services
