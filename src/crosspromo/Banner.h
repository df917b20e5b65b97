#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "crosspromo/BannerCarousel.h"
#include "crosspromo/construct/Background.h"
#include "crosspromo/construct/Frame1.h"
#include "runtime/Juggler.h"

namespace rt {
class Runtime;
}

namespace crosspromo {

// What the banner needs of the library's facade: its reports, its protocol state and its events.
struct BannerLink {
  std::function<void()> requestCampaign;
  std::function<void(long long campaignId, long long gameId)> sendImpression;
  std::function<void(const nlohmann::json& campaign)> sendImpressionLayout1;
  std::function<void(std::string_view gameId, std::string_view udid, long long campaignId, long long masterId)> sendClick;
  std::function<void(std::string_view address)> openStore;
  std::function<void(std::string_view type)> dispatch;
  // The facade's hide: closes the panel, then takes the banner down.
  std::function<void()> hide;
  std::function<std::string()> udid;
  std::function<long long()> masterId;
  std::function<int()> bannerVersion;
  std::function<int()> bannerAlign;
  std::function<bool()> appDeactivated;
  // The uploads address of a file name.
  std::function<std::string(std::string_view)> uploads;
  // Runs before a store page opens; it calls `open` when the way is clear (the parental gate).
  std::function<void(std::function<void()> open)> beforeStore;
};

// The banner carousel: each `show` builds the campaign fetched before (layout 2, the carousel of
// one game at a time in the McLumivexBanner skin, or layout 1, three thumbnails on a background
// picture) and fetches the next one with its icons.
class Banner : public BannerCarousel {
 public:
  static constexpr double kStepSeconds = 5;
  static constexpr double kArrowPauseSeconds = 5;
  static constexpr rt::Millis kShowDelay{100};
  static constexpr double kIconSize = 140;
  static constexpr size_t kShownFrames = 3;
  static constexpr std::string_view BANNER_CLICKED = services::CrossPromotion::BANNER_CLICKED;

  Banner(rt::Runtime& runtime, BannerLink link);
  ~Banner() override;

  void authAnswer(const nlohmann::json& answer) override;
  void campaignAnswer(const nlohmann::json& campaign) override;
  void show(const BannerPlacement& placement) override;
  void hide() override;
  // A banner picture arrived: the game on show is drawn again, without the overlay.
  void iconLoadedUpdBanner(Frame1& frame);

  // What tests look at.
  rt::Clip* back() const { return back_.get(); }
  rt::Clip* skin() const { return bannerMc_.get(); }
  rt::Clip* thumbsContainer() const { return thumbs_.get(); }
  const std::vector<std::shared_ptr<Frame1>>& icons() const { return icons_; }
  const std::vector<std::shared_ptr<Frame1>>& iconsNext() const { return iconsNext_; }
  bool campaignWaiting() const { return dataNextLoaded_.has_value(); }
  int iconInxNow() const { return iconInxNow_; }
  double pause() const { return pause_; }
  Background* background(bool horizontal) const { return (horizontal ? bgH_ : bgV_).get(); }

 private:
  void build();
  void buildLayout2();
  void buildLayout1();
  void removeBack();
  void makeFrames(const nlohmann::json& campaign);
  void step(int by, bool overlay = true);
  void tick();
  void impression(const nlohmann::json& game);
  void tap(Frame1& frame);
  const nlohmann::json* games() const;

  rt::Runtime& runtime_;
  BannerLink link_;
  BannerPlacement params_;
  rt::Clip* root_ = nullptr;
  std::weak_ptr<rt::DisplayObject> rootAlive_;
  rt::ClipPtr back_;
  rt::ClipPtr thumbs_;
  double _thumbSeparation = 0;
  std::shared_ptr<Background> bgH_, bgV_;
  rt::ClipPtr bannerMc_;
  std::optional<nlohmann::json> dataLoaded_;
  std::vector<std::shared_ptr<Frame1>> icons_;
  std::optional<nlohmann::json> dataNextLoaded_;
  std::vector<std::shared_ptr<Frame1>> iconsNext_;
  int iconInxNow_ = 0;
  double pause_ = 0;
  double time_ = 0;
  std::set<std::string> bannerAlreadySendedImpressions_;
  std::vector<rt::TaskId> pendingShows_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace crosspromo
