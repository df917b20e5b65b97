/*
 * Runs the client's conversation with the cross-promotion service and feeds the answers to the
 * more-games panel and the banner carousel. init builds the parts and registers through
 * passAuthGate and sendAuth; authAnswer then hands out the backgrounds, the campaign and the games
 * list. Two gate values with timers limit how often registration and list requests go out. Nearly
 * all requests pass through get(), which tracks them so that release() can cancel them. All this
 * lives in one State for the current rt::Context, which the static functions look up on each call.
 */
#include "crosspromo/LumiVex.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "crosspromo/Protocol.h"
#include "crosspromo/StorageInstalledGames.h"
#include "crosspromo/extension/Lumivex.h"
#include "crosspromo/utils/Data.h"
#include "crosspromo/utils/Path.h"
#include "runtime/Runtime.h"
#include "runtime/Timer.h"
#include "runtime/Trace.h"

namespace crosspromo {
namespace {

constexpr std::string_view kListener = "lumivex";
constexpr std::string_view kUdidKey = "UDID";
constexpr size_t kMaxUdidBytes = 64;
const std::string kAuthRejected = "Cant't load the LumiVex API. Put a correct game key.";

// The identifier goes into request addresses as it is: letters, digits and "-" only.
bool plainIdentifier(std::string_view id) {
  return !id.empty() && id.size() <= kMaxUdidBytes && std::all_of(id.begin(), id.end(), [](char c) {
    // std::isalnum is undefined for negative values, hence the cast for bytes above 0x7f.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
  });
}

// A piece of outside text fit for one trace line: at most kMaxQuotedBytes, control characters as "?".
std::string quoted(const std::string& text) {
  std::string out = text.substr(0, LumiVex::kMaxQuotedBytes);
  // Through the cast, bytes from 0x80 up, such as UTF-8 sequences, stay as they are; as signed
  // chars they would count as below 0x20 and turn into "?".
  for (auto& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  // The note gives the full length and comes on top of the limit, so a shortened text ends up
  // somewhat longer than kMaxQuotedBytes.
  if (text.size() > LumiVex::kMaxQuotedBytes) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

void dispatch(std::string_view type) {
  rt::Event e{std::string(type)};
  LumiVex::DISPACHER().dispatchEvent(e);
}

}  // namespace

// What the client holds for one rt::Context. It cannot be copied, because its destructor ends the
// listeners and requests it owns.
struct LumiVex::State {
  State() = default;
  State(const State&) = delete;
  ~State() { close(); }
  // What release() ends, also when the runtime closes: its listeners and requests, then the
  // carousel and the panel, then the extension wrapper. Once is enough.
  void close();

  rt::Runtime* runtime = nullptr;
  // Before the panel, which holds on to it.
  std::shared_ptr<rt::Clip> dispatcher = std::make_shared<rt::Clip>();
  bool inited = false;
  nlohmann::json params = nlohmann::json::object();
  // The registration gate: 0 lets a request out, -1 means one was started, 1 means an answer came.
  // Only 0 passes passAuthGate.
  int getAuthLoaded = 0;
  std::unique_ptr<rt::Timer> getAuthLoadTimer;
  // The list gate: 0 lets showMoreGamesApp ask for the list, -1 means wait, 1 means a list answer
  // or an accepted registration has arrived.
  int moreGameListloaded = -1;
  std::unique_ptr<rt::Timer> moreGameListloadTimer;
  bool start = false;
  std::string udid;
  long long master_id = 0;
  // Receives the whole registration answer, not a single id.
  nlohmann::json banner_id;
  std::string moreGamesAppList;
  int bannerVersion = 2;
  int bannerAlign = 0;
  bool appDeactivatedNow = false;
  std::unique_ptr<StorageInstalledGames> storageInstalledGames;
  std::unique_ptr<MoreGamesPanel> moreGamesApp;
  std::unique_ptr<BannerCarousel> banner;
  // Requests sent and not yet completed; each completion takes its own id out, and close() cancels
  // the rest.
  std::set<rt::RequestId> inFlight;
  // Completions of requests hold this weakly: after release() they do nothing.
  std::shared_ptr<int> alive = std::make_shared<int>(0);

  // Whether init got as far as the store and both timers (it stops where the platform fails it).
  bool ready() const { return inited && storageInstalledGames && getAuthLoadTimer && moreGameListloadTimer; }
};

void LumiVex::State::close() {
  // A second call finds the pointer null and skips this block, so release() followed by the
  // destructor does the work once.
  if (runtime) {
    auto& app = runtime->app();
    for (auto type :
         {rt::Event::NETWORK_CHANGE, rt::Event::DEACTIVATE, rt::Event::ACTIVATE, rt::KeyboardEvent::KEY_DOWN})
      app.removeEventListener(type, kListener);
    for (auto id : inFlight) runtime->http().cancel(id);
    inFlight.clear();
    // Cleared before the carousel and the panel go, so a request they try to send while being
    // destroyed ends at the null check in get().
    runtime = nullptr;
  }
  banner.reset();
  moreGamesApp.reset();
  if (extension::Lumivex::exists()) {
    // close() also runs from the destructor, where an escaping exception would end the program.
    try {
      extension::Lumivex::service(rt::Extensions()).dispose();
    } catch (const std::exception&) {
    }
  }
}

LumiVex::State& LumiVex::state() { return rt::Context::current().get<State>(); }

rt::Clip& LumiVex::DISPACHER() { return *state().dispatcher; }

void LumiVex::init(rt::Runtime& runtime, std::string_view key, int bannerVersionA, int bannerAlignA) {
  State& s = state();
  s.bannerVersion = bannerVersionA;
  s.bannerAlign = bannerAlignA;
  // A repeated init still replaces the key and the layout settings, while the store and the panel
  // keep the key they were built with.
  s.params = nlohmann::json{{"key", std::string(key)}};
  if (s.inited) {
    log("already initiated");
    return;
  }
  log("init [" + std::string(VERSION) + "]");
  // Set before the steps that can fail: if one throws, inited stays true and ready() stays false,
  // so later calls do not build the parts again.
  s.inited = true;
  s.runtime = &runtime;

  s.storageInstalledGames =
      std::make_unique<StorageInstalledGames>(runtime.files(), runtime.records(), std::string(key));
  // A panel or carousel that cannot be made leaves the client running without it.
  if (panelFactory_)
    rt::guarded("[lumivex] more-games panel",
                [&] { s.moreGamesApp = panelFactory_(runtime, std::string(key), &LumiVex::panelClick); });
  if (bannerFactory_) rt::guarded("[lumivex] banner", [&] { s.banner = bannerFactory_(runtime); });

  // Both timers must exist before passAuthGate is called below, since ready() tests for them.
  s.moreGameListloadTimer = std::make_unique<rt::Timer>(runtime.juggler(), rt::Millis(LIST_GATE_MS));
  s.moreGameListloadTimer->addEventListener(rt::TimerEvent::TIMER, kListener, [](rt::Event&) {
    State& st = state();
    st.moreGameListloadTimer->stop();
    st.moreGameListloadTimer->reset();
    // A list that has arrived keeps its 1; only a wait without an answer reopens the gate.
    if (st.moreGameListloaded != 1) st.moreGameListloaded = 0;
  });
  s.getAuthLoadTimer = std::make_unique<rt::Timer>(runtime.juggler(), rt::Millis(AUTH_GATE_MS));
  s.getAuthLoadTimer->addEventListener(rt::TimerEvent::TIMER, kListener, [](rt::Event&) {
    State& st = state();
    st.getAuthLoadTimer->stop();
    st.getAuthLoadTimer->reset();
    // Unlike the list gate, this one reopens even after an answer, so a network change after the
    // interval registers again.
    st.getAuthLoaded = 0;
  });

  passAuthGate();

  runtime.app().addEventListener(rt::Event::NETWORK_CHANGE, kListener, [](rt::Event&) {
    const nlohmann::json& params = state().params;
    // params() hands out a writable reference, so the key may have any type by now; get_ref throws
    // unless the string test comes first.
    if (params.contains("key") && params["key"].is_string() && !params["key"].get_ref<const std::string&>().empty())
      passAuthGate();
    debugLine("[NTWORK EVENT]:");
  });

  try {
    extension::Lumivex::init(runtime.extensions());
  } catch (const std::exception& e) {
    log(std::string("ERROR::") + e.what());
  }

  // Gives the registration answer LIST_GATE_MS to bring the list before showMoreGamesApp may
  // request it separately.
  s.moreGameListloaded = -1;
  s.moreGameListloadTimer->start();

  auto& app = runtime.app();
  app.addEventListener(
      rt::Event::DEACTIVATE, kListener, [](rt::Event&) { state().appDeactivatedNow = true; }, KEY_PRIORITY);
  app.addEventListener(
      rt::Event::ACTIVATE, kListener, [](rt::Event&) { state().appDeactivatedNow = false; }, KEY_PRIORITY);
  app.addEventListener(
      rt::KeyboardEvent::KEY_DOWN, kListener,
      [](rt::Event& event) {
        auto& key = static_cast<rt::KeyboardEvent&>(event);
        if (key.key != rt::Key::Back && key.key != rt::Key::Menu) return;
        // The platform's default for back is leaving the application; the game never wants it.
        if (key.key == rt::Key::Back) event.preventDefault();
        MoreGamesPanel* panel = state().moreGamesApp.get();
        // If the panel's hide returns true, the key is used up and later listeners do not get it;
        // otherwise it travels on. Menu takes the same path but keeps its platform default.
        if (panel && panel->hide()) event.stopImmediatePropagation();
      },
      KEY_PRIORITY);
}

void LumiVex::passAuthGate() {
  State& s = state();
  if (!s.ready() || s.getAuthLoaded != 0) return;
  // The gate closes and its timer starts before sendAuth, so even an early return there leaves the
  // timer to reopen it.
  s.getAuthLoaded = -1;
  s.getAuthLoadTimer->start();
  sendAuth();
}

// Registers the device. A usable stored identifier goes out with install false; otherwise one is
// taken from the extension, saved, and sent with install true.
void LumiVex::sendAuth() {
  State& s = state();
  Data data(s.runtime->records());
  bool install = false;
  auto stored = data.load(kUdidKey);
  // A stored value that could not go into an address as it is counts as none.
  if (stored && stored->is_string() && plainIdentifier(stored->get_ref<const std::string&>())) {
    s.udid = stored->get<std::string>();
  } else {
    install = true;
    std::string id;
    try {
      id = extension::Lumivex::service(s.runtime->extensions()).uniqueId();
    } catch (const std::exception& e) {
      // No identifier, no registration: the gate reopens after its timer, a network change retries.
      log(std::string("ERROR::") + e.what());
      rt::trace(std::string("[lumivex] no device identifier: ") + e.what());
      return;
    }
    if (!plainIdentifier(id)) {
      rt::trace("[lumivex] the device identifier is not letters, digits and dashes; not registering");
      return;
    }
    s.udid = id;
    log("Lumivex DEVICE ID: " + s.udid);
    // Saved before the request is sent, so the next attempt finds it and reports install as false,
    // whatever became of this one.
    data.save(kUdidKey, s.udid);
    log("Registered Device");
  }
  s.start = true;
  get(protocol::authRequest(Path::url(), s.params.value("key", std::string()), install, s.udid, s.start,
                            s.storageInstalledGames->istalledGames()),
      &LumiVex::authAnswer);
}

void LumiVex::authAnswer(const std::string& text) {
  State& s = state();
  // Drops a second answer that arrives before the timer has reopened the gate.
  if (s.getAuthLoaded == 1) return;
  s.getAuthLoaded = 1;
  debugLine(" [++++++++ANSWER  FROM  SERVER]:getAuth: ");
  protocol::Answer answer = protocol::parseAnswer(text);
  if (!answer.ok()) throw rt::RefusedAnswer("LumiVex.getAuth: " + answer.error);
  // This and master_id are kept even when the success test below refuses the answer.
  s.banner_id = answer.value;
  s.master_id = protocol::integerField(answer.value, "master_id");
  if (!protocol::succeeded(answer.value)) throw rt::RefusedAnswer(kAuthRejected);

  // Must come before banner_version is applied below: the carousel builds this answer's icon
  // frames under the layout version in force until now.
  if (s.banner) s.banner->authAnswer(answer.value);
  s.moreGameListloaded = 1;
  // An answer without `moreapps` goes on as null instead of throwing.
  const nlohmann::json moreapps = answer.value.value("moreapps", nlohmann::json());
  if (s.moreGamesApp) s.moreGamesApp->newGamesListFromServer(moreapps);
  if (protocol::integerField(moreapps, "total") <= 0) {
    moreGamesEnable = false;
    if (s.moreGamesApp) s.moreGamesApp->hide();
  } else {
    moreGamesEnable = true;
    s.moreGamesAppList = protocol::moreAppsImpressionList(moreapps);
  }
  // 0 leaves the value in force: with 2 set by init, an answer of 1 switches to 1 and an answer of
  // 0 keeps 2. The alignment follows the same rule.
  if (long long v = protocol::integerField(answer.value, "banner_version"); v != 0)
    s.bannerVersion = static_cast<int>(v);
  if (long long a = protocol::integerField(answer.value, "banner_align"); a != 0) s.bannerAlign = static_cast<int>(a);
}

void LumiVex::showMoreGamesApp(rt::Clip& host) {
  State& s = state();
  if (!s.ready()) return;
  if (s.moreGameListloaded == 0) {
    // Closed before sending, so opening the panel repeatedly does not repeat the request while the
    // answer is awaited.
    s.moreGameListloaded = -1;
    s.moreGameListloadTimer->start();
    get(protocol::moreAppsRequest(Path::url(), s.params.value("key", std::string()),
                                  s.storageInstalledGames->istalledGames()),
        &LumiVex::moreAppsAnswer);
  }
  // Only the registration answer turns moreGamesEnable on; a list answer alone does not. The panel
  // opens with the games it has, and a list requested above reaches it later.
  if (!moreGamesEnable || !s.moreGamesApp) return;
  s.moreGamesApp->show(host);
  get(protocol::panelImpression(Path::url(), s.moreGamesAppList, s.master_id, s.udid), nullptr);
}

void LumiVex::moreAppsAnswer(const std::string& text) {
  State& s = state();
  // Set before parsing, so a refused answer also counts as received and the list is not asked for
  // again here.
  s.moreGameListloaded = 1;
  protocol::Answer answer = protocol::parseAnswer(text);
  if (!answer.ok()) throw rt::RefusedAnswer("LumiVex.getMoreApps: " + answer.error);
  // The body goes into the message through quoted(), which keeps a long or binary answer to one
  // short line.
  if (!answer.value.contains("games")) throw rt::RefusedAnswer("LumiVex.getMoreApps: " + quoted(text));
  s.moreGamesAppList = protocol::moreAppsImpressionList(answer.value);
  if (s.moreGamesApp) s.moreGamesApp->newGamesListFromServer(answer.value);
}

void LumiVex::requestCampaign() {
  State& s = state();
  if (!s.ready()) return;
  get(protocol::campaignRequest(Path::url(), s.params.value("key", std::string()),
                                s.storageInstalledGames->istalledGames()),
      &LumiVex::campaignAnswer);
}

void LumiVex::campaignAnswer(const std::string& text) {
  protocol::Answer answer = protocol::parseAnswer(text);
  if (!answer.ok()) throw rt::RefusedAnswer("LumiVex.getCampaign: " + answer.error);
  if (!answer.value.contains("games")) throw rt::RefusedAnswer("LumiVex.getCampaign: " + quoted(text));
  // Without a carousel the campaign is dropped.
  if (BannerCarousel* b = state().banner.get()) b->campaignAnswer(answer.value);
}

void LumiVex::panelClick(const GameInfo& game) {
  dispatch(MOREAPPS_CLICKED);
  openStore(game.market_url);
  // Looked up after the event has gone out, so a listener that releases the client leaves no
  // dangling reference here.
  State& s = state();
  get(protocol::panelClick(Path::url(), game.campaign_id, game.id_game, s.master_id, s.udid), nullptr);
}

void LumiVex::show(const BannerPlacement& placement) {
  State& s = state();
  // The carousel requests the next campaign itself; without one, the request is still sent.
  if (s.banner)
    s.banner->show(placement);
  else
    requestCampaign();
}

bool LumiVex::hide() {
  State& s = state();
  if (s.moreGamesApp) s.moreGamesApp->hide();
  if (s.banner) s.banner->hide();
  // False in every case; the result of the panel's own hide is not passed on.
  return false;
}

void LumiVex::sendBannerImpression(long long campaignId, long long gameId) {
  State& s = state();
  const std::string url = protocol::bannerImpression(Path::url(), campaignId, s.master_id, s.udid, gameId);
  rt::trace("\t\t[banner Impression GAME_ID]:" + std::to_string(campaignId) + "_" + std::to_string(gameId));
  rt::trace("\t\t[banner Impression url]:" + protocol::forTrace(url));
  get(url, nullptr);
}

void LumiVex::sendBannerImpressionLayout1(const nlohmann::json& campaign) {
  State& s = state();
  get(protocol::bannerImpressionLayout1(Path::url(), protocol::bannerImpressionList(campaign), s.master_id, s.udid),
      [](const std::string& text) { log("Impression: " + text); });
}

// The identifiers come from the caller, not from the state, and travel as POST fields, so the
// traced address does not contain them.
void LumiVex::sendBannerClick(std::string_view gameId, std::string_view udid, long long campaignId,
                              long long masterId) {
  State& s = state();
  if (!s.runtime) return;
  std::weak_ptr<int> alive = s.alive;
  // The completion needs the id that post() returns only after the completion has been built, so
  // both share this cell.
  auto id = std::make_shared<rt::RequestId>(0);
  rt::trace("[lumivex] request " + protocol::bannerClickAddress(Path::url()) + " (POST)");
  *id = s.runtime->http().post(protocol::bannerClickAddress(Path::url()),
                               protocol::bannerClickFields(gameId, udid, campaignId, masterId),
                               protocol::kMaxTextBytes, [alive, id](const rt::HttpResponse& r) {
                                 if (alive.expired()) return;
                                 state().inFlight.erase(*id);
                                 if (!r.error.empty())
                                   rt::trace(r.error);
                                 else if (!r.ok())
                                   rt::trace("HTTP status " + std::to_string(r.status));
                               });
  s.inFlight.insert(*id);
}

void LumiVex::openStore(std::string_view address) {
  State& s = state();
  if (!s.runtime) return;
  // Addresses come from game records, so they are checked before the platform gets them; a refused
  // one is only traced.
  if (!rt::openableUrl(address)) {
    rt::trace("[lumivex] not opening \"" + quoted(std::string(address)) + "\": not a store or web address");
    return;
  }
  s.runtime->urls().open(std::string(address));
}

// Sends one GET and passes the body of a good answer to onAnswer, which may be null for plain
// reports. Without a runtime, before init or after close(), it does nothing.
void LumiVex::get(const std::string& url, std::function<void(const std::string&)> onAnswer) {
  State& s = state();
  if (!s.runtime) return;
  std::weak_ptr<int> alive = s.alive;
  auto id = std::make_shared<rt::RequestId>(0);
  rt::trace("[lumivex] request " + protocol::forTrace(url));
  rt::HttpClient* http = nullptr;
  // Fetching the HTTP client can itself throw; the request is then dropped with a trace line, and
  // the caller carries on.
  try {
    http = &s.runtime->http();
  } catch (const std::exception& e) {
    rt::trace(std::string("[lumivex] request not sent: ") + e.what());
    return;
  }
  *id = http->get(url, protocol::kMaxAnswerBytes, [alive, id, onAnswer = std::move(onAnswer)](const rt::HttpResponse& r) {
    if (alive.expired()) return;
    // Taken out before onAnswer runs, because the answer handlers throw on refused answers and the
    // id would otherwise stay in the set.
    state().inFlight.erase(*id);
    // Failures do not reach onAnswer, so a gate left at -1 waits for its timer to return it to 0.
    if (!r.ok()) {
      const std::string error = r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error;
      log(error);
      rt::trace("[lumivex] request failed: " + error);
      return;
    }
    if (onAnswer) onAnswer(r.body);
  });
  s.inFlight.insert(*id);
}

void LumiVex::debugLine(std::string_view text) {
  rt::trace(text);
  // Stored before the event goes out, so that EXTERNAL_LOG listeners can read the line.
  testEventText = std::string(text);
  dispatch(EXTERNAL_LOG);
}

void LumiVex::log(std::string_view text) {
  // Without a sink the text is lost; log() does not write to the trace.
  if (silentLog_) silentLog_(text);
}

void LumiVex::setSilentLogSink(std::function<void(std::string_view)> sink) { silentLog_ = std::move(sink); }
// init reads both factories once, so they have to be set before it.
void LumiVex::setPanelFactory(MoreGamesPanel::Factory factory) { panelFactory_ = std::move(factory); }
void LumiVex::setBannerFactory(BannerCarousel::Factory factory) { bannerFactory_ = std::move(factory); }
// Null before init, after release, and when the factory is absent or failed.
MoreGamesPanel* LumiVex::moreGamesApp() { return state().moreGamesApp.get(); }
BannerCarousel* LumiVex::banner() { return state().banner.get(); }
bool LumiVex::inited() { return state().inited; }
rt::Runtime* LumiVex::runtime() { return state().runtime; }
nlohmann::json& LumiVex::params() { return state().params; }
const std::string& LumiVex::udid() { return state().udid; }
long long LumiVex::master_id() { return state().master_id; }
const nlohmann::json& LumiVex::banner_id() { return state().banner_id; }
const std::string& LumiVex::moreGamesAppList() { return state().moreGamesAppList; }
int LumiVex::bannerVersion() { return state().bannerVersion; }
int LumiVex::bannerAlign() { return state().bannerAlign; }
bool LumiVex::appDeactivatedNow() { return state().appDeactivatedNow; }
int LumiVex::getAuthLoaded() { return state().getAuthLoaded; }
int LumiVex::moreGameListloaded() { return state().moreGameListloaded; }
StorageInstalledGames* LumiVex::storageInstalledGames() { return state().storageInstalledGames.get(); }

void LumiVex::release() {
  rt::Context& run = rt::Context::current();
  // The panel and the carousel may still reach the state while they go.
  if (State* s = run.find<State>()) s->close();
  run.set<State>(nullptr);
  // These two values live outside State, so dropping it does not reset them.
  moreGamesEnable.in(run) = false;
  testEventText.in(run) = "";
}

}  // namespace crosspromo
