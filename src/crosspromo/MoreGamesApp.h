#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "crosspromo/GameInfo.h"
#include "crosspromo/MoreGamesCache.h"
#include "crosspromo/MoreGamesPanel.h"
#include "crosspromo/View.h"
#include "runtime/EventDispatcher.h"
#include "runtime/images/ImageCodec.h"
#include "runtime/net/Http.h"
#include "services/CrossPromotion.h"

namespace rt {
class Clip;
class Runtime;
}  // namespace rt

namespace crosspromo {

// What the panel needs of the library's facade: its event source and its enable flag.
struct PanelLink {
  rt::EventDispatcher* dispatcher = nullptr;  // "moreAppsDismissed" goes out here
  std::function<void(bool)> setMoreGamesEnable;
};

// The more-games list and its icons: cached on disk so the panel shows at once on the next
// start, merged with each list from the service, icons downloaded in the background with a
// back-off counted in frames, and decoded off the main thread.
class MoreGamesApp : public MoreGamesPanel {
 public:
  static constexpr int ICON_LOADER_DELAY = 30;
  static constexpr std::string_view MOREAPPS_DISMISSED = services::CrossPromotion::MOREAPPS_DISMISSED;
  using ClickFunction = std::function<void(const GameInfo&)>;
  using GamePtr = std::shared_ptr<GameInfo>;

  MoreGamesApp(rt::Runtime& runtime, std::string lumivexID, ClickFunction click, PanelLink link);
  ~MoreGamesApp() override;
  MoreGamesApp(const MoreGamesApp&) = delete;
  MoreGamesApp& operator=(const MoreGamesApp&) = delete;

  // A more-apps list of the service: `total` and `games`.
  void newGamesListFromServer(const nlohmann::json& list) override;
  // The record of the key at `index` of the rows, or null.
  GameInfo* getGameInfo(int index) const;
  void show(rt::Clip& host) override;
  // Closes the panel; whether it was showing ("moreAppsDismissed" then went out).
  bool hide() override;
  bool showing() const override { return _view->visible(); }

  View& view() { return *_view; }
  const MoreGamesCache& cache() const { return cache_; }
  bool externalWrite() const { return _externalWrite; }
  const std::vector<std::string>& viewList() const { return _viewList; }
  const std::map<std::string, GamePtr>& dicList() const { return _dicList; }
  const std::vector<GamePtr>& downloadQueue() const { return _iconLoaderNeedArr; }
  size_t loadsInFlight() const { return _iconLoaderLoadingNowDic.size(); }

 private:
  // One picture load of a record: a disk read and decode, or a download and decode.
  struct Loader {
    rt::RequestId request = 0;
    rt::ImageJobId job = 0;
  };

  void loadCache();
  void readIconFromDisk(const GamePtr& info);
  void queueDownload(const GamePtr& info);
  void tickQueue();
  void startDownload(const GamePtr& info);
  void downloaded(const GamePtr& info, const rt::BitmapDataPtr& picture);
  void dropFromQueue(const GameInfo* info);
  void endLoad(const GameInfo* info);
  void writeList(const std::vector<std::string>& keys);

  rt::Runtime& runtime_;
  std::string _lumivexID;
  ClickFunction click_;
  PanelLink link_;
  MoreGamesCache cache_;
  bool _externalWrite = false;
  std::unique_ptr<View> _view;
  std::map<std::string, GamePtr> _dicList;
  std::vector<std::string> _viewList;
  std::vector<GamePtr> _iconLoaderNeedArr;
  std::map<const GameInfo*, std::pair<GamePtr, Loader>> _iconLoaderLoadingNowDic;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The address an icon is fetched from: plain HTTP only on the loopback, anything else over
// HTTPS on the same host; empty for an address that is neither.
std::string iconFetchAddress(const std::string& url);

}  // namespace crosspromo
