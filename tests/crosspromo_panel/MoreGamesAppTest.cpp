/*
 * Runs the more-games panel with its real cache on a temporary folder, while the network and the
 * picture codec are fakes. A list from the service becomes rows and records; missing or outdated
 * icons are queued by frame count, downloaded, decoded and written beside each record, and a
 * restart must rebuild the panel from those files alone. Work moves on only when a test advances
 * frames, answers a request or lets pending reads settle, so those calls have to come in that
 * order. Later tests put damaged files, links and very large lists in the way, and the last writes
 * the cache while its folder is being exchanged.
 */
#include <gmock/gmock.h>

#include <set>

#include "PanelFixture.h"
#include "../support/FolderSwapper.h"
#include "crosspromo/GameInfoChecks.h"
#include "crosspromo/MoreGamesCache.h"
#include "runtime/Bitmap.h"
#include "runtime/Trace.h"

namespace paneltest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Adds paths and readers for the cache files, so that tests can compare what is on disk with what
// the panel holds.
class MoreGamesAppTest : public PanelTest {
 protected:
  std::string listFile() const { return readFile(cacheDir() / (std::string("list_") + kKey + ".jsn")); }
  // A key is campaign and game joined by an underscore, and the cache nests them: 1_12 lives in
  // the folder 1/12.
  fs::path gameDir(const std::string& key) const {
    return cacheDir() / key.substr(0, key.find('_')) / key.substr(key.find('_') + 1);
  }
  nlohmann::json info(const std::string& key) const {
    // The file starts with a two-byte length, which is skipped to reach the JSON text.
    std::string bytes = readFile(gameDir(key) / "info.jsn");
    return nlohmann::json::parse(bytes.substr(2));
  }
  // Throws when the key is unknown, so a test that expects a missing record fails at once instead
  // of reading nothing.
  const crosspromo::GameInfo& record(const std::string& key) { return *app->dicList().at(key); }
  // Lets the disk reads end, the queue's first attempts start and their answers arrive.
  void loadIcons() {
    settle();
    frames(120);
    answerIcons();
  }
};

TEST_F(MoreGamesAppTest, SecondStartShowsTheCachedListAndIconsAtOnceWithoutTheNetwork) {
  makeApp();
  EXPECT_TRUE(enabled.empty()) << "an empty cache leaves the enable flag alone";
  app->newGamesListFromServer(list({game(1, 11), game(1, 12, "3", 1), game(2, 21)}));
  loadIcons();
  EXPECT_EQ(listFile(), utfRecord("1_11,1_12,2_21"));
  EXPECT_EQ(info("1_12")["icon_loaded"], true);
  EXPECT_EQ(info("1_12")["icon_last_update"], "3");
  // The record keeps only a null in place of the picture; the picture's bytes have a file of their
  // own, checked next.
  EXPECT_TRUE(info("1_12")["icon_bmp"].is_null());
  EXPECT_EQ(readFile(gameDir("2_21") / "ico.ibm"), FakeImageCodec::picture(64, 64));

  restart();
  EXPECT_THAT(app->viewList(), ElementsAre("1_11", "1_12", "2_21"));
  EXPECT_THAT(enabled, ElementsAre(true));
  showPanel();
  EXPECT_TRUE(app->showing());
  EXPECT_EQ(app->view().rows()[1]->findText("txtTitle").text(), "Game 12");
  EXPECT_TRUE(app->view().rows()[1]->findClip("featured").visible());
  EXPECT_FALSE(app->view().rows()[0]->findClip("featured").visible());
  settle();
  for (const auto& key : app->viewList()) EXPECT_TRUE(record(key).icon_bmp) << key;
  // One decode from file for each of the three games: the icons were read back once and came from
  // nowhere else.
  EXPECT_EQ(images->fileDecodes, 3);
  // First attempts start within a few dozen frames, so 300 leave ample time for an unwanted
  // download to show up.
  frames(300);
  EXPECT_TRUE(http->requests.empty()) << "nothing is downloaded again";
  // The row shows the picture at the placeholder's size, the spinner gone.
  rt::Clip& row = *app->view().rows()[0];
  rt::Clip& ico = row.findClip("ico");
  // The placeholder stays as the first child, hidden, and gives the picture its size; the picture
  // is added above it.
  ASSERT_EQ(ico.numChildren(), 2u);
  auto* picture = dynamic_cast<rt::Bitmap*>(&ico.getChildAt(1));
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->smoothing());
  EXPECT_DOUBLE_EQ(picture->width(), ico.getChildAt(0).width());
  EXPECT_DOUBLE_EQ(picture->height(), ico.getChildAt(0).height());
  EXPECT_FALSE(ico.getChildAt(0).visible());
  EXPECT_FALSE(row.findClip("loadingCircle").visible());
}

// Other games reading the shared cache expect every field of the record; and a total sent as text
// is read as the client reads it, so the panel it enables is not empty.
TEST_F(MoreGamesAppTest, RecordsCarryEveryFieldAndATotalSentAsTextBuildsTheRows) {
  makeApp();
  nlohmann::json l = list({game(1, 11), game(1, 12)});
  // As text this total could be read as 0 and leave the panel without rows.
  l["total"] = "2";
  app->newGamesListFromServer(l);
  EXPECT_THAT(app->viewList(), ElementsAre("1_11", "1_12"));
  loadIcons();
  const nlohmann::json record = info("1_11");
  for (const char* field : {"icon_bmp", "icon_loaded", "icon_load_try", "icon_load_timer", "campaign_id", "id_game",
                            "title", "icon_url", "icon_last_update", "market_url", "featured", "priority"})
    EXPECT_TRUE(record.contains(field)) << field;
  EXPECT_GE(record["icon_load_try"].get<int>(), 1) << "written after its first download";
  restart();
  EXPECT_EQ(app->dicList().at("1_11")->icon_load_try, 0) << "a record read back starts its counters at 0";
}

TEST_F(MoreGamesAppTest, AListFromTheServiceMergesWithAStaleCache) {
  makeApp();
  app->newGamesListFromServer(list({game(1, 1), game(1, 2, "5"), game(1, 3)}));
  loadIcons();
  restart();
  settle();
  http->requests.clear();

  // 1_1 is gone, 1_2 has a newer icon, 1_4 is new, 1_3 changed only its title and store address.
  nlohmann::json renamed = game(1, 3, "1", 0, "Renamed");
  renamed["market_url"] = "https://store.test/moved";
  app->newGamesListFromServer(list({game(1, 2, "6"), game(1, 4), renamed}));
  // The view and the file differ on purpose: the rows on show keep their order, with 1_4 added at
  // the end and 1_1 still there, while the file takes the service's order for the next start.
  EXPECT_THAT(app->viewList(), ElementsAre("1_1", "1_2", "1_3", "1_4")) << "shown rows keep their place";
  EXPECT_EQ(listFile(), utfRecord("1_2,1_4,1_3"));
  EXPECT_EQ(record("1_2").icon_last_update, "6");
  // The stamp and the badge of 1_3 are unchanged, so its record counts as current and the other
  // fields are not compared.
  EXPECT_EQ(record("1_3").title, "Game 3") << "a new title alone is not taken";
  EXPECT_EQ(record("1_3").market_url, "https://store.test/app/3");
  settle();
  // The two queued downloads start at 30 and 45 frames, so 50 are enough for both and too few for
  // a further try.
  frames(50);
  EXPECT_EQ(http->count(iconUrl(2)), 1) << "the newer stamp downloads the icon again";
  EXPECT_EQ(http->count(iconUrl(4)), 1) << "a new game without an icon on disk downloads it";
  EXPECT_EQ(http->count(iconUrl(3)), 0);
  EXPECT_EQ(http->count(iconUrl(1)), 0);

  answerIcons();  // a game's record is cached once its icon is
  restart();
  EXPECT_THAT(app->viewList(), ElementsAre("1_2", "1_4", "1_3")) << "the removed game is gone after a restart";
}

TEST_F(MoreGamesAppTest, ReorderingKnownGamesRewritesNothingAndChangesNothingOnScreen) {
  makeApp();
  app->newGamesListFromServer(list({game(1, 1), game(1, 2), game(1, 3)}));
  loadIcons();
  // With the file deleted, any rewriting would bring it back, which makes an unneeded write
  // visible even if its content were the same.
  fs::remove(cacheDir() / (std::string("list_") + kKey + ".jsn"));
  app->newGamesListFromServer(list({game(1, 3), game(1, 1), game(1, 2)}));
  EXPECT_FALSE(fs::exists(cacheDir() / (std::string("list_") + kKey + ".jsn")));
  EXPECT_THAT(app->viewList(), ElementsAre("1_1", "1_2", "1_3"));
}

TEST_F(MoreGamesAppTest, IconVersionsAndBadgesDecideWhatIsDownloadedAgain) {
  makeApp();
  // The last two arguments are the icon's stamp and the badge; 1_4 stays the same in both lists
  // and is the control.
  app->newGamesListFromServer(list({game(1, 1, "104"), game(1, 2, "100"), game(1, 3, "7", 0), game(1, 4, "7")}));
  loadIcons();
  http->requests.clear();
  // 105 > 104 and 99 > 100 digit by digit; 100 after 99 would not be, an equal stamp is not.
  app->newGamesListFromServer(list({game(1, 1, "105"), game(1, 2, "99"), game(1, 3, "7", 1), game(1, 4, "7")}));
  settle();
  frames(60);
  EXPECT_GE(http->count(iconUrl(1)), 1);
  EXPECT_GE(http->count(iconUrl(2)), 1);
  EXPECT_GE(http->count(iconUrl(3)), 1) << "a changed badge downloads the icon again";
  EXPECT_EQ(http->count(iconUrl(4)), 0);
  // The first icons were 64 pixels wide and these are 32, so the width tells the new picture from
  // the old.
  answerIcons(32);
  EXPECT_EQ(record("1_3").icon_bmp->width(), 32);
  EXPECT_EQ(record("1_3").featured, 1);
  EXPECT_EQ(info("1_3")["featured"], 1) << "the downloaded record is written";
}

TEST_F(MoreGamesAppTest, DownloadsAreStaggeredAndRetriedWithGrowingDelays) {
  makeApp();
  app->newGamesListFromServer(list({game(1, 1), game(1, 2)}));
  settle();  // no icons on disk: both queued, at 30 and 45 frames
  ASSERT_EQ(app->downloadQueue().size(), 2u);
  std::vector<int> first, second;
  for (int f = 1; f <= 260; ++f) {
    // The counts are taken before the frame runs, so a rise afterwards pins an attempt to exactly
    // that frame.
    size_t before1 = http->count(iconUrl(1)), before2 = http->count(iconUrl(2));
    frames(1);
    if (http->count(iconUrl(1)) > static_cast<int>(before1)) {
      first.push_back(f);
      http->answer(iconUrl(1), 0, "");  // the transfer fails
    }
    if (http->count(iconUrl(2)) > static_cast<int>(before2)) {
      second.push_back(f);
      // Status 200 alone is not enough: the body has to decode as a picture, and one that does not
      // counts as a failed attempt.
      http->answer(iconUrl(2), 200, "<html>not found</html>");  // not a picture
      settle();
    }
  }
  // The waits grow by 30 frames each time: 30, 60 and 90 after the failures at 30, 60 and 120. The
  // next would be 120 frames on, at 330, beyond the loop.
  EXPECT_THAT(first, ElementsAre(30, 60, 120, 210));
  // The same growth, 15 frames later throughout, because the second game was queued behind the
  // first.
  EXPECT_THAT(second, ElementsAre(45, 75, 135, 225));
  EXPECT_FALSE(record("1_2").icon_loaded) << "a body that is not a picture is not an icon";
  EXPECT_FALSE(fs::exists(gameDir("1_2") / "ico.ibm"));
  EXPECT_EQ(app->downloadQueue().size(), 2u);

  // An attempt still in flight (a slow service, a long decode) is never cut short by the next:
  // the delay runs from its end, so a record is not fetched again and again meanwhile.
  size_t open = http->requests.size();
  // Long enough for the attempts due at frames 330 and 345 to start, and for more to follow if an
  // unanswered request did not hold its record back.
  frames(400);
  EXPECT_EQ(http->requests.size(), open + 2) << "one attempt each, left in flight";
  EXPECT_TRUE(http->cancelled.empty());
  answerIcons();
  EXPECT_TRUE(app->downloadQueue().empty());
  EXPECT_TRUE(record("1_1").icon_loaded);
  EXPECT_EQ(app->loadsInFlight(), 0u);
}

TEST_F(MoreGamesAppTest, EachFailedIconDownloadIsTracedAndTriedAgain) {
  rt::TraceCapture trace;
  makeApp();
  app->newGamesListFromServer(list({game(1, 1)}));
  settle();
  // The four ways a download can fail, each with the reason the trace must give. They are answered
  // in turn for the same game, so each one also shows that the failure before it did not end the
  // retries.
  const struct {
    int status;
    std::string body;
    std::string traced;
  } failures[] = {
      {0, "", "connection refused"},
      {404, "<html>gone</html>", "HTTP status 404"},
      {200, "", "an empty answer"},
      {200, std::string(crosspromo::MoreGamesCache::kMaxIconBytes + 1, 'x'), "response larger than 1048576 bytes"},
  };
  for (const auto& f : failures) {
    const int before = http->count(iconUrl(1));
    // Advances until the next attempt appears. The cap of 400 frames is above the waits that four
    // failures reach, and it turns a lost retry into a failed test.
    for (int frame = 0; frame < 400 && http->count(iconUrl(1)) == before; ++frame) frames(1);
    ASSERT_GT(http->count(iconUrl(1)), before) << "no new attempt after " << f.traced;
    ASSERT_TRUE(http->answer(iconUrl(1), f.status, f.body));
    settle();
    EXPECT_TRUE(trace.contains("[lumivex] icon of 1_1 not downloaded: " + f.traced + "; tried again later"))
        << f.traced;
  }
  EXPECT_FALSE(record("1_1").icon_loaded);
  EXPECT_EQ(app->downloadQueue().size(), 1u);
}

TEST_F(MoreGamesAppTest, PlainHttpIconsAreFetchedOverHttpsExceptOnTheLoopback) {
  EXPECT_EQ(crosspromo::iconFetchAddress("http://cdn.example/a.png"), "https://cdn.example/a.png");
  EXPECT_EQ(crosspromo::iconFetchAddress("https://cdn.example/a.png"), "https://cdn.example/a.png");
  EXPECT_EQ(crosspromo::iconFetchAddress("http://127.0.0.1:8080/a.png"), "http://127.0.0.1:8080/a.png");
  EXPECT_EQ(crosspromo::iconFetchAddress("http://localhost/a.png"), "http://localhost/a.png");
  // The whole host name has to match: this one merely begins with `localhost`, so it is moved to
  // https like any other.
  EXPECT_EQ(crosspromo::iconFetchAddress("http://localhost.evil.example/a.png"), "https://localhost.evil.example/a.png");
  // Other schemes give an empty address, so nothing is fetched for them.
  EXPECT_EQ(crosspromo::iconFetchAddress("file:///etc/passwd"), "");
  EXPECT_EQ(crosspromo::iconFetchAddress("javascript:alert(1)"), "");
}

// The cache folder is shared with other apps: a table of what they might leave there.
TEST_F(MoreGamesAppTest, HostileAndCorruptCacheEntriesAreSkippedAndTheGameStarts) {
  auto infoBytes = [](nlohmann::json j) { return utfRecord(j.dump()); };
  // A record as another app would write it. The flag says whether an icon file is supposed to lie
  // beside it, which the cases below then contradict.
  auto cached = [&](int id, bool loaded) {
    nlohmann::json j = game(1, id);
    j["icon_loaded"] = loaded;
    j["icon_bmp"] = nullptr;
    return j;
  };
  auto dir = [&](const std::string& key) { return gameDir(key); };
  writeFile(dir("1_1") / "info.jsn", infoBytes(cached(1, false)));
  // The JSON stops in the middle of a field although its length prefix is right, so the failure
  // lies in the parsing.
  writeFile(dir("1_2") / "info.jsn", utfRecord("{\"campaign_id\": 1, \"id_game\": "));
  nlohmann::json wrongTypes = cached(3, true);
  // A list where text is expected: the JSON is sound, but the record is refused for its type.
  wrongTypes["title"] = nlohmann::json::array({"x"});
  writeFile(dir("1_3") / "info.jsn", infoBytes(wrongTypes));
  writeFile(dir("1_4") / "info.jsn", infoBytes(cached(9, true)));  // describes 1_9
  // The text of 60000 blanks and the record still fits a two-byte length, but with the 8000 bytes
  // behind it the file is larger than 65535.
  writeFile(dir("1_5") / "info.jsn", utfRecord(std::string(60000, ' ') + cached(5, true).dump()) + std::string(8000, ' '));
  fs::create_directories(dir_.path / "elsewhere" / "6");
  writeFile(dir_.path / "elsewhere" / "6" / "info.jsn", infoBytes(cached(6, true)));
  fs::create_directories(cacheDir() / "2");
  fs::create_directory_symlink(dir_.path / "elsewhere", cacheDir() / "2" / "6");
  writeFile(dir("1_7") / "info.jsn", infoBytes(cached(7, true)));
  // One byte over the megabyte allowed for an icon. The game itself stays in the list; only its
  // picture is dropped.
  writeFile(dir("1_7") / "ico.ibm", std::string(1024 * 1024 + 1, 'P'));
  writeFile(dir("1_8") / "info.jsn", infoBytes(cached(8, true)));
  writeFile(dir("1_8") / "ico.ibm", "GIF89a garbage");
  writeFile(dir("1_10") / "info.jsn", infoBytes(cached(10, true)));
  writeFile(dir_.path / "secret.png", FakeImageCodec::picture(8, 8));
  // The icon is a link to a valid picture outside the cache. Neither reading it as an icon nor
  // writing the download through it is accepted.
  fs::create_symlink(dir_.path / "secret.png", dir("1_10") / "ico.ibm");
  writeFile(dir("1_11") / "info.jsn", infoBytes(cached(11, true)));
  writeFile(dir("1_11") / "ico.ibm", FakeImageCodec::picture(16, 16));
  writeFile(dir("1_12") / "info.jsn", infoBytes(cached(12, true)));  // no icon file at all
  // The list mixes good keys with path climbs, a word without a number, a game that has no folder,
  // a doubled 1_11 and an empty last entry.
  writeFile(cacheDir() / (std::string("list_") + kKey + ".jsn"),
            utfRecord("1_1,../../x_1,abc,1_2,1_3,1_4,1_5,2_6,1_7,1_8,1_10,1_11,1_11,1_12,1_99,1_2/../1_1,"));

  makeApp();
  // What remains are the games with a sound record, in the file's order, the doubled one once. A
  // bad icon does not cost a game its row.
  EXPECT_THAT(app->viewList(), ElementsAre("1_1", "1_7", "1_8", "1_10", "1_11", "1_12"));
  EXPECT_THAT(enabled, ElementsAre(true));
  settle();
  frames(1);  // a few disk reads at a time: the rest start as the first end
  settle();
  EXPECT_TRUE(record("1_11").icon_bmp) << "a sound cached icon is used";
  EXPECT_EQ(record("1_11").icon_bmp->width(), 16);
  for (const char* key : {"1_1", "1_7", "1_8", "1_10", "1_12"}) {
    EXPECT_FALSE(record(key).icon_loaded) << key << " is downloaded instead";
    EXPECT_FALSE(record(key).icon_bmp) << key;
  }
  // The five games without a usable icon; 1_11 has its picture and is not queued.
  EXPECT_EQ(app->downloadQueue().size(), 5u);
  EXPECT_EQ(readFile(dir_.path / "secret.png"), FakeImageCodec::picture(8, 8));
  frames(120);
  answerIcons();
  EXPECT_TRUE(record("1_10").icon_bmp) << "shown, though not cached beside the link";
  EXPECT_EQ(readFile(dir_.path / "secret.png"), FakeImageCodec::picture(8, 8)) << "the link was not written through";
}

TEST_F(MoreGamesAppTest, BrokenListFilesStartAnEmptyPanel) {
  const std::string file = std::string("list_") + kKey + ".jsn";
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The length in the second case promises 32 bytes and only 7 follow. Its prefix is built with an
  // explicit size because the first byte is zero and would otherwise end the text.
  const Case cases[] = {
      {"empty", ""},
      {"cut short", std::string("\x00\x20", 2) + "1_1,1_2"},
      {"too large", utfRecord("1_1") + std::string(70 * 1024, ',')},
      {"only bad keys", utfRecord("a_b,../..,/etc/passwd")},
  };
  // A sound record for 1_1 lies ready, so a broken list that was half accepted would show a row
  // and fail the test.
  writeFile(gameDir("1_1") / "info.jsn", utfRecord(game(1, 1).dump()));
  for (const auto& c : cases) {
    writeFile(cacheDir() / file, c.bytes);
    restart();
    EXPECT_TRUE(app->viewList().empty()) << c.what;
    // The flag may be left alone or switched off, but it must not end switched on for an empty
    // panel.
    EXPECT_TRUE(enabled.empty() || !enabled.back()) << c.what;
    enabled.clear();
  }
  fs::remove(cacheDir() / file);
  fs::create_directory(cacheDir() / file);
  restart();
  EXPECT_TRUE(app->viewList().empty()) << "a folder in the list file's place";
}

TEST_F(MoreGamesAppTest, UnwritableSharedDocumentsUseTheApplicationStorage) {
  fs::remove_all(documents());
  // A plain file in the folder's place makes every attempt to create the cache below it fail.
  writeFile(documents(), "a file where the folder should be");
  restart();
  EXPECT_FALSE(app->externalWrite());
  app->newGamesListFromServer(list({game(4, 1)}));
  loadIcons();
  EXPECT_TRUE(fs::exists(application() / "lumivexmoreApps" / (std::string("list_") + kKey + ".jsn")));
  EXPECT_TRUE(fs::exists(application() / "lumivexmoreApps" / "4" / "1" / "ico.ibm"));
  // The restart has to choose the same fallback again, or it would look in a place where nothing
  // was written.
  restart();
  EXPECT_THAT(app->viewList(), ElementsAre("4_1"));
}

TEST_F(MoreGamesAppTest, ClosingAShownPanelAnnouncesTheDismissOnce) {
  makeApp();
  app->newGamesListFromServer(list({game(1, 1)}));
  EXPECT_FALSE(app->hide()) << "never shown";
  EXPECT_EQ(dismissed, 0);
  showPanel();
  EXPECT_TRUE(app->view().skin().parent() == &runtime->stage());
  // hide() tells whether there was a shown panel to close, and the dismiss is announced only in
  // that case.
  EXPECT_TRUE(app->hide());
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(app->hide()) << "a second close finds it closed";
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(app->view().skin().parent(), nullptr);

  showPanel();
  rt::Clip& close = app->view().skin().findClip("mcHead.btnClose");
  rt::Point p = close.localToGlobal({0, 0});
  // The close button takes the same path as hide(), so the count goes from 1 to 2 and no further.
  runtime->stage().pointerDown(p);
  runtime->stage().pointerUp(p);
  EXPECT_EQ(dismissed, 2);
  EXPECT_FALSE(app->showing());
}

// A list of a thousand games whose every icon is a 4096 px picture: only the rows in view and
// those near them are fetched and held, a few loads at a time, each picture at the size a row
// shows it (twice the placeholder); scrolled on, the pictures left behind are let go, and they
// are read from the cache again when their rows come back.
TEST_F(MoreGamesAppTest, AThousandGamesOfHugeIconsStayWithinThePictureBudget) {
  makeApp();
  std::vector<nlohmann::json> games;
  for (int i = 1; i <= 1000; ++i) games.push_back(game(1, i));
  app->newGamesListFromServer(list(games));
  showPanel();
  // The rows on screen plus the rows loaded ahead: the number of pictures a panel at rest may
  // hold.
  const size_t window = crosspromo::View::rowCount() + crosspromo::MoreGamesApp::kRowsAhead;
  size_t peakHeld = 0, peakLoads = 0;
  std::set<std::string> fetched;
  // Each frame the loads are counted before the answers go out and the pictures after they have
  // been decoded, so both peaks are taken at their highest.
  auto run = [&](int n) {
    for (int f = 0; f < n; ++f) {
      frames(1);
      peakLoads = std::max(peakLoads, app->loadsInFlight());
      for (auto& r : http->requests)
        if (r.done) {
          fetched.insert(r.url);
          auto done = std::move(r.done);
          r.done = nullptr;
          done(rt::HttpResponse{200, FakeImageCodec::picture(4096, 4096), ""});
        }
      settle();
      peakHeld = std::max(peakHeld, app->picturesHeld());
    }
  };
  run(900);
  EXPECT_EQ(fetched.size(), window) << "the rows in view and the next screen's worth";
  EXPECT_LE(peakLoads, crosspromo::MoreGamesApp::kMaxLoadsInFlight);
  EXPECT_LE(peakHeld, window);
  const int fit = app->iconFit();
  EXPECT_LE(fit, 2 * crosspromo::View::BTN_H);
  // The source is 4096 pixels wide but the held picture has the row's size: it is the decoder that
  // is told to shrink it.
  EXPECT_EQ(record("1_1").icon_bmp->width(), fit);
  for (int f : images->fits) EXPECT_EQ(f, fit);

  // A long drag down the list: the first rows' pictures go, the new rows' come.
  for (int i = 0; i < 20; ++i) {
    runtime->stage().pointerDown({640, 800});
    frames(1);
    runtime->stage().pointerMove({640, 100});
    frames(1);
    runtime->stage().pointerUp({640, 100});
    run(30);
  }
  run(900);
  const int top = app->view().glbTop();
  // The drags must have gone well beyond the first window, or the first rows' pictures could
  // rightly still be held.
  ASSERT_GT(top, 3 * static_cast<int>(window));
  EXPECT_FALSE(record("1_1").icon_bmp) << "far above the view, let go";
  // Ids start at 1 and rows at 0, so the row at `top` belongs to game top + 1.
  EXPECT_TRUE(record("1_" + std::to_string(top + 1)).icon_bmp);
  // While scrolling, up to kRowsAhead pictures more than at rest may be held for a moment, since
  // new ones arrive before old ones are let go.
  EXPECT_LE(peakHeld, window + crosspromo::MoreGamesApp::kRowsAhead);
  EXPECT_LE(peakLoads, crosspromo::MoreGamesApp::kMaxLoadsInFlight);
  EXPECT_LT(fetched.size(), 250u) << "what was passed quickly is not fetched";
  // Both the decode count and the request list are marked here, so that the way back can be told
  // from what happened before it.
  const int before = images->fileDecodes;
  http->requests.clear();
  // Back to the top: the first rows' icons come from the cache, not the network.
  for (int i = 0; i < 40; ++i) {
    runtime->stage().pointerDown({640, 100});
    frames(1);
    runtime->stage().pointerMove({640, 800});
    frames(1);
    runtime->stage().pointerUp({640, 800});
    run(10);
  }
  run(300);
  EXPECT_EQ(app->view().glbTop(), 0);
  EXPECT_TRUE(record("1_1").icon_bmp);
  EXPECT_GT(images->fileDecodes, before);
  for (auto& r : http->requests) EXPECT_NE(r.url, iconUrl(1)) << "read back from the cache";
}

// Another app swaps a game's cache folder for a link to elsewhere every 200 µs while the panel
// writes the game's record, its icon (as the picture worker does) and the list: nothing lands
// outside the documents folder, not even a temporary file.
TEST_F(MoreGamesAppTest, ACacheFolderSwappedForALinkWhileWritingNeverLeadsOut) {
  const fs::path outside = dir_.path / "outside";
  crosspromo::MoreGamesCache cache(runtime->files(), kKey);
  ASSERT_TRUE(cache.externalWrite());
  std::string why;
  // The record goes through the same check as one from the service; value() throws if it were
  // refused, which ends the test early.
  crosspromo::GameInfo info = crosspromo::checkedGameInfo(game(5, 7), false, why).value();
  // The first write creates the folder 5, so the swapper has something to exchange from its first
  // round.
  ASSERT_TRUE(cache.writeInfo(info));
  testsupport::FolderSwapper swapper(cacheDir() / "5", outside);
  int refused = 0;
  // At least 600 ms and 20 swaps (a loaded machine swaps slower), at most 5 s.
  const auto begin = std::chrono::steady_clock::now();
  auto going = [&] {
    const auto spent = std::chrono::steady_clock::now() - begin;
    return spent < std::chrono::seconds(5) && (spent < std::chrono::milliseconds(600) || swapper.swaps() < 20);
  };
  while (going()) {
    // A refused write is an expected outcome here and is counted, not failed: while the link is in
    // place there is nowhere to write.
    refused += !cache.writeInfo(info);
    std::string error;
    refused += !rt::writeBeneath(*cache.iconFile("5_7"), FakeImageCodec::picture(8, 8), error);
    // These two results are not looked at. The calls are made so that the list and the reading
    // also run during the swaps.
    cache.writeList({"5_7"});
    cache.readInfo("5_7");
  }
  // The swapping must end before the folders are searched, or the tree could change under the
  // iterators.
  swapper.stop();
  EXPECT_GE(swapper.swaps(), 20);
  EXPECT_GT(refused, 0) << "the swaps were met";
  // The path after the check is evaluated only on failure, when the folder has at least one entry
  // to name.
  EXPECT_TRUE(fs::is_empty(outside)) << fs::directory_iterator(outside)->path();
  for (const auto& entry : fs::recursive_directory_iterator(documents()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace paneltest
