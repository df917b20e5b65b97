/*
 * Keeps one record per game behind the panel's rows and brings in their icons from disk or the
 * network. The constructor fills the rows from the cache, and a list from the service is merged
 * into them later. Each frame, tickQueue() drops pictures far from the view, starts disk reads,
 * then counts down the download timers. The flag icon_loaded steers a record: when set, its icon
 * is read from disk; when clear, it waits in the download queue, and a failed disk read moves it
 * there. Both kinds of load share one table, whose size is the number in flight.
 */
#include "crosspromo/MoreGamesApp.h"

#include <algorithm>
#include <set>

#include "runtime/Runtime.h"
#include "crosspromo/GameInfoChecks.h"
#include "crosspromo/Protocol.h"
#include "runtime/Trace.h"

namespace crosspromo {
namespace {

constexpr std::string_view kTick = "MoreGamesApp.queue";

bool isLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

std::string iconFetchAddress(const std::string& url) {
  auto startsWith = [&](std::string_view p) { return url.compare(0, p.size(), p) == 0; };
  if (startsWith("https://")) return url;
  if (!startsWith("http://")) return "";
  std::string_view rest = std::string_view(url).substr(7);
  std::string_view hostPort = rest.substr(0, rest.find_first_of("/?#"));
  // The port is cut at the last colon: "localhost:8080" gives "localhost". A bracketed IPv6 host
  // without a port ends in ']' and is kept whole, as its last colon belongs to the address. An
  // empty host has no colon, so back() is not reached for it.
  std::string_view host = hostPort.substr(0, hostPort.rfind(':') == std::string_view::npos || hostPort.back() == ']'
                                                 ? hostPort.size()
                                                 : hostPort.rfind(':'));
  if (isLoopbackHost(host)) return url;
  return "https://" + std::string(rest);
}

MoreGamesApp::MoreGamesApp(rt::Runtime& runtime, std::string lumivexID, ClickFunction click, PanelLink link)
    : runtime_(runtime),
      _lumivexID(std::move(lumivexID)),
      click_(std::move(click)),
      link_(std::move(link)),
      cache_(runtime.files(), _lumivexID) {
  // The view must exist before loadCache(), which redraws it and asks it which rows are in view.
  _view = std::make_unique<View>(runtime, *this, click_, [this] { hide(); });
  _externalWrite = cache_.externalWrite();
  loadCache();
  runtime.frames().addEventListener(rt::Event::ENTER_FRAME, kTick, [this](rt::Event&) { tickQueue(); });
}

MoreGamesApp::~MoreGamesApp() {
  *alive_ = false;
  runtime_.frames().removeEventListener(rt::Event::ENTER_FRAME, kTick);
  // A load has a request while it downloads and a job while it decodes, so whichever is set is
  // cancelled.
  for (auto& [info, entry] : _iconLoaderLoadingNowDic) {
    if (entry.second.request) runtime_.http().cancel(entry.second.request);
    if (entry.second.job && runtime_.hasImages()) runtime_.images().cancel(entry.second.job);
  }
}

void MoreGamesApp::loadCache() {
  std::vector<std::string> keys = cache_.readList();
  // An empty or unreadable list leaves the enable flag as it was; a list whose records all fail to
  // read turns it off below.
  if (keys.empty()) return;
  std::set<std::string> seen;
  for (const auto& key : keys) {
    if (!seen.insert(key).second) continue;  // a key listed twice is one row
    auto info = cache_.readInfo(key);
    if (!info) continue;
    auto record = std::make_shared<GameInfo>(std::move(*info));
    _dicList[key] = record;
    _viewList.push_back(key);
    // A cached icon is read when its row comes near the view (tickQueue).
    if (!record->icon_loaded) queueDownload(record);
  }
  if (link_.setMoreGamesEnable) link_.setMoreGamesEnable(!_viewList.empty());
  _view->redraw(_viewList);
  readWantedFromDisk();
}

GameInfo* MoreGamesApp::getGameInfo(int index) const {
  if (index < 0 || index >= static_cast<int>(_viewList.size())) return nullptr;
  auto it = _dicList.find(_viewList[index]);
  return it == _dicList.end() ? nullptr : it->second.get();
}

// Expects icon_loaded to be set. When the picture can't be had from disk, the flag is cleared and
// the record goes over to the download queue.
void MoreGamesApp::readIconFromDisk(const GamePtr& info) {
  // The file is looked at on the worker: a missing, empty or broken one comes back as an error.
  auto file = cache_.iconFile(info->key());
  if (!file || !runtime_.hasImages()) {
    // The flag must be cleared first, because queueDownload() ignores a record that has it set.
    info->icon_loaded = false;
    queueDownload(info);
    return;
  }
  endLoad(info.get());
  auto& entry = _iconLoaderLoadingNowDic[info.get()];
  // The entry shares ownership of the record, so the raw pointer used as its key stays valid while
  // the load runs, even if a new list replaces the record meanwhile.
  entry.first = info;
  // The callback holds only a weak reference, which expires with the panel; it is tested before
  // any member is touched.
  std::weak_ptr<bool> alive = alive_;
  entry.second.job = runtime_.images().decodeFile(
      *file, MoreGamesCache::kMaxIconBytes, iconFit(), [this, alive, info](const rt::DecodedImage& image) {
        if (alive.expired()) return;
        _iconLoaderLoadingNowDic.erase(info.get());
        if (image.bitmap) {
          // An id already set stays when the same file is read again; downloaded() zeroes it
          // because the file is then replaced.
          if (!info->icon_file_pixels) info->icon_file_pixels = image.bitmap->id();
          takePicture(info, image.bitmap);
          return;
        }
        info->icon_file_pixels = 0;
        if (image.error != "missing") rt::trace("[lumivex] cached icon of " + info->key() + " not used: " + image.error);
        info->icon_loaded = false;
        queueDownload(info);
      });
}

void MoreGamesApp::takePicture(const GamePtr& info, rt::BitmapDataPtr picture) {
  // Added only when the record had no picture, so a record stands in held_ once however often its
  // picture is replaced.
  if (!info->icon_bmp) held_.push_back(info);
  info->icon_bmp = std::move(picture);
  _view->iconArrived(*info);
}

std::vector<MoreGamesApp::GamePtr> MoreGamesApp::wantedRecords() const {
  // The rows in view first, then those below them, then those above.
  const int top = _view->glbTop(), n = static_cast<int>(_viewList.size());
  std::vector<int> indices;
  for (int i = top; i < std::min(n, top + View::rowCount() + kRowsAhead); ++i) indices.push_back(i);
  // Walks upwards from the row just above the view: with top at 20 in a list of 100, rows 19 down
  // to 9. If the list is shorter than top, it starts at the last row.
  for (int i = std::min(n, top) - 1; i >= std::max(0, top - kRowsAhead); --i) indices.push_back(i);
  std::vector<GamePtr> wanted;
  for (int i : indices)
    if (auto it = _dicList.find(_viewList[static_cast<size_t>(i)]); it != _dicList.end()) wanted.push_back(it->second);
  return wanted;
}

// Clears the picture but leaves icon_loaded set, so readWantedFromDisk() fetches it again when the
// row returns. A record replaced by a newer one is no longer in _dicList, hence never wanted, and
// its picture goes here too.
void MoreGamesApp::letGoOfUnwanted(const std::vector<GamePtr>& wanted) {
  std::erase_if(held_, [&](const GamePtr& info) {
    if (info->icon_bmp && std::find(wanted.begin(), wanted.end(), info) != wanted.end()) return false;
    info->icon_bmp.reset();
    return true;
  });
}

void MoreGamesApp::queueDownload(const GamePtr& info) {
  if (info->icon_loaded) return;
  // A record already queued keeps its running timer; queueing it again does not restart the wait.
  if (std::find(_iconLoaderNeedArr.begin(), _iconLoaderNeedArr.end(), info) != _iconLoaderNeedArr.end()) return;
  _iconLoaderNeedArr.push_back(info);
  // Staggered by place in the queue, but only as far as the rows that can be loaded at all: the
  // thousandth game of a list must not wait minutes once its row comes into view.
  const size_t place = std::min<size_t>(_iconLoaderNeedArr.size(), View::rowCount() + 2 * kRowsAhead);
  // In frames: the first record in the queue has place 1 and waits (1 + 1) * 15 = 30, the second
  // 45, the third 60, up to the cap on place.
  info->icon_load_timer = static_cast<int>(1 + place) * (ICON_LOADER_DELAY / 2);
}

void MoreGamesApp::readWantedFromDisk() { readWantedFromDisk(wantedRecords()); }

void MoreGamesApp::readWantedFromDisk(const std::vector<GamePtr>& wanted) {
  for (const GamePtr& w : wanted) {
    // Each read started takes a slot, so the limit is tested for every record. As the wanted
    // records come with the rows in view first, those get the free slots before the others.
    if (_iconLoaderLoadingNowDic.size() >= kMaxLoadsInFlight) return;
    if (w->icon_loaded && !w->icon_bmp && !loading(w.get())) readIconFromDisk(w);
  }
}

// The order matters: disk reads are started before downloads and so take free slots first. The
// wanted records are found once and used by all three steps.
void MoreGamesApp::tickQueue() {
  const std::vector<GamePtr> wanted = wantedRecords();
  letGoOfUnwanted(wanted);
  readWantedFromDisk(wanted);
  // Runs from the back so that erasing an element does not shift those still to be visited.
  for (size_t i = _iconLoaderNeedArr.size(); i-- > 0;) {
    GamePtr info = _iconLoaderNeedArr[i];
    if (info->icon_loaded) {
      _iconLoaderNeedArr.erase(_iconLoaderNeedArr.begin() + static_cast<long>(i));
      continue;
    }
    // Far from the view, or still loading: the clock of this record waits.
    if (loading(info.get()) || std::find(wanted.begin(), wanted.end(), info) == wanted.end()) continue;
    if (--info->icon_load_timer <= 0) {
      if (_iconLoaderLoadingNowDic.size() >= kMaxLoadsInFlight) {
        // The next frame takes it to -1, which passes the test above again, so the record asks for
        // a slot on each frame until one is free.
        info->icon_load_timer = 0;  // starts as soon as a load ends
        continue;
      }
      // The wait grows by 30 frames a try: 30 after the first, 60 after the second, 90 after the
      // third. It is set before the start, so it also holds when startDownload() gives up at once.
      // The record stays queued until its icon has arrived.
      ++info->icon_load_try;
      info->icon_load_timer = info->icon_load_try * ICON_LOADER_DELAY;
      startDownload(info);
    }
  }
}

// Cancels what is under way for the record and frees its slot; does nothing when it has no load.
void MoreGamesApp::endLoad(const GameInfo* info) {
  auto it = _iconLoaderLoadingNowDic.find(info);
  if (it == _iconLoaderLoadingNowDic.end()) return;
  if (it->second.second.request) runtime_.http().cancel(it->second.second.request);
  if (it->second.second.job && runtime_.hasImages()) runtime_.images().cancel(it->second.second.job);
  _iconLoaderLoadingNowDic.erase(it);
}

void MoreGamesApp::startDownload(const GamePtr& info) {
  const std::string url = iconFetchAddress(info->icon_url);
  // The record stays in the queue, so this is traced again at each later try, at growing
  // intervals.
  if (url.empty()) {
    rt::trace("[lumivex] icon of " + info->key() + " has no usable address");
    return;
  }
  // A new request on a loader replaces the one in flight.
  endLoad(info.get());
  auto& entry = _iconLoaderLoadingNowDic[info.get()];
  entry.first = info;
  std::weak_ptr<bool> alive = alive_;
  entry.second.request = runtime_.http().get(url, MoreGamesCache::kMaxIconBytes, [this, alive, info](const rt::HttpResponse& r) {
    if (alive.expired()) return;
    auto it = _iconLoaderLoadingNowDic.find(info.get());
    if (it == _iconLoaderLoadingNowDic.end()) return;
    // The request is over, so from here a cancel concerns only the decode. The entry itself stays
    // until the decode ends, which keeps the slot taken and the retry timer stopped.
    it->second.second.request = 0;
    if (!runtime_.hasImages()) {
      // Without the entry the record's timer runs again, so a later try follows.
      _iconLoaderLoadingNowDic.erase(it);
      return;
    }
    // A failed download is retried when the record's timer runs out again.
    std::string failed;
    // The transfer's own error text is preferred; the status is quoted only when there is none.
    if (!r.ok()) failed = r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error;
    else if (r.body.empty()) failed = "an empty answer";
    else if (r.body.size() > MoreGamesCache::kMaxIconBytes)
      failed = "larger than " + std::to_string(MoreGamesCache::kMaxIconBytes) + " bytes";
    if (!failed.empty()) {
      _iconLoaderLoadingNowDic.erase(it);
      rt::trace("[lumivex] icon of " + info->key() + " not downloaded: " + failed + "; tried again later");
      return;
    }
    it->second.second.job = runtime_.images().decode(r.body, iconFit(), [this, alive, info](const rt::DecodedImage& image) {
      if (alive.expired()) return;
      if (!image.bitmap) {
        // The record is still queued, so an undecodable picture is downloaded again after its
        // delay, just like a failed transfer.
        _iconLoaderLoadingNowDic.erase(info.get());
        rt::trace("[lumivex] downloaded icon of " + info->key() + " not used: " + image.error);
        return;
      }
      downloaded(info, image.bitmap);
    });
  });
}

void MoreGamesApp::downloaded(const GamePtr& info, const rt::BitmapDataPtr& picture) {
  _iconLoaderLoadingNowDic.erase(info.get());
  dropFromQueue(info.get());
  if (info->icon_loaded) return;
  // Set before infoFile() below turns the record into bytes, so those are made from the updated
  // record.
  info->icon_loaded = true;
  info->icon_file_pixels = 0;  // the file is written anew
  takePicture(info, picture);
  // Both files are written on the codec's worker, the record after the picture, so the frame
  // an icon arrives in waits on no disk.
  std::string key = info->key();
  auto icon = cache_.iconFile(key);
  auto record = cache_.infoFile(*info);
  // With a key that is refused or a record too long to write, neither file is written; the picture
  // is still shown from memory.
  if (!icon || !record) return;
  rt::ImageCodec& images = runtime_.images();
  // These callbacks capture a copy of the key and not the panel, so they may run after it is gone.
  images.writePng(picture, *icon, MoreGamesCache::kMaxIconBytes, [key](const std::string& error) {
    if (!error.empty()) rt::trace("[lumivex] icon of " + key + " not cached: " + error);
  });
  images.writeFile(std::move(record->file), std::move(record->bytes), [key](const std::string& error) {
    if (!error.empty()) rt::trace("[lumivex] record of " + key + " not cached: " + error);
  });
}

void MoreGamesApp::dropFromQueue(const GameInfo* info) {
  std::erase_if(_iconLoaderNeedArr, [info](const GamePtr& g) { return g.get() == info; });
}

void MoreGamesApp::writeList(const std::vector<std::string>& keys) { cache_.writeList(keys); }

// Merges a list into the rows: unknown games are added, changed ones get a new record, and the
// rest keep theirs with its picture and retry count. An entry that fails its check is skipped
// without stopping the others.
void MoreGamesApp::newGamesListFromServer(const nlohmann::json& list) {
  if (!list.is_object()) return;
  auto games = list.find("games");
  if (games == list.end() || !games->is_array()) return;
  // A total of 50 with 20 games sent gives 20, and a negative one gives 0, so the index below
  // stays inside the array.
  const long long total =
      std::clamp<long long>(protocol::integerField(list, "total"), 0, static_cast<long long>(games->size()));

  bool changed = false;
  std::vector<std::string> keys;
  std::set<std::string> inNew;
  for (long long i = 0; i < total; ++i) {
    std::string why;
    auto parsed = checkedGameInfo((*games)[static_cast<size_t>(i)], false, why);
    if (!parsed) {
      rt::trace("[lumivex] more-games entry " + std::to_string(i) + " skipped: " + why);
      continue;
    }
    std::string key = parsed->key();
    // For a key sent twice, the first entry counts.
    if (!inNew.insert(key).second) continue;
    keys.push_back(key);
    auto known = _dicList.find(key);
    if (known == _dicList.end()) {
      auto record = std::make_shared<GameInfo>(std::move(*parsed));
      _dicList[key] = record;
      changed = true;
      // Read from disk when its row comes near the view; a missing file queues the download.
      record->icon_loaded = true;
    } else if (isNewerStamp(parsed->icon_last_update, known->second->icon_last_update) ||
               parsed->featured != known->second->featured) {
      // A new object replaces the old one, so a load still running for the old record does not
      // deliver its picture to the new one.
      auto record = std::make_shared<GameInfo>(std::move(*parsed));
      known->second = record;
      changed = true;
      queueDownload(record);
    }
  }
  // A game absent from the new list leaves the list file, but its record and row stay for the rest
  // of the run. A mere change of order is not counted as a change.
  for (const auto& [key, record] : _dicList)
    if (!inNew.count(key)) changed = true;
  if (changed) writeList(keys);
  // Rows already present keep their places and new ones are appended, so the rows don't jump under
  // the player.
  for (const auto& key : keys)
    if (std::find(_viewList.begin(), _viewList.end(), key) == _viewList.end()) _viewList.push_back(key);
  _view->redraw(_viewList);
  readWantedFromDisk();
}

void MoreGamesApp::show(rt::Clip& host) {
  // A host that is not on a stage shows nothing.
  if (rt::Stage* stage = host.stage()) _view->show(*stage);
}

bool MoreGamesApp::hide() {
  bool was = _view->visible();
  if (was && link_.dispatcher) {
    // Sent before the view is hidden, so a listener that asks showing() still gets true. A panel
    // already closed sends no event.
    rt::Event e{std::string(MOREAPPS_DISMISSED)};
    link_.dispatcher->dispatchEvent(e);
  }
  _view->setVisible(false);
  return was;
}

}  // namespace crosspromo
