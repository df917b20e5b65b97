/*
 * Walks the game from screen to screen on a simulated clock and checks what each one shows, plays
 * and schedules: start page, selection page, levels, loader page and end page. Time passes only
 * through the advance calls, so a pair such as 499 ms and then 1 ms pins a delayed step to its
 * exact moment. Progress lives in root->selectNo, which levelButtonLooks turns into button frames.
 * Where ads are switched on, the flow stops until the fake ad manager reports an outcome. Sound
 * counts run on through a test, so several checks compare with a count taken earlier.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "ShellFixture.h"
#include "game/screens/SelectionPage.h"
#include "runtime/Shape.h"
#include "runtime/VectorArt.h"

namespace shelltest {
namespace {

using ScreenFlowTest = ShellTest;
using game::selectionpage::LevelButtonLook;

// Follows the start page from entry: buttons hidden at first, shown at 500 ms, and at rest by 1500
// ms.
TEST_F(ScreenFlowTest, StartPageFliesItsButtonsInHalfASecondAfterEntry) {
  startGame();
  // The start page is entered at the 5000 ms mark, so the times below count from its entry.
  advanceMs(5000);
  rt::Clip& playscreen = root->findClip("playscreen");
  // Read before the fly-in starts, while the hidden button still stands where the art put it; the
  // flight has to end on exactly these values.
  const double placedX = playscreen.find("playBut").x();
  const double placedY = playscreen.find("playBut").y();
  for (const char* hidden : {"playscreen.playBut", "playscreen.title1", "playscreen.modelMc3", "moregamesbtn", "setmenu01"})
    EXPECT_FALSE(root->find(hidden).visible()) << hidden;
  EXPECT_TRUE(root->find("textmc11").visible());
  EXPECT_FALSE(root->find("menubar").visible());
  EXPECT_TRUE(root->findClip("starMc").isPlaying());
  EXPECT_GE(root->findClip("starMc").currentFrame(), 2);
  EXPECT_EQ(root->findClip("maskanim").currentFrame() > 1, true);

  advanceMs(499);
  EXPECT_FALSE(root->find("playscreen.playBut").visible());
  advanceMs(1);
  EXPECT_TRUE(root->find("playscreen.playBut").visible());
  EXPECT_EQ(lastPlay("panel")->soundClass, "panel");
  // From below the stage, settling where the art placed it.
  EXPECT_GT(playscreen.find("playBut").y(), placedY);
  advanceMs(1000);
  EXPECT_EQ(playscreen.find("playBut").x(), placedX);
  EXPECT_EQ(playscreen.find("playBut").y(), placedY);
  EXPECT_TRUE(root->find("setmenu01").visible());
}

// Timeline from the click: button sound at 0 ms, panel sound and title text gone at 300, sliding
// at 800, still on the start page at 1799, selection page at 1800.
TEST_F(ScreenFlowTest, PlayWithoutAdsLeadsToTheSelectionPageAfter1800ms) {
  startGame();
  toStartPage();
  ASSERT_EQ(playCount("panel"), 1);  // the fly-in's
  click("playscreen.playBut");
  EXPECT_EQ(playCount("btn"), 1);  // the click at once
  EXPECT_TRUE(ads->calls.empty());

  advanceMs(299);
  EXPECT_EQ(playCount("panel"), 1);
  EXPECT_TRUE(root->find("textmc11").visible());
  advanceMs(1);
  EXPECT_EQ(playCount("panel"), 2);
  EXPECT_FALSE(root->find("textmc11").visible());
  advanceMs(500);
  EXPECT_GT(root->find("playscreen").y(), 0);  // sliding away

  advanceMs(999);
  EXPECT_EQ(root->currentLabel(), "startpage");
  advanceMs(1);
  EXPECT_EQ(root->currentLabel(), "selectionpage");
}

// The second press falls within the 300 ms before the slide starts, so a handler still armed would
// give a second click sound and a second slide.
TEST_F(ScreenFlowTest, PlayWorksOncePerVisitOfTheStartPage) {
  startGame();
  toStartPage();
  click("playscreen.playBut");
  click("playscreen.playBut");
  advanceMs(300);
  EXPECT_EQ(playCount("btn"), 1);
  EXPECT_EQ(playCount("panel"), 2);  // the fly-in's and one slide's
}

TEST_F(ScreenFlowTest, PlayWithAdsWaitsForTheInterstitialThenUnmutes) {
  // Called before startGame, as in the other tests with ads, so that the game starts with ads
  // already supported.
  withAds();
  startGame();
  toStartPage();
  click("playscreen.playBut");
  // The press only requests the ad: the game is muted, and the button sound and the slide wait for
  // the outcome.
  EXPECT_EQ(ads->calls, std::vector<std::string>{"show(LoadingMc)"});
  EXPECT_TRUE(root->preloaderActive);
  EXPECT_EQ(sound().globalVolume(), 0);
  EXPECT_EQ(playCount("btn"), 0);

  advanceMs(5000);  // the ad is up as long as it likes
  EXPECT_EQ(root->currentLabel(), "startpage");

  // A failed load counts as an outcome just like a dismissal, so a player without an ad to see is
  // not stuck.
  ads->finish(game::services::AdManager::FAILED_LOAD);
  EXPECT_FALSE(root->preloaderActive);
  EXPECT_EQ(sound().globalVolume(), 1);
  EXPECT_EQ(playCount("btn"), 1);
  // Having heard one outcome, the game must drop its listener for the other; otherwise the late
  // event would start the slide a second time.
  EXPECT_FALSE(ads->hasEventListener(game::services::AdManager::SCREEN_DISMISSED));
  // A late second outcome of the same request changes nothing.
  ads->finish(game::services::AdManager::SCREEN_DISMISSED);
  EXPECT_EQ(playCount("btn"), 1);

  // The 1800 ms run from the ad's end; the 5000 ms spent waiting for it do not count.
  advanceMs(1800);
  EXPECT_EQ(root->currentLabel(), "selectionpage");
}

// Frame 1 is a locked button, 2 the open level still to be played, 3 a finished one, and a button
// is open when its frame is not 1. Flags 1,1,0,0 give 3,3,2,1: two finished, the third open, the
// fourth locked.
TEST(SelectionPageFlags, OpenTheButtonsOfTheFinishedLevelsAndTheNextOne) {
  struct Row {
    std::array<int, 4> selectNo;
    std::array<int, 4> frames;
  };
  const Row rows[] = {
      {{0, 0, 0, 0}, {2, 1, 1, 1}},
      {{1, 0, 0, 0}, {3, 2, 1, 1}},
      {{1, 1, 0, 0}, {3, 3, 2, 1}},
      {{1, 1, 1, 0}, {3, 3, 3, 2}},
      {{1, 1, 1, 1}, {3, 3, 3, 3}},
  };
  for (const auto& row : rows) {
    auto looks = game::selectionpage::levelButtonLooks(row.selectNo);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(looks[i], (LevelButtonLook{row.frames[i], row.frames[i] != 1}))
          << "selectNo " << row.selectNo[0] << row.selectNo[1] << row.selectNo[2] << row.selectNo[3] << ", level "
          << i + 1;
  }
}

// The rule is the same for any number of levels: the finished ones and the one after them open.
TEST(SelectionPageFlags, OpenAsManyButtonsAsThereAreLevels) {
  struct Row {
    std::vector<int> selectNo;
    std::vector<int> frames;
  };
  // An empty list gives an empty result. In the last row the flag of level 2 alone is set, which
  // marks levels 1 and 2 as finished and opens level 3, so level 1 shows frame 3 although its own
  // flag is 0.
  const Row rows[] = {
      {{}, {}},
      {{0}, {2}},
      {{1}, {3}},
      {{0, 0, 0, 0, 0}, {2, 1, 1, 1, 1}},
      {{1, 1, 1, 0, 0}, {3, 3, 3, 2, 1}},
      {{1, 1, 1, 1, 0}, {3, 3, 3, 3, 2}},
      {{1, 1, 1, 1, 1}, {3, 3, 3, 3, 3}},
      // Flags out of a run (no play-through sets them so): every row that holds is applied.
      {{0, 1, 0, 0, 0}, {3, 3, 2, 1, 1}},
  };
  for (const auto& row : rows) {
    auto looks = game::selectionpage::levelButtonLooks(row.selectNo);
    // Stops here on a size mismatch, since the loop below indexes both lists by the size of one.
    ASSERT_EQ(looks.size(), row.frames.size());
    for (size_t i = 0; i < looks.size(); ++i)
      EXPECT_EQ(looks[i], (LevelButtonLook{row.frames[i], row.frames[i] != 1}))
          << "row " << &row - rows << ", level " << i + 1;
  }
}

TEST_F(ScreenFlowTest, SelectionPageShowsTheFlagTableOnItsButtons) {
  const std::array<std::array<int, 4>, 5> flags{{{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}}};
  startGame();
  toSelectionPage();
  for (const auto& f : flags) {
    // Leaves the selection page first, so that going back is a fresh entry that reads the new
    // flags.
    root->gotoAndStop("level1");
    // selectNo counts levels from 1 while the array counts from 0.
    for (int n = 1; n <= 4; ++n) root->selectNo(n) = f[n - 1];
    root->gotoAndStop("selectionpage");
    auto expected = game::selectionpage::levelButtonLooks(f);
    // Shown as they are from the first frame (no locked look in between), taking no press
    // until the 10 ms step opens them.
    for (int n = 1; n <= 4; ++n) {
      rt::Clip& button = root->findClip("level" + std::to_string(n) + "Mc");
      EXPECT_EQ(button.currentFrame(), expected[n - 1].frame) << "level " << n;
      EXPECT_FALSE(button.mouseEnabled());
      EXPECT_TRUE(button.buttonMode());
    }
    // After the 10 ms step the frames are unchanged; only the open buttons now take the mouse.
    advanceMs(10);
    for (int n = 1; n <= 4; ++n) {
      rt::Clip& button = root->findClip("level" + std::to_string(n) + "Mc");
      EXPECT_EQ(button.currentFrame(), expected[n - 1].frame) << "level " << n;
      EXPECT_EQ(button.mouseEnabled(), expected[n - 1].open) << "level " << n;
    }
  }
}

// A level that opened since the last visit: once the wipe has cleared its lock pops with a
// sound, and its button bounces now and then, on every visit, until it is played; a level that
// was open already is not celebrated again.
TEST_F(ScreenFlowTest, ANewlyOpenedLevelIsCelebratedAndBouncesUntilPlayed) {
  startGame();
  toSelectionPage();
  // Long enough for a pop to have sounded if level 1 were treated as newly opened.
  advanceMs(3000);
  EXPECT_EQ(playCount("pop"), 0) << "level 1 was open from the start";
  root->gotoAndStop("level1");
  root->selectNo(1) = 1;
  root->gotoAndStop("selectionpage");
  // The pop falls more than 700 ms and at most 800 ms after entry; any earlier and the wipe would
  // still cover the lock.
  advanceMs(700);
  EXPECT_EQ(playCount("pop"), 0);
  advanceMs(100);
  EXPECT_EQ(playCount("pop"), 1);
  // Gives the largest horizontal scale seen in 1500 ms, sampled every 20 ms. It starts from 1, so
  // a result of exactly 1 means the button never grew.
  auto bounces = [&] {
    double most = 1;
    for (int ms = 0; ms < 1500; ms += 20) {
      advanceMs(20);
      most = std::max(most, root->findClip("level2Mc").scaleX());
    }
    return most;
  };
  EXPECT_GT(bounces(), 1.05);
  EXPECT_EQ(root->findClip("level2Mc").scaleY(), root->findClip("level2Mc").scaleX());
  // Back from level 1 without playing level 2: no second pop, the bounce goes on.
  root->gotoAndStop("level1");
  root->gotoAndStop("selectionpage");
  EXPECT_GT(bounces(), 1.05);
  // Still one pop after the second visit: the celebration happens once, while the bounce depends
  // on whether the level was played.
  EXPECT_EQ(playCount("pop"), 1);
  // Played: still at rest afterwards.
  root->gotoAndStop("level2");
  root->gotoAndStop("selectionpage");
  EXPECT_EQ(bounces(), 1);
  EXPECT_EQ(root->findClip("level2Mc").scaleX(), 1);
}

// The newest open level (not newly opened) invites with a small bounce after a calm moment, and
// again now and then; a locked one never does. A dialog over the screen holds the invite back, a
// banner along an edge does not.
TEST_F(ScreenFlowTest, TheNewestOpenLevelInvitesNowAndThenUnlessADialogCoversTheScreen) {
  startGame();
  toSelectionPage();
  // Advances the clock itself by forMs and returns the button's largest scale in that time, so
  // successive calls look at successive stretches.
  auto most = [&](const char* button, int forMs) {
    double m = 1;
    for (int ms = 0; ms < forMs; ms += 20) {
      advanceMs(20);
      m = std::max(m, root->findClip(button).scaleX());
    }
    return m;
  };
  // The first 2300 ms of the visit must be still; the invite has to fall in the 3200 ms after
  // that.
  EXPECT_EQ(most("level1Mc", 2300), 1) << "a calm moment first";
  const double invite = most("level1Mc", 3200);
  EXPECT_GT(invite, 1.03);
  EXPECT_LT(invite, 1.08) << "smaller than an unlock bounce";
  EXPECT_GT(most("level1Mc", 3200), 1.03) << "and again";

  auto banner = std::make_shared<rt::Clip>();
  // A strip 100 high across the full width, against the dialog below, which fills 1080 by 568 in
  // the middle of the screen.
  banner->addChild(std::make_shared<rt::Shape>(rt::VectorArt::filledRect({0, 668, 1280, 100}, {0, 0, 0, 255})));
  runtime.stage().addChild(banner);
  EXPECT_GT(most("level1Mc", 3200), 1.03) << "a banner covers nothing";
  auto dialog = std::make_shared<rt::Clip>();
  dialog->addChild(std::make_shared<rt::Shape>(rt::VectorArt::filledRect({100, 100, 1080, 568}, {0, 0, 0, 128})));
  runtime.stage().addChild(dialog);
  advanceMs(600);  // a bounce under way ends
  // Twice the 3200 ms in which an invite was seen each time before, so its absence is not a matter
  // of timing.
  EXPECT_EQ(most("level1Mc", 6400), 1);
  // The dialog stays on the stage and is only hidden, so an invisible child must not hold the
  // invite back.
  dialog->setVisible(false);
  EXPECT_GT(most("level1Mc", 3200), 1.03);

  // Finished: the next level is the newest open one, and the last finished never invites.
  root->selectNo(1) = 1;
  // Marks the opening of level 2 as already celebrated; otherwise its larger unlock bounce would
  // run and break the upper limit of 1.08.
  root->unlockCelebrated = 2;
  root->gotoAndStop("level1");
  root->gotoAndStop("selectionpage");
  // Both buttons are watched in one loop because each call of the helper moves the clock on and
  // would see a different stretch.
  double first = 1, second = 1;
  for (int ms = 0; ms < 6000; ms += 20) {
    advanceMs(20);
    first = std::max(first, root->findClip("level1Mc").scaleX());
    second = std::max(second, root->findClip("level2Mc").scaleX());
  }
  EXPECT_EQ(first, 1);
  EXPECT_GT(second, 1.03);
  EXPECT_LT(second, 1.08);
  EXPECT_EQ(root->findClip("level3Mc").scaleX(), 1);
}

TEST_F(ScreenFlowTest, AnOpenLevelButtonLeadsToItsLevelAndALockedOneTakesNoPress) {
  startGame();
  toSelectionPage();
  click("level2Mc");
  EXPECT_EQ(root->currentLabel(), "selectionpage");
  // A locked button stays silent here in the sense that the click sound is not played; the count
  // still holds the play button's press alone.
  EXPECT_EQ(playCount("btn"), 1);  // only the play button's
  click("level1Mc");
  EXPECT_EQ(root->currentLabel(), "level1");
  EXPECT_EQ(playCount("btn"), 2);
  // The selection page's press listener sits on the stage and would outlive the page, so entering
  // a level has to remove it.
  EXPECT_FALSE(runtime.stage().hasEventListener(rt::MouseEvent::MOUSE_DOWN, "downfun10"));
  EXPECT_EQ(lastPlay("bg2")->playing, true);
}

// Ads are supported here, yet going home through the menu makes no ad call, unlike the play
// button.
TEST_F(ScreenFlowTest, MenuHomeFromTheStartPageReachesTheSelectionPageWithoutAnAd) {
  withAds();
  startGame();
  toStartPage();
  click("setmenu01");
  EXPECT_TRUE(root->find("menubar").visible());
  EXPECT_FALSE(root->find("setmenu01").visible());
  click("menubar.menubtn");
  EXPECT_EQ(root->currentLabel(), "selectionpage");
  EXPECT_FALSE(root->find("menubar").visible());
  EXPECT_TRUE(root->find("setmenu01").visible());
  EXPECT_EQ(root->findClip("maskanim").currentFrame(), 2);
  EXPECT_TRUE(ads->calls.empty());
}

TEST_F(ScreenFlowTest, ReplayFromTheEndPageLocksLevelsTwoToFourAgain) {
  startGame();
  toSelectionPage();
  // All four levels count as finished, so the replay has something to clear in each.
  for (int n = 1; n <= 4; ++n) root->selectNo(n) = 1;
  root->gotoAndStop("endpage");
  EXPECT_FALSE(root->find("replaybtn").visible());
  advanceMs(1300);
  ASSERT_TRUE(root->find("replaybtn").visible());

  click("replaybtn");
  EXPECT_EQ(root->currentLabel(), "startpage");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(root->selectNo(n), 0) << n;

  advanceMs(1500);
  click("playscreen.playBut");
  // 1800 ms for the slide plus the 10 ms step after which open buttons take the mouse.
  advanceMs(1810);
  ASSERT_EQ(root->currentLabel(), "selectionpage");
  EXPECT_EQ(root->findClip("level1Mc").currentFrame(), 2);
  for (const char* locked : {"level2Mc", "level3Mc", "level4Mc"}) {
    EXPECT_EQ(root->findClip(locked).currentFrame(), 1) << locked;
    EXPECT_FALSE(root->findClip(locked).mouseEnabled()) << locked;
  }
}

// Timeline of the end page: models visible at 300 ms, dream sound and a still small dream05 at
// 1100, full size at 1800.
TEST_F(ScreenFlowTest, EndPageFliesInItsModelsThenZoomsTheDream) {
  startGame();
  toSelectionPage();
  root->gotoAndStop("endpage");
  EXPECT_EQ(lastPlay("finalsnd")->playing, true);
  EXPECT_FALSE(root->find("dream05").visible());
  advanceMs(300);
  EXPECT_TRUE(root->find("final1.modelMc4").visible());
  EXPECT_EQ(playCount("dsound"), 0);
  advanceMs(800);
  EXPECT_EQ(playCount("dsound"), 1);
  EXPECT_TRUE(root->find("dream05").visible());
  EXPECT_LT(root->find("dream05").scaleX(), 1);
  advanceMs(700);
  EXPECT_EQ(root->find("dream05").scaleX(), 1);
}

// Steps scheduled by a screen must not fire once it is left, or the end page's sounds would play
// over the selection page.
TEST_F(ScreenFlowTest, ADelayedStepOfAScreenThatWasLeftDoesNothing) {
  startGame();
  toSelectionPage();
  root->gotoAndStop("endpage");
  advanceMs(100);
  click("setmenu01");
  click("menubar.menubtn");  // home within 300 ms of arriving
  ASSERT_EQ(root->currentLabel(), "selectionpage");
  const int panels = playCount("panel");
  // Well past the end page's steps at 300 and 1100 ms, so either of them would have shown itself
  // by now.
  advanceMs(2000);
  EXPECT_EQ(playCount("panel"), panels);
  EXPECT_EQ(playCount("dsound"), 0);
}

// Being on the right screen again is not enough for a delayed step to run: it belongs to the visit
// that scheduled it.
TEST_F(ScreenFlowTest, ADelayedStepDoesNothingInALaterVisitOfItsScreen) {
  startGame();
  toSelectionPage();
  root->gotoAndStop("endpage");  // schedules Fuunct_01 at +300
  advanceMs(200);
  root->gotoAndStop("selectionpage");
  root->gotoAndStop("endpage");  // schedules it again at +300 of this visit
  const int panels = playCount("panel");
  // This is 300 ms after the first visit began, when its step would come due, but only 100 ms into
  // the second.
  advanceMs(100);
  EXPECT_EQ(playCount("panel"), panels);
  EXPECT_FALSE(root->find("replaybtn").visible());
  // Now the second visit reaches its own 300 ms, and exactly one panel sound is added.
  advanceMs(200);
  EXPECT_EQ(playCount("panel"), panels + 1);
  EXPECT_TRUE(root->find("replaybtn").visible());
}

TEST_F(ScreenFlowTest, LoaderPageGoesOnToTheSelectionPageAtOnceWithoutAds) {
  startGame();
  toSelectionPage();
  root->gotoAndStop("level1");
  // The loader page passes on during this very call; no time is advanced before the label is
  // checked.
  root->gotoAndStop("loaderpage");
  EXPECT_EQ(root->currentLabel(), "selectionpage");
  EXPECT_TRUE(ads->calls.empty());
}

TEST_F(ScreenFlowTest, LoaderPageWithAdsWaitsForTheInterstitial) {
  withAds();
  startGame();
  toStartPage();
  click("playscreen.playBut");
  ads->finish(game::services::AdManager::SCREEN_DISMISSED);
  advanceMs(1810);
  // Drops the calls made by the play button's ad, so the list below holds only what the loader
  // page requests.
  ads->calls.clear();
  root->gotoAndStop("level3");
  root->gotoAndStop("loaderpage");
  EXPECT_EQ(root->currentLabel(), "loaderpage");
  EXPECT_FALSE(root->find("setmenu01").visible());
  EXPECT_EQ(ads->calls, std::vector<std::string>{"show3(LoadingMc3)"});
  EXPECT_TRUE(root->preloaderActive);
  EXPECT_EQ(sound().globalVolume(), 0);

  // The outcome moves the game on at once, without a further delay, and lifts the mute.
  ads->finish(game::services::AdManager::SCREEN_DISMISSED);
  EXPECT_EQ(root->currentLabel(), "selectionpage");
  EXPECT_FALSE(root->preloaderActive);
  EXPECT_EQ(sound().globalVolume(), 1);
}

// Runs the game twice on an Android runtime with a fake network. The network starts in both runs;
// whether the end page shows its interstitial depends on the ad manager's supported flag alone.
TEST_F(ScreenFlowTest, EndPageShowsTheNetworkInterstitialOnlyWhereAdsAreSupported) {
  class Network : public ads::ChartboostAbsent {
   public:
    bool isAndroid() const override { return true; }
    void startWith(const ads::ChartboostIds& ids) override { started = ids.appId; }
    // Reports an ad as ready only for the default location, so asking for another place would show
    // nothing.
    bool hasInterstitial(std::string_view where) const override { return where == DEFAULT_LOCATION; }
    void showInterstitial(std::string_view) override { ++shown; }
    // Plays the network's own part by announcing that it is initialized; it is called after
    // game::start, once the game holds the network.
    void ready() {
      ads::ChartboostEvent e{std::string(INITIALIZED)};
      dispatchEvent(e);
    }
    std::string started;
    int shown = 0;
  };
  for (bool supported : {false, true}) {
    SCOPED_TRACE(supported ? "ads supported" : "no ads");
    rt::RuntimeServices s;
    s.device.manufacturer = "Android Linux";
    rt::Runtime android(rt::RuntimeConfig{}, std::move(s));
    addShellArt(android.library());
    auto network = std::make_shared<Network>();
    auto adFake = std::make_shared<FakeAds>();
    adFake->supported = supported;
    game::StartOptions options;
    options.services = services;
    // The lambda hands out the same fake on each call, so the calls checked at the end are the
    // ones the game made.
    options.services.adManager = [adFake](rt::Runtime&, const game::services::AdSettings&) { return adFake; };
    options.services.interstitialNetworks = {app::chartboostRow([network](rt::Runtime&) { return network; })};
    auto shell = game::start(android, options);
    network->ready();
    // Checks the length of the app id passed at start, not its text.
    EXPECT_EQ(network->started.size(), 24u);
    ASSERT_EQ(shell->interstitialNetworks.size(), 1u);
    EXPECT_TRUE(shell->interstitialNetworks.front()->started());
    android.advance(rt::Millis(5000));
    shell->gotoAndStop("endpage");
    EXPECT_EQ(network->shown, supported ? 1 : 0);
    EXPECT_EQ(shell->chartBoostInterstitial, supported);
    // Without support the end page must not touch the ad manager at all, not even to switch the
    // banner off.
    EXPECT_EQ(adFake->calls, supported ? std::vector<std::string>{"banner(off)"} : std::vector<std::string>{});
  }
}

TEST_F(ScreenFlowTest, LevelFramesWorkWithTheMenuBarUntilTheLevelsExist) {
  startGame();
  toSelectionPage();
  click("level1Mc");
  ASSERT_EQ(root->currentLabel(), "level1");
  EXPECT_FALSE(root->isPlaying());
  click("setmenu01");
  click("menubar.menubtn");
  EXPECT_EQ(root->currentLabel(), "selectionpage");
}

// A locked level button takes no press, but shows that it is shut: a short wobble and a sound.
TEST_F(ScreenFlowTest, ALockedLevelButtonWobblesWithASoundAndOpensNothing) {
  startGame();
  toSelectionPage();
  rt::DisplayObject& locked = root->find("level3Mc");
  // Taken before the press, so the check sees only the sound this press adds.
  const int wrongs = playCount("wrong");
  click("level3Mc");
  EXPECT_EQ(playCount("wrong"), wrongs + 1);
  EXPECT_EQ(root->currentLabel(), "selectionpage");
  double swing = 0;
  // Steps one frame at a time to catch the peak angle on either side; 20 frames also give the
  // wobble time to come back to exactly 0.
  for (int i = 0; i < 20; ++i) {
    runtime.advanceFrames(1);
    swing = std::max(swing, std::abs(locked.rotation()));
  }
  EXPECT_GT(swing, 3);
  EXPECT_EQ(locked.rotation(), 0);
  // An open button does not wobble.
  EXPECT_EQ(root->find("level1Mc").rotation(), 0);
}

}  // namespace
}  // namespace shelltest
