/*
 * Runs a local HTTP service that answers the game's promotion requests from the built-in catalogue
 * and can be told to misbehave. The constructor registers the routes, bind() must then succeed
 * before listen() serves, and stop() ends both held requests and the server. A request to
 * /index.php is logged, given the fault in force for its route, and then answered by auth(),
 * moreApps() or campaign() unless the fault has already supplied the response. The /_demo/ routes
 * change the fault and banner settings while the service runs, so those settings, the log and the
 * counters are guarded by mutex_.
 */
#include "DemoService.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "Catalogue.h"

namespace demo {
namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

// Checks the form only: 32 hexadecimal digits in either case, whether or not the catalogue lists
// the key. The cast matters because isxdigit is undefined for negative char values.
bool gameKey(const std::string& key) {
  return key.size() == 32 &&
         std::all_of(key.begin(), key.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The keys listed in installed_games.
std::vector<std::string> installedKeys(const httplib::Request& req) {
  std::vector<std::string> keys;
  std::stringstream in(req.get_param_value("installed_games"));
  // Splits on commas without trimming, so "a, b" yields "a" and " b", and the second would match
  // no key. A missing parameter yields an empty list, and no game is left out.
  for (std::string k; std::getline(in, k, ',');) keys.push_back(k);
  return keys;
}

bool installed(const Game& g, const std::vector<std::string>& keys) {
  return std::find(keys.begin(), keys.end(), g.key) != keys.end();
}

std::string marketUrl(const Game& g) { return "market://details?id=" + std::string(g.package); }

// Refuses names that could leave the folder they are joined to: a slash is not in the allowed set,
// and the leading-dot rule excludes "..".
bool safeFileName(const std::string& name) {
  return !name.empty() && name.size() <= 128 && name.front() != '.' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
         });
}

// An empty file comes back as an empty string, so nullopt is kept for a file that cannot be opened
// and callers can go on to the next folder or a 404.
std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Suffixes are matched by case, so "A.PNG" is sent as plain bytes.
std::string contentType(const std::string& name) {
  if (name.ends_with(".png")) return "image/png";
  if (name.ends_with(".jpg") || name.ends_with(".jpeg")) return "image/jpeg";
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  return "application/octet-stream";
}

// An upper limit: Linux lowers it to net.core.somaxconn when that is smaller.
constexpr int kListenBacklog = 128;

// The "textids" fault: every id and total of a list sent as text ("7"), as some services do.
void idsAsText(json& list) {
  if (!list.is_object()) return;
  // dump() turns the number 7 into the text "7"; a total that is already text is left alone.
  if (auto t = list.find("total"); t != list.end() && t->is_number()) *t = t->dump();
  auto games = list.find("games");
  if (games == list.end() || !games->is_array()) return;
  // The field names cover both list shapes: moreApps() writes id_game and campaign() writes
  // game_id.
  for (json& g : *games)
    for (const char* field : {"campaign_id", "game_id", "id_game"})
      if (auto it = g.find(field); it != g.end() && it->is_number()) *it = it->dump();
}

}  // namespace

// Returns false for an unknown name and leaves the output untouched, so callers must check the
// result before using it.
bool parseFault(const std::string& name, Fault& fault) {
  static const std::map<std::string, Fault> names = {{"none", Fault::None},
                                                     {"slow", Fault::Slow},
                                                     {"hold", Fault::Hold},
                                                     {"empty", Fault::Empty},
                                                     {"notjson", Fault::NotJson},
                                                     {"fail", Fault::Fail},
                                                     {"nomoreapps", Fault::NoMoreApps},
                                                     {"huge", Fault::Huge},
                                                     {"textids", Fault::TextIds}};
  auto it = names.find(name);
  if (it == names.end()) return false;
  fault = it->second;
  return true;
}

// The log is opened for appending, so earlier runs stay in it. Routes are registered here so that
// they exist before the server accepts anything.
DemoService::DemoService(Options options) : options_(std::move(options)) {
  if (!options_.logFile.empty()) log_.open(options_.logFile, std::ios::app);
  routes();
}

// Returns the port in use, or -1 on failure. Port 0 lets the system choose a free one, and the
// result is kept because origin() builds the icon URLs from it.
int DemoService::bind(int port) {
  // The HTTP library listens with a queue of 5, fixed when it was compiled: a burst of icon
  // downloads then waited out a SYN retry (a second). Listening again on the bound socket is how
  // Linux takes a longer queue.
  int socket = -1;
  // Setting a callback replaces the library's own, so the default options are applied by hand. It
  // also hands out the descriptor that the second listen call needs.
  server_.set_socket_options([&socket](socket_t s) {
    httplib::default_socket_options(s);
    socket = s;
  });
  if (port == 0)
    port_ = server_.bind_to_any_port("127.0.0.1");
  else
    port_ = server_.bind_to_port("127.0.0.1", port) ? port : -1;
  // A failed second listen counts as a failed bind, so the caller never goes on with the short
  // queue unawares.
  if (port_ > 0 && socket >= 0 && ::listen(socket, kListenBacklog) != 0) port_ = -1;
  return port_;
}

void DemoService::listen() { server_.listen_after_bind(); }

// Clearing the fault comes first: a held request waits until the fault is no longer Hold, and
// would otherwise sit out its ten seconds while the server shuts down.
void DemoService::stop() {
  {
    std::lock_guard lock(mutex_);
    options_.fault = Fault::None;
  }
  released_.notify_all();
  server_.stop();
}

// Returns true when it has filled in the response, so the caller must send nothing more; false
// means the ordinary icon should be served.
bool DemoService::hostilePicture(const std::string& name, httplib::Response& res) {
  switch (options_.pictures) {
    case Pictures::Normal: return false;
    case Pictures::Bomb: res.set_content(pictureBomb(), "image/png"); return true;
    case Pictures::Scans: res.set_content(scanBomb(), "image/jpeg"); return true;
    case Pictures::Gzip:
      // The header makes a client that honours content encodings inflate the body before it looks
      // at the picture.
      res.set_header("Content-Encoding", "gzip");
      res.set_content(gzipBomb(), "image/png");
      return true;
    // The .invalid domain is reserved and never resolves, so a client that follows the redirect
    // ends in a failed lookup.
    case Pictures::Redirect: res.set_redirect("http://icons.probe.invalid/" + name); return true;
  }
  return false;
}

std::string DemoService::origin(const httplib::Request& req) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void DemoService::logRequest(const httplib::Request& req) {
  ordered line;
  // Held from numbering to writing, so the sequence numbers rise in the same order as the lines in
  // the log.
  std::lock_guard lock(mutex_);
  line["seq"] = ++seq_;
  line["method"] = req.method;
  line["target"] = req.target;
  line["path"] = req.path;
  ordered query = ordered::object();
  // A parameter sent more than once keeps its last value.
  for (const auto& [k, v] : req.params) query[k] = v;
  line["params"] = query;
  if (req.method == "POST") line["body"] = req.body;
  if (log_) {
    // Writes one JSON object per line. Bytes that are not valid UTF-8 are replaced, since dump()
    // would otherwise throw on a malformed query.
    log_ << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
    // Flushed per request, so a test can read the line while the service is still running.
    log_.flush();
  }
}

// An empty faultOnly applies the fault to every route; otherwise the route must match exactly and
// all others behave normally.
Fault DemoService::faultFor(const std::string& route) {
  std::lock_guard lock(mutex_);
  return options_.faultOnly.empty() || options_.faultOnly == route ? options_.fault : Fault::None;
}

// Returns true when the fault has supplied the whole response. Slow and Hold only delay and return
// false, so the normal answer follows.
bool DemoService::faulted(Fault fault, httplib::Response& res) {
  int slowMs;
  {
    // The lock ends with this block: Slow must not sleep while holding it, which would stall the
    // other requests, and Hold takes the same mutex again.
    std::lock_guard lock(mutex_);
    slowMs = options_.slowMs;
  }
  switch (fault) {
    case Fault::Slow: std::this_thread::sleep_for(std::chrono::milliseconds(slowMs)); return false;
    case Fault::Hold: {
      // Until /_demo/release (or 10 s, so nothing hangs for good).
      std::unique_lock lock(mutex_);
      // The wait gives up the mutex, which lets /_demo/release or /_demo/fault change the setting.
      // The condition is checked on each wake, so setting Hold again keeps the request waiting.
      released_.wait_for(lock, std::chrono::seconds(10), [&] { return options_.fault != Fault::Hold; });
      return false;
    }
    case Fault::Empty: res.set_content("", "application/json"); return true;
    case Fault::NotJson:
      res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
      return true;
    case Fault::Huge:
      // Valid JSON, far larger than any answer of the service.
      res.set_content("{\"success\":true,\"pad\":\"" + std::string(4 << 20, 'x') + "\"}", "application/json");
      return true;
    // Fail, NoMoreApps and TextIds need the route's own answer, so they are applied where that is
    // built.
    default: return false;
  }
}

// Builds the first answer a client gets: its master id, the background names, the first banner
// campaign and the more-apps list in one object.
json DemoService::auth(const httplib::Request& req, Fault fault) {
  const std::string key = req.get_param_value("key");
  const std::string udid = req.get_param_value("udid");
  long long masterId = 0;
  int version, align;
  {
    std::lock_guard lock(mutex_);
    // The same udid keeps its master id for the life of the service; a new one takes the next
    // number. This happens before the key check, so a refused request also receives an id.
    auto it = masterIds_.find(udid);
    if (it == masterIds_.end()) it = masterIds_.emplace(udid, nextMasterId_++).first;
    masterId = it->second;
    version = options_.bannerVersion;
    align = options_.bannerAlign;
  }
  if (!gameKey(key) || fault == Fault::Fail) return {{"success", false}, {"master_id", masterId}};
  json answer = {
      {"success", true},
      {"master_id", masterId},
      {"image_h", kBackgroundH},
      {"image_v", kBackgroundV},
      {"banners", campaign(kBannerCampaignA, req)},
      {"moreapps", fault == Fault::NoMoreApps ? json{{"total", 0}, {"games", json::array()}} : moreApps(req)}};
  // Zero means the setting is left out of the answer altogether, which differs from sending 0.
  if (version != 0) answer["banner_version"] = version;
  if (align != 0) answer["banner_align"] = align;
  if (fault == Fault::TextIds) {
    answer["master_id"] = "m" + std::to_string(masterId);  // not an integer: read as 0
    idsAsText(answer["banners"]);
    idsAsText(answer["moreapps"]);
  }
  return answer;
}

// Has two modes. With options_.games above zero it makes that many entries and ignores the
// installed games; otherwise it lists the real catalogue without them.
json DemoService::moreApps(const httplib::Request& req) const {
  const auto skip = installedKeys(req);
  json games = json::array();
  for (int i = 0; i < options_.games; ++i) {
    // The eight games repeat under new ids: i = 9 picks entry 1 and gives id 1009 and the title
    // "Puddle Jump 10".
    const Game& g = kGames[static_cast<size_t>(i) % kGames.size()];
    games.push_back({{"campaign_id", kMoreAppsCampaign},
                     {"id_game", 1000 + i},
                     {"title", std::string(g.name) + " " + std::to_string(i + 1)},
                     {"icon_url", origin(req) + "images/uploads/many-" + std::to_string(i) + ".png"},
                     {"icon_last_update", kIconStamp},
                     {"market_url", marketUrl(g)},
                     {"priority", i + 1},
                     {"featured", i % 7 == 0 ? 1 : 0}});
  }
  if (options_.games > 0) return {{"total", games.size()}, {"games", games}};
  // Counts listed games only, so priorities have no gaps: when Bubble Barber is installed, Puddle
  // Jump moves up to 1.
  int priority = 1;
  for (const Game& g : kGames) {
    if (installed(g, skip)) continue;
    games.push_back({{"campaign_id", kMoreAppsCampaign},
                     {"id_game", g.id},
                     {"title", g.name},
                     {"icon_url", origin(req) + "images/uploads/" + iconFile(g)},
                     {"icon_last_update", kIconStamp},
                     {"market_url", marketUrl(g)},
                     {"priority", priority++},
                     {"featured", g.featured ? 1 : 0}});
  }
  return {{"total", games.size()}, {"games", games}};
}

// Follows the same two modes as moreApps(), but with the field names of the banner answers and a
// bare icon file name in place of a URL.
json DemoService::campaign(int id, const httplib::Request& req) const {
  const auto skip = installedKeys(req);
  json games = json::array();
  for (int i = 0; i < options_.games; ++i) {
    const Game& g = kGames[static_cast<size_t>(i) % kGames.size()];
    games.push_back({{"campaign_id", id},
                     {"game_id", 1000 + i},
                     {"icon", "many-" + std::to_string(i) + ".png"},
                     {"market_url", marketUrl(g)},
                     {"name", g.name}});
  }
  if (options_.games > 0) return {{"total", games.size()}, {"games", games}};
  // Each banner campaign owns four neighbouring entries: 0 to 3 for campaign A, 4 to 7 for the
  // other.
  const size_t first = id == kBannerCampaignA ? 0 : 4;
  for (size_t i = first; i < first + 4; ++i) {
    const Game& g = kGames[i];
    if (installed(g, skip)) continue;
    games.push_back({{"campaign_id", id},
                     {"game_id", g.id},
                     {"icon", iconFile(g)},
                     {"market_url", marketUrl(g)},
                     {"name", g.name}});
  }
  // The total is capped at 3 while the list may hold four: with nothing installed it says 3 beside
  // 4 games, and with two installed both are 2.
  return {{"total", std::min<size_t>(games.size(), 3)}, {"games", games}};
}

void DemoService::routes() {
  // A POST is logged by its handler, once its body has been read.
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    if (req.method != "POST") logRequest(req);
    // Unhandled lets the request go on to its route; this hook only logs.
    return httplib::Server::HandlerResponse::Unhandled;
  });

  auto protocol = [this](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "POST") logRequest(req);
    const std::string route = req.get_param_value("r");
    // Read once, so a change made during a delay does not alter this request. After a hold the
    // copy is still Hold, which no branch below tests for, and the normal answer goes out.
    const Fault fault = faultFor(route);
    if (faulted(fault, res)) return;
    json answer;
    // Comes before the general Fail branch because a failed auth answer still carries the master
    // id.
    if (route == "getAuth/index") {
      answer = auth(req, fault);
    } else if (fault == Fault::Fail) {
      answer = {{"success", false}};
    } else if (route == "campaign/viewMoreapps") {
      answer = fault == Fault::NoMoreApps ? json{{"total", 0}, {"games", json::array()}} : moreApps(req);
      if (fault == Fault::TextIds) idsAsText(answer);
    } else if (route == "campaign/view") {
      int turn;
      {
        std::lock_guard lock(mutex_);
        // Taken under the lock so that simultaneous requests get different turns. The first turn
        // is 0 and serves campaign B, as auth() has already delivered campaign A; later calls
        // alternate.
        turn = campaignTurn_++;
      }
      answer = campaign(turn % 2 == 0 ? kBannerCampaignB : kBannerCampaignA, req);
      // rfind with position 0 matches only at the start, so this accepts any route beginning with
      // "sendData/".
      if (fault == Fault::TextIds) idsAsText(answer);
    } else if (route.rfind("sendData/", 0) == 0) {
      answer = {{"success", true}};
    } else {
      res.status = 404;
      answer = {{"success", false}, {"error", "unknown request"}};
    }
    res.set_content(answer.dump(), "application/json");
  };
  server_.Get("/index.php", protocol);
  server_.Post("/index.php", protocol);

  server_.Get(R"(/images/uploads/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    // A copy, since a many-N name is rewritten below: "many-9.png" parses as 9, 9 % 8 is entry 1,
    // and game-102.png is served. The upload folders are then tried in order and the first one
    // holding the file wins.
    std::string name = req.matches[1];
    if (hostilePicture(name, res)) return;
    // many-N.png is one of the catalogue's icons.
    if (name.rfind("many-", 0) == 0)
      name = iconFile(kGames[static_cast<size_t>(std::atoi(name.c_str() + 5)) % kGames.size()]);
    if (safeFileName(name))
      for (const auto& dir : options_.uploads)
        if (auto bytes = readFile(std::filesystem::path(dir) / name)) {
          res.set_content(*bytes, contentType(name));
          return;
        }
    res.status = 404;
  });

  server_.Get("/privacy-policy.html", [this](const httplib::Request&, httplib::Response& res) {
    if (options_.pictures == Pictures::Redirect) {
      res.set_redirect("http://policy.probe.invalid/privacy-policy.html");
      return;
    }
    // Read from disk for each request, so an edited page shows without a restart.
    if (auto page = readFile(std::filesystem::path(options_.dataDir) / "privacy-policy.html")) {
      res.set_content(*page, "text/html; charset=utf-8");
      return;
    }
    res.status = 404;
  });

  // Switches the fault at run time. Leaving out "only" clears any earlier route limit, while
  // leaving out "ms" keeps the previous delay.
  server_.Get("/_demo/fault", [this](const httplib::Request& req, httplib::Response& res) {
    Fault fault;
    if (!parseFault(req.get_param_value("set"), fault)) {
      res.status = 400;
      res.set_content("unknown fault\n", "text/plain");
      return;
    }
    {
      std::lock_guard lock(mutex_);
      options_.fault = fault;
      options_.faultOnly = req.get_param_value("only");
      // Limited to 0 to 10000 ms; text that is not a number reads as 0.
      if (req.has_param("ms")) options_.slowMs = std::clamp(std::atoi(req.get_param_value("ms").c_str()), 0, 10000);
    }
    // Wakes held requests so that they see the new fault; without it they would wait for their
    // timeout.
    released_.notify_all();
    res.set_content("ok\n", "text/plain");
  });
  // Changes only the settings named in the query. They take effect at the next auth answer, where
  // a value of 0 removes the field again.
  server_.Get("/_demo/config", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    if (req.has_param("banner_version"))
      options_.bannerVersion = std::atoi(req.get_param_value("banner_version").c_str());
    if (req.has_param("banner_align")) options_.bannerAlign = std::atoi(req.get_param_value("banner_align").c_str());
    res.set_content("ok\n", "text/plain");
  });
  // Answers what is held and ends the hold.
  server_.Get("/_demo/release", [this](const httplib::Request&, httplib::Response& res) {
    {
      std::lock_guard lock(mutex_);
      // Clears only a hold, so a release sent late does not cancel another fault set in the
      // meantime.
      if (options_.fault == Fault::Hold) options_.fault = Fault::None;
    }
    released_.notify_all();
    res.set_content("ok\n", "text/plain");
  });
}

}  // namespace demo
