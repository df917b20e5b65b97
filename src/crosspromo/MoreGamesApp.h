#pragma once

#include <functional>
#include <map>
#include <set>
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
//
// A list may hold a thousand games and a service may answer every icon with a huge picture, so
// pictures have a budget: only the rows in view and a few screens' worth around them are read
// from disk or downloaded, and only theirs are held (the others are let go and read again when
// they come back); at most kMaxLoadsInFlight loads run at once; each picture is decoded at no
// more than twice the size a row shows it at. A record's retry delay runs only while no load of
// it is under way, so a slow decode is never cut short by the next attempt.
class MoreGamesApp : public MoreGamesPanel {
 public:
  static constexpr int ICON_LOADER_DELAY = 30;
  static constexpr size_t kMaxLoadsInFlight = 4;
  // Rows above and below those in view whose icons are loaded and held.
  static constexpr int kRowsAhead = 11;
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
  // Decoded pictures held by the records.
  size_t picturesHeld() const { return held_.size(); }
  // The side pictures are decoded to.
  int iconFit() const { return 2 * _view->iconSide(); }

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
  bool loading(const GameInfo* info) const { return _iconLoaderLoadingNowDic.count(info) > 0; }
  // The records of the rows in view and kRowsAhead around them, those in view first.
  std::vector<GamePtr> wantedRecords() const;
  void readWantedFromDisk();
  // The same, with the wanted records in hand (a frame's tick finds them once).
  void readWantedFromDisk(const std::vector<GamePtr>& wanted);
  void takePicture(const GamePtr& info, rt::BitmapDataPtr picture);
  void letGoOfUnwanted(const std::vector<GamePtr>& wanted);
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
  std::vector<GamePtr> held_;  // records whose icon_bmp is set
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The address an icon is fetched from: plain HTTP only on the loopback, anything else over
// HTTPS on the same host; empty for an address that is neither.
std::string iconFetchAddress(const std::string& url);

}  // namespace crosspromo
