#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "crosspromo/BannerCarousel.h"
#include "crosspromo/GameInfo.h"
#include "crosspromo/MoreGamesPanel.h"
#include "runtime/Clip.h"
#include "runtime/Context.h"
#include "services/CrossPromotion.h"

namespace rt {
class Runtime;
}

namespace crosspromo {

class StorageInstalledGames;

// The facade of the cross-promotion library and the client of its web service. All of it is
// class-wide for one run: it lives in the run's context (rt::Context), is initialised once, and
// goes with its runtime (or at release()), so every runtime starts it fresh.
class LumiVex {
 public:
  static constexpr std::string_view MOREAPPS_CLICKED = services::CrossPromotion::MOREAPPS_CLICKED;
  static constexpr std::string_view MOREAPPS_DISMISSED = services::CrossPromotion::MOREAPPS_DISMISSED;
  static constexpr std::string_view BANNER_CLICKED = services::CrossPromotion::BANNER_CLICKED;
  static constexpr std::string_view EXTERNAL_LOG = "externalLog";
  static constexpr std::string_view VERSION = "v1.02";
  static constexpr int KEY_PRIORITY = 100;
  static constexpr int AUTH_GATE_MS = 6000;
  static constexpr int LIST_GATE_MS = 1500;
  // The longest piece of an answer quoted in an error.
  static constexpr size_t kMaxQuotedBytes = 512;

  LumiVex() = delete;

  // Every event of the library goes out through this clip.
  static rt::Clip& DISPACHER();
  // Whether the more-games panel may be shown; the panel sets it from its cache too.
  struct EnableKey;
  static inline rt::RunWide<bool, EnableKey> moreGamesEnable{false};
  // The last debug line.
  struct TextKey;
  static inline rt::RunWide<std::string, TextKey> testEventText{std::string()};

  // The first call registers the installation with the service; a later one only takes the
  // banner layout, alignment and key.
  static void init(rt::Runtime& runtime, std::string_view key, int bannerVersionA = 2, int bannerAlignA = 0);
  static void showMoreGamesApp(rt::Clip& host);
  // The banner carousel's operations; without a carousel, `show` only requests the next campaign.
  static void show(const BannerPlacement& placement);
  static bool hide();

  // The panel and the carousel are made by these at init (none until set).
  static void setPanelFactory(MoreGamesPanel::Factory factory);
  static void setBannerFactory(BannerCarousel::Factory factory);
  static MoreGamesPanel* moreGamesApp();
  static BannerCarousel* banner();

  // Requests and reports for the carousel.
  static void requestCampaign();
  // Layout 2: with its two trace lines.
  static void sendBannerImpression(long long campaignId, long long gameId);
  // Layout 1: the first `total` games of the campaign; its answer goes to the silent log.
  static void sendBannerImpressionLayout1(const nlohmann::json& campaign);
  // The POST; a failed transfer is written to the trace.
  static void sendBannerClick(std::string_view gameId, std::string_view udid, long long campaignId, long long masterId);
  // Opens a store or web address through the platform's opener, only for the schemes it allows.
  static void openStore(std::string_view address);

  // State the panel and the carousel read.
  static bool inited();
  static rt::Runtime* runtime();
  // `key`, and the banner's placement that `show` adds.
  static nlohmann::json& params();
  static const std::string& udid();
  static long long master_id();
  static const nlohmann::json& banner_id();
  static const std::string& moreGamesAppList();
  static int bannerVersion();
  static int bannerAlign();
  static bool appDeactivatedNow();
  static int getAuthLoaded();
  static int moreGameListloaded();
  static StorageInstalledGames* storageInstalledGames();

  // Trace, testEventText and "externalLog".
  static void debugLine(std::string_view text);
  // The silent log: discarded, unless a test listens.
  static void log(std::string_view text);
  static void setSilentLogSink(std::function<void(std::string_view)> sink);

  // Ends the run's state before its runtime does (a test without a runtime, shutdown):
  // listeners, timers, requests in flight, the panel, the carousel and the extension wrapper;
  // the factories and the silent log sink stay.
  static void release();

 private:
  struct State;
  static State& state();
  static void passAuthGate();
  static void sendAuth();
  static void authAnswer(const std::string& text);
  static void moreAppsAnswer(const std::string& text);
  static void campaignAnswer(const std::string& text);
  static void panelClick(const GameInfo& game);
  static void get(const std::string& url, std::function<void(const std::string&)> onAnswer);

  static inline MoreGamesPanel::Factory panelFactory_;
  static inline BannerCarousel::Factory bannerFactory_;
  static inline std::function<void(std::string_view)> silentLog_;
};

}  // namespace crosspromo
