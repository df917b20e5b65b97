/*
 * Drives the LumiVex client against a local demo service and checks what it sends, traces,
 * dispatches and hands to the panel. A typical test calls init(), lets the traffic finish with
 * settle(), may call server().mark() to leave earlier requests out, then acts and compares
 * server().targets(). Two gates decide what may be sent: getAuthLoaded() and moreGameListloaded()
 * read -1 while shut, 0 when a request may go and 1 after an answer. advanceMs() carries the
 * runtime past their 6 s and 1.5 s timers. A server fault has to be set before the answer it
 * should shape.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/FaultServer.h"
#include "ClientFixture.h"
#include "crosspromo/utils/Data.h"

using crosspromo::LumiVex;
using namespace crosspromotest;

namespace {

// Reads the record itself and not LumiVex::udid(), so a test can tell the saved identifier from
// the one in memory. A missing record or one that is not a string gives an empty text.
std::string storedUdid(rt::Runtime& runtime) {
  auto v = crosspromo::Data(runtime.records()).load("UDID");
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

// The whole request target, parameter order included, since tests compare it as one string. With
// no other game of the maker on the device, installed_games is just this game's own key.
std::string authTarget(bool install, const std::string& udid) {
  return "/index.php?r=getAuth/index&key=" + std::string(kKey) + "&install=" + (install ? "true" : "false") +
         "&udid=" + udid + "&instantiate=true&installed_games=" + kKey;
}

}  // namespace

// Three auths are expected: the first run's, one after a network change, and one after the
// restart. All carry the same identifier, so it has to survive the restart, and only the first
// says install=true.
TEST_F(ClientTest, FirstAuthOfAFreshInstallationCarriesInstallTrueAndEveryLaterOneFalse) {
  init();
  settle();
  const std::string udid = storedUdid(*runtime);
  ASSERT_EQ(udid.size(), 36u);
  EXPECT_EQ(LumiVex::udid(), udid);
  EXPECT_TRUE(silentHas("Lumivex DEVICE ID: " + udid));
  EXPECT_TRUE(silentHas("Registered Device"));

  // Later in the same run: the gate reopens 6 s after the request, a network change passes it.
  advanceMs(6000);
  runtime->app().networkChange();
  settle();
  // And in the next run.
  restart();
  init();
  settle();
  EXPECT_EQ(server().targets(),
            (std::vector<std::string>{authTarget(true, udid), authTarget(false, udid), authTarget(false, udid)}));
}

TEST_F(ClientTest, ReportsCarryTheIssuedMasterIdAndTheIdentifier) {
  init();
  settle();
  ASSERT_GT(LumiVex::master_id(), 0);
  ASSERT_TRUE(LumiVex::moreGamesEnable);
  // Leaves the auth request out of targets(), so the expected list below holds only the reports
  // and the campaign request.
  server().mark();
  const std::string m = std::to_string(LumiVex::master_id()), d = LumiVex::udid();

  rt::Clip host;
  LumiVex::showMoreGamesApp(host);
  crosspromo::GameInfo game;
  game.campaign_id = 21;
  game.id_game = 103;
  game.market_url = "market://details?id=app.sudsy.tidytails";
  panel->click(game);
  LumiVex::requestCampaign();
  LumiVex::sendBannerImpression(31, 102);
  // Three games are given but total is 2, and the expected report names only 31_101 and 31_102:
  // total limits how many entries are read.
  LumiVex::sendBannerImpressionLayout1(nlohmann::json::parse(
      R"({"total":2,"games":[{"campaign_id":31,"game_id":101},{"campaign_id":31,"game_id":102},{"campaign_id":31,"game_id":104}]})"));
  // Everything sent so far has to arrive before the banner click goes out, or requests.back()
  // below might not be the POST.
  settle();
  // The banner click goes last: its POST body is checked on its own.
  LumiVex::sendBannerClick("104", d, 31, LumiVex::master_id());
  settle();

  // Requests overlap and reach the service in any order.
  const std::string e = entry();
  auto sent = server().targets();
  std::sort(sent.begin(), sent.end());
  std::vector<std::string> expected{
      e + "sendData/moreappsImpression&id_campaigns=21_101,21_102,21_103,21_104,21_105,21_106,21_107,21_108" +
          "&master_id=" + m + "&device_id=" + d,
      e + "sendData/moreappsClick&id_campaign=21&game_id=103&master_id=" + m + "&device_id=" + d,
      e + "campaign/view&key=" + kKey + "&installed_games=" + kKey,
      e + "sendData/impression&id_campaign=31&master_id=" + m + "&device_id=" + d + "&game_id=102",
      e + "sendData/impression/&id_campaigns=31_101,31_102&master_id=" + m + "&device_id=" + d,
      e + "sendData/click",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sent, expected);
  auto requests = server().requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back()["method"], "POST");
  EXPECT_EQ(requests.back()["body"], "id_game=104&device_id=" + d + "&creative_id=31&master_id=" + m);
  // Only the panel click opens a store address; the banner click just reports.
  EXPECT_EQ(urls->opened(), (std::vector<std::string>{"market://details?id=app.sudsy.tidytails"}));
  EXPECT_TRUE(trace.contains("\t\t[banner Impression GAME_ID]:31_102"));
  EXPECT_TRUE(silentHas("Impression: {\"success\":true}"));
}

TEST_F(ClientTest, PanelClickAnnouncesBeforeTheStoreOpensAndOnlyAllowedSchemesOpen) {
  init();
  settle();
  std::string order;
  // Notes how many addresses were already open when the event came. The first "clicked(0)" proves
  // that the event precedes the opening. The four refused addresses still raise the event, but the
  // count stays at 1.
  LumiVex::DISPACHER().addEventListener(LumiVex::MOREAPPS_CLICKED, "test", [&](rt::Event&) {
    order += "clicked(" + std::to_string(urls->opened().size()) + ")";
  });
  crosspromo::GameInfo game;
  game.market_url = "market://details?id=app.sudsy.puddlejump";
  panel->click(game);
  // Besides foreign schemes, this covers an allowed scheme with a space in the address, and an
  // empty address. Both are refused too.
  for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "market://details?id=a b", ""}) {
    game.market_url = bad;
    panel->click(game);
  }
  order += "opened(" + std::to_string(urls->opened().size()) + ")";
  EXPECT_EQ(order, "clicked(0)clicked(1)clicked(1)clicked(1)clicked(1)opened(1)");
}

// The gate shuts when the auth goes out, is still shut at 5900 ms and is open at 6100 ms although
// no answer has come. That lets a second request out while the first is still held, so two answers
// then arrive together.
TEST_F(ClientTest, AuthGateHoldsForSixSecondsAndTakesOneAnswerPerWindow) {
  server().fault("hold");
  init();
  advanceMs(5900);
  runtime->app().networkChange();  // gate still shut: nothing sent
  EXPECT_EQ(LumiVex::getAuthLoaded(), -1);
  advanceMs(200);
  EXPECT_EQ(LumiVex::getAuthLoaded(), 0);
  runtime->app().networkChange();  // a second request goes
  server().control("/_demo/release");
  settle();
  EXPECT_EQ(server().targets().size(), 2u);
  // The first answer is taken, the second one, inside the same window, is ignored.
  int answers = 0;
  // Compares the whole line, so other lines that merely mention getAuth are not counted.
  for (const auto& line : trace.lines())
    if (line == " [++++++++ANSWER  FROM  SERVER]:getAuth: ") ++answers;
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(LumiVex::getAuthLoaded(), 1);
}

// At 7000 ms the timer has already opened the gate, and the late answer then sets it to 1. No
// timer is left to bring it back to 0, so a network change ten seconds later sends nothing.
TEST_F(ClientTest, AnAnswerAfterTheSixSecondsLeavesTheGateShutForTheRun) {
  server().fault("hold");
  init();
  advanceMs(7000);
  ASSERT_EQ(LumiVex::getAuthLoaded(), 0);
  server().control("/_demo/release");
  settle();
  EXPECT_EQ(LumiVex::getAuthLoaded(), 1);
  server().mark();
  advanceMs(10000);
  runtime->app().networkChange();
  settle();
  EXPECT_TRUE(server().targets().empty());
}

TEST_F(ClientTest, AnAnswerWithinSixSecondsLetsALaterNetworkChangeFetchAgain) {
  init();
  settle();
  ASSERT_EQ(LumiVex::getAuthLoaded(), 1);
  advanceMs(6000);
  // The answer came before the timer ran out, so the timer still fires and turns 1 into 0. This
  // order of answer and timer is what allows another fetch.
  EXPECT_EQ(LumiVex::getAuthLoaded(), 0);
  runtime->app().networkChange();
  settle();
  int answers = 0;
  for (const auto& line : trace.lines())
    if (line == " [++++++++ANSWER  FROM  SERVER]:getAuth: ") ++answers;
  EXPECT_EQ(answers, 2);
}

TEST_F(ClientTest, ListGateOpensEveryOneAndAHalfSecondsUntilAListArrives) {
  // A rejected auth never opens the list for good, so the panel asks for the list itself.
  server().fault("fail");
  init();
  settle();
  server().mark();
  // Switched only after the auth has been answered, so it is the list requests that are held back.
  server().fault("hold");
  rt::Clip host;
  advanceMs(1400);
  LumiVex::showMoreGamesApp(host);  // too early
  advanceMs(200);
  LumiVex::showMoreGamesApp(host);  // sent
  LumiVex::showMoreGamesApp(host);  // gate shut again
  // The gate reopens on time alone, so a request without an answer does not block the next one.
  // That makes the second of the two list requests expected below.
  advanceMs(1500);
  LumiVex::showMoreGamesApp(host);  // sent again: the first has no answer yet
  server().control("/_demo/fault?set=none");
  server().control("/_demo/release");
  settle();
  EXPECT_EQ(LumiVex::moreGameListloaded(), 1);
  // Enough time for the gate to open again if a timer were still running. The target list stays at
  // two, so the arrived list has ended the cycle.
  advanceMs(1500);
  LumiVex::showMoreGamesApp(host);  // never again once a list arrived
  settle();
  const std::string list = entry() + "campaign/viewMoreapps&key=" + kKey + "&installed_games=" + kKey;
  EXPECT_EQ(server().targets(), (std::vector<std::string>{list, list}));
  // A list through that request alone fills the panel but does not enable it.
  ASSERT_FALSE(panel->lists.empty());
  EXPECT_EQ(panel->lists.back()["total"], 8);
  EXPECT_FALSE(LumiVex::moreGamesEnable);
  // Every showMoreGamesApp() call here found the panel disabled, so the calls asked for a list at
  // most and never showed it.
  EXPECT_EQ(panel->shows, 0);
}

TEST_F(ClientTest, ASecondInitTakesTheLayoutAndStartsNothing) {
  init(2, 0);
  settle();
  server().mark();
  // Drops the first init's lines, so the comparison below sees only what the second call reports.
  silent.clear();
  LumiVex::init(*runtime, "ffffffffffffffffffffffffffffffff", 1, -1);
  settle();
  EXPECT_EQ(silent, (std::vector<std::string>{"already initiated"}));
  EXPECT_EQ(LumiVex::bannerVersion(), 1);
  EXPECT_EQ(LumiVex::bannerAlign(), -1);
  // The second key does replace params(), although no request goes out with it.
  EXPECT_EQ(LumiVex::params(), nlohmann::json({{"key", "ffffffffffffffffffffffffffffffff"}}));
  EXPECT_TRUE(server().targets().empty());
}

// A fault name for the demo service and the text that the client must trace when it meets that
// answer.
struct RejectedAnswer {
  const char* fault;
  const char* traced;
};

class RejectedAnswers : public ClientTest, public ::testing::WithParamInterface<RejectedAnswer> {};

TEST_P(RejectedAnswers, EndTheHandlingWhereTheyFailAndTheGameGoesOn) {
  server().fault(GetParam().fault);
  init();
  settle();
  EXPECT_TRUE(trace.contains(GetParam().traced)) << GetParam().fault;
  // A rejected answer is still an answer: the auth gate reads 1, unlike after a failed request,
  // where it stays at -1. Neither the panel nor its list gets anything from it.
  EXPECT_EQ(LumiVex::getAuthLoaded(), 1);
  EXPECT_FALSE(LumiVex::moreGamesEnable);
  EXPECT_TRUE(panel->lists.empty());
  // The list gate was not opened for good: 1.5 s later the panel may ask for the list.
  advanceMs(1500);
  EXPECT_EQ(LumiVex::moreGameListloaded(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, RejectedAnswers,
                         ::testing::Values(RejectedAnswer{"fail",
                                                          "Cant't load the LumiVex API. Put a correct game key."},
                                           RejectedAnswer{"notjson", "LumiVex.getAuth: not JSON"},
                                           RejectedAnswer{"empty", "LumiVex.getAuth: not JSON"}),
                         [](const auto& info) { return std::string(info.param.fault); });

// The transfer of an answer over the limit is stopped: a failed request, not an answer, so the
// gate opens again 6 s later as after any network failure.
TEST_F(ClientTest, AnAuthAnswerOverTheLimitIsAFailedRequest) {
  server().fault("huge");
  init();
  settle();
  EXPECT_TRUE(trace.contains("[lumivex] request failed: response larger than 1048576 bytes"));
  // Still -1 and not 1, because the stopped transfer never reached the handling of an answer.
  EXPECT_EQ(LumiVex::getAuthLoaded(), -1);
  EXPECT_FALSE(LumiVex::moreGamesEnable);
  advanceMs(6000);
  EXPECT_EQ(LumiVex::getAuthLoaded(), 0);
}

TEST_F(ClientTest, ARejectedAuthStillTakesItsMasterId) {
  server().fault("fail");
  init();
  settle();
  EXPECT_GT(LumiVex::master_id(), 0);
  // The default of true makes the check fail if the stored answer has no success field, so a
  // missing field cannot pass for a rejection.
  EXPECT_EQ(LumiVex::banner_id().value("success", true), false);
}

// The requests carry the identifier and master_id whole; the trace lines only their short forms.
TEST_F(ClientTest, NoTraceLineHoldsTheWholeIdentifierOrMasterId) {
  // Hides the fixture's member of the same name, so the loop below reads this capture.
  rt::TraceCapture trace;
  init();
  settle();
  rt::Clip host;
  LumiVex::showMoreGamesApp(host);
  LumiVex::sendBannerImpression(31, 102);
  settle();
  // The closing "&" marks the end of the number. Without it, an id of 12 would also be found at
  // the start of "master_id=123".
  const std::string udid = LumiVex::udid(), master = "master_id=" + std::to_string(LumiVex::master_id()) + "&";
  ASSERT_EQ(udid.size(), 36u);
  ASSERT_FALSE(trace.lines().empty());
  bool shortForm = false;
  for (const auto& line : trace.lines()) {
    EXPECT_EQ(line.find(udid), std::string::npos) << line;
    EXPECT_EQ(line.find(master), std::string::npos) << line;
    // The short form is the first four characters, an ellipsis and the length, so an identifier
    // starting with 0123 shows as "0123…(36)".
    shortForm = shortForm || line.find(udid.substr(0, 4) + "\u2026(36)") != std::string::npos;
  }
  // Without this the test would also pass if the identifier were never traced at all.
  EXPECT_TRUE(shortForm);
  bool sentWhole = false;
  for (const auto& target : server().targets()) sentWhole = sentWhole || target.find("device_id=" + udid) != std::string::npos;
  EXPECT_TRUE(sentWhole);
}

// The auth answer's master_id is read as an integer each time: one that is missing or not a
// number gives 0, as before any answer, and never keeps the previous one.
TEST_F(ClientTest, AMasterIdThatIsNoIntegerReadsAsZero) {
  init();
  settle();
  // A real id has to be there first; otherwise the final 0 could simply be the starting value.
  ASSERT_GT(LumiVex::master_id(), 0);
  server().fault("textids");
  advanceMs(6000);
  runtime->app().networkChange();
  settle();
  EXPECT_EQ(LumiVex::master_id(), 0);
}

// The panel is open when a second auth answer brings a total of zero. The client closes it and
// announces one dismissal, just as when a key closes it. The next showMoreGamesApp() leaves the
// show count at 1 and sends no impression.
TEST_F(ClientTest, AMoreAppsTotalOfZeroClosesAnOpenPanelAndDisablesIt) {
  init();
  settle();
  rt::Clip host;
  LumiVex::showMoreGamesApp(host);
  ASSERT_TRUE(panel->showing());
  int dismissed = 0;
  LumiVex::DISPACHER().addEventListener(LumiVex::MOREAPPS_DISMISSED, "test", [&](rt::Event&) { ++dismissed; });
  server().fault("nomoreapps");
  advanceMs(6000);
  runtime->app().networkChange();
  settle();
  EXPECT_FALSE(panel->showing());
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(LumiVex::moreGamesEnable);
  server().mark();
  LumiVex::showMoreGamesApp(host);  // nothing shown, nothing reported
  settle();
  EXPECT_EQ(panel->shows, 1);
  EXPECT_TRUE(server().targets().empty());
}

// The layout given to init(), the one in the auth answer, and the one expected in the end.
struct LayoutCase {
  int initVersion, initAlign;
  int answerVersion, answerAlign;
  int version, align;
};

class LayoutFromTheAnswer : public ClientTest, public ::testing::WithParamInterface<LayoutCase> {};

// Version and alignment are decided separately. In the third case the answer's version 0 keeps the
// 1 from init(), while its alignment 1 replaces the 0.
TEST_P(LayoutFromTheAnswer, ReplacesOnlyWithValuesOtherThanZero) {
  const auto& c = GetParam();
  // Set before init(), because the auth answer that carries these values is requested there.
  server().control("/_demo/config?banner_version=" + std::to_string(c.answerVersion) +
                   "&banner_align=" + std::to_string(c.answerAlign));
  init(c.initVersion, c.initAlign);
  settle();
  EXPECT_EQ(LumiVex::bannerVersion(), c.version);
  EXPECT_EQ(LumiVex::bannerAlign(), c.align);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutFromTheAnswer,
                         ::testing::Values(LayoutCase{2, 1, 0, 0, 2, 1},    // banner_align 0 keeps 1
                                           LayoutCase{2, 1, 1, -1, 1, -1},  // -1 and layout 1 taken
                                           LayoutCase{1, 0, 0, 1, 1, 1}));

// Key listeners of the game sit below the library's priority 100.
class KeysTest : public ClientTest {
 protected:
  // The game's listener has priority 10 and so runs after the library's. Both listeners write into
  // seen, which therefore shows which keys got through and in what order the events came.
  void SetUp() override {
    ClientTest::SetUp();
    init();
    settle();
    runtime->app().addEventListener(
        rt::KeyboardEvent::KEY_DOWN, "game",
        [this](rt::Event& e) { seen += std::string(rt::keyName(static_cast<rt::KeyboardEvent&>(e).key)) + ","; }, 10);
    LumiVex::DISPACHER().addEventListener(LumiVex::MOREAPPS_DISMISSED, "test",
                                          [this](rt::Event&) { seen += "dismissed,"; });
  }
  std::string seen;
  rt::Clip host;
};

TEST_F(KeysTest, BackAndMenuCloseAShowingPanelAndStopThere) {
  for (rt::Key key : {rt::Key::Back, rt::Key::Menu}) {
    LumiVex::showMoreGamesApp(host);
    ASSERT_TRUE(panel->showing());
    runtime->app().keyDown(key);
    EXPECT_FALSE(panel->showing());
  }
  // No key name appears between the dismissals, so the library stopped each event before it
  // reached the game's listener.
  EXPECT_EQ(seen, "dismissed,dismissed,");
  EXPECT_FALSE(runtime->app().exitRequested());
}

// With no panel showing, all four keys reach the game's listener in order. Back passes on as well,
// yet no exit is requested.
TEST_F(KeysTest, WithoutThePanelKeysGoOnButBackNeverLeaves) {
  for (rt::Key key : {rt::Key::Back, rt::Key::Menu, rt::Key::Search, rt::Key::Other}) runtime->app().keyDown(key);
  std::string expected;
  for (rt::Key key : {rt::Key::Back, rt::Key::Menu, rt::Key::Search, rt::Key::Other})
    expected += std::string(rt::keyName(key)) + ",";
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(runtime->app().exitRequested());
}

TEST_F(ClientTest, NetworkChangeIsADebugLineAndAnEvent) {
  init();
  settle();
  int logs = 0;
  LumiVex::DISPACHER().addEventListener(LumiVex::EXTERNAL_LOG, "test", [&](rt::Event&) { ++logs; });
  runtime->app().networkChange();
  EXPECT_EQ(LumiVex::testEventText, "[NTWORK EVENT]:");
  EXPECT_EQ(logs, 1);
  EXPECT_TRUE(trace.contains("[NTWORK EVENT]:"));
}

TEST_F(ClientTest, AServiceThatDoesNotAnswerNeverHoldsAFrame) {
  server().fault("hold");  // answers wait up to 10 s
  init();
  const auto before = std::chrono::steady_clock::now();
  const uint64_t frames = runtime->frameCount();
  // The auth answer is held all this time. If a frame waited for it, the loop would run into the
  // server's delay of up to 10 s and miss the 5 s limit, which is measured in real time.
  runtime->advanceFrames(90);
  EXPECT_EQ(runtime->frameCount(), frames + 90);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  EXPECT_EQ(LumiVex::getAuthLoaded(), -1);
  server().control("/_demo/release");
  settle();
  EXPECT_EQ(LumiVex::getAuthLoaded(), 1);
}

class UnreachableService : public ClientTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreachableService, IsTracedAndNothingElseHappens) {
  const std::string which = GetParam();
  // A port nothing listens on (bound for a moment, then closed again), or TLS spoken to the
  // plain demo service, whose handshake fails.
  const std::string base = which == "down" ? "http://127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/"
                                           : "https://127.0.0.1:" + std::to_string(server().port()) + "/";
  // Has to come before init(), which sends the first request to this address.
  ASSERT_EQ(crosspromo::Path::setBase(base), "");
  init();
  settle();
  EXPECT_TRUE(trace.contains("[lumivex] request failed: "));
  EXPECT_EQ(silent.size(), 4u);  // init, the identifier (two lines), and the error's text
  EXPECT_EQ(LumiVex::getAuthLoaded(), -1);
  EXPECT_FALSE(LumiVex::moreGamesEnable);
  // The gate reopens and a network change tries again.
  advanceMs(6000);
  runtime->app().networkChange();
  settle();
  // The timer had set the gate to 0, so -1 shows that the network change sent a second request and
  // that it failed as well.
  EXPECT_EQ(LumiVex::getAuthLoaded(), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreachableService, ::testing::Values("down", "tls"));

// The identifier is asked for twice and fails twice, hence two equal error lines, and no auth goes
// out without it. Init still starts both timers. Together, 1500 and 4500 ms reach the auth gate's
// 6 s, so a network change can register once the extension is back. That auth says install=true
// because none was sent before.
TEST_F(ClientTest, WithoutTheIdentifierExtensionInitCompletesAndRegistersLater) {
  runtime->extensions().withdraw("com.lumivex.Plugin");
  init();
  settle();
  EXPECT_TRUE(server().targets().empty());
  EXPECT_EQ(silent,
            (std::vector<std::string>{"init [v1.02]", "ERROR::The native extension context could not be created",
                                      "ERROR::The native extension context could not be created"}));
  EXPECT_EQ(LumiVex::moreGameListloaded(), -1);
  advanceMs(1500);
  EXPECT_EQ(LumiVex::moreGameListloaded(), 0);  // the list timer runs
  backend::DesktopDeviceId::provide(runtime->extensions(), runtime->files());
  advanceMs(4500);
  runtime->app().networkChange();
  settle();
  ASSERT_EQ(server().targets().size(), 1u);
  EXPECT_NE(server().targets()[0].find("&install=true&udid=" + LumiVex::udid()), std::string::npos);
}

// Pasted into the query, this value would add an install parameter of its own. The client makes a
// new identifier instead, overwrites the record and registers as a fresh installation.
TEST_F(ClientTest, AStoredIdentifierThatCouldChangeARequestCountsAsNone) {
  crosspromo::Data(runtime->records()).save("UDID", "abc&install=false");
  init();
  settle();
  ASSERT_EQ(server().targets().size(), 1u);
  EXPECT_EQ(server().targets()[0], authTarget(true, LumiVex::udid()));
  EXPECT_EQ(storedUdid(*runtime), LumiVex::udid());
}

TEST_F(ClientTest, TheInstalledListIncludesTheOtherGamesOfTheMakerFoundOnTheDevice) {
  // A second game of the maker wrote its key into the shared files before.
  rt::RecordWriter w;
  w.writeUTF("3a9f0c6e1b2d4f8a7c5e9b0d2f4a6c81");
  // Written before init(), since the auth request already carries the list. The key found on the
  // device comes first and this game's own key follows after a comma.
  storage_test::spit(tmp / "docs/lumivexinstalledList/installedGames.str", w.bytes());
  init();
  settle();
  ASSERT_FALSE(server().targets().empty());
  EXPECT_NE(server().targets()[0].find(std::string("&installed_games=3a9f0c6e1b2d4f8a7c5e9b0d2f4a6c81,") + kKey),
            std::string::npos);
  // The service leaves the installed game out of the list it sends.
  ASSERT_FALSE(panel->lists.empty());
  EXPECT_EQ(panel->lists[0]["total"], 7);
}

TEST_F(ClientTest, ListAndCampaignAnswersWithoutGamesRaiseWithTheAnswerText) {
  server().fault("fail");
  init();
  settle();
  // The rejected auth did not open the list gate, so its 1.5 s timer has to run before
  // showMoreGamesApp() can ask for the list.
  advanceMs(1500);
  rt::Clip host;
  LumiVex::showMoreGamesApp(host);
  LumiVex::requestCampaign();
  settle();
  EXPECT_TRUE(trace.contains("LumiVex.getMoreApps: {\"success\":false}"));
  EXPECT_TRUE(trace.contains("LumiVex.getCampaign: {\"success\":false}"));
  EXPECT_EQ(LumiVex::moreGameListloaded(), 1);  // the gate stays shut after an answer
  EXPECT_TRUE(panel->lists.empty());
}

// The factory's exception is traced and the auth is still handled to the end, so moreGamesEnable
// becomes true with no panel behind it. Showing the panel and pressing Back must both cope with
// that.
TEST_F(ClientTest, APanelThatCannotBeMadeLeavesTheClientRunning) {
  LumiVex::setPanelFactory([](rt::Runtime&, const std::string&,
                              crosspromo::MoreGamesPanel::Click) -> std::unique_ptr<crosspromo::MoreGamesPanel> {
    throw std::runtime_error("no art");
  });
  init();
  settle();
  EXPECT_TRUE(trace.contains("no art"));
  EXPECT_EQ(LumiVex::getAuthLoaded(), 1);
  EXPECT_TRUE(LumiVex::moreGamesEnable);
  rt::Clip host;
  LumiVex::showMoreGamesApp(host);
  runtime->app().keyDown(rt::Key::Back);
  EXPECT_FALSE(runtime->app().exitRequested());
}

TEST_F(ClientTest, APanelShownFromItsCacheBeforeAnyAnswerReportsAnEmptyListAndMasterIdZero) {
  server().fault("hold");
  init();
  LumiVex::moreGamesEnable = true;  // as the panel sets it from a cache with entries
  server().fault("none");           // the held auth answers; the impression goes straight
  rt::Clip host;
  LumiVex::showMoreGamesApp(host);
  // Checked before settle(), so the panel opened without waiting for the service. The impression
  // is built at that moment, from a list and a master id that have not arrived, hence the empty
  // id_campaigns and master_id=0.
  EXPECT_EQ(panel->shows, 1);
  settle();
  const std::string impression =
      entry() + "sendData/moreappsImpression&id_campaigns=&master_id=0&device_id=" + LumiVex::udid();
  auto sent = server().targets();
  // Searches for the impression because the auth request is among the targets too.
  EXPECT_NE(std::find(sent.begin(), sent.end(), impression), sent.end());
}
