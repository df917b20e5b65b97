/*
 * Drives the real dialog inside the shell through focus changes, keys, taps and exit, and checks
 * the panel shown, the global volume, the events sent and the calls to the ad banner. Apart from
 * the two preloader tests, each one goes to the start page first, since a loss of focus opens
 * nothing before that. Root and dialog share two flags: preloaderActive excuses a loss of focus
 * for as long as it is set, chartBoostInterstitial for one loss. Several tests clear the recorded
 * calls or events after the way in, so that they compare just the part under test.
 */
#include "LeaveFixture.h"

namespace leavetest {
namespace {

using game::leave::LeaveUi;

// While preloaderActive is set, the dialog stands back from both sources of muting, loss of focus
// and stray keys.
TEST_F(LeaveTest, DuringThePreloaderLosingFocusNeitherOpensTheResumePanelNorMutes) {
  startWithDialog();
  advanceMs(1000);
  ASSERT_TRUE(root->preloaderActive);
  runtime.app().deactivate();
  EXPECT_EQ(panel(), "");
  EXPECT_FALSE(ui->resumeOn());
  // A key that mutes elsewhere does not mute on the preloader either.
  runtime.app().keyDown(rt::Key::Other);
  EXPECT_EQ(volume(), 1);
  EXPECT_EQ(events, "");
}

// The preloader excuses focus changes but not the Back key, which opens the leave panel at this
// stage too.
TEST_F(LeaveTest, BackDuringThePreloaderOpensTheLeavePanelAndNoLetsThePreloaderGoOn) {
  startWithDialog();
  advanceMs(1000);
  runtime.app().keyDown(rt::Key::Back);
  EXPECT_EQ(panel(), "leave");
  EXPECT_FALSE(runtime.app().exitRequested());
  tapDialog("leave_ui.leaveui_no");
  EXPECT_EQ(panel(), "");
  // With the 1000 ms from before this makes up the preloader's 5 s, so the start page is reached
  // just in time if nothing was lost to the dialog.
  advanceMs(4000);
  EXPECT_EQ(root->currentLabel(), "startpage");
}

// Yes comes first in the reading order: left of no in a left-to-right language, right of it in
// a right-to-left one, and back when the player picks a left-to-right language again; a tap
// still answers what the button says.
TEST_F(LeaveTest, TheLeavePanelMirrorsItsButtonsInARightToLeftLanguage) {
  startWithDialog();
  toStartPage();
  // The places before the first opening serve as reference for all rounds.
  const double left = ui->find("leave_ui.leaveui_yes").x(), right = ui->find("leave_ui.leaveui_no").x();
  ASSERT_LT(left, right);
  // The repeated true is deliberate: code that merely swapped the buttons on each opening would
  // put them back in the third round. The later false checks the way back.
  for (const bool rtl : {false, true, true, false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    localization->rtl = rtl;
    runtime.app().keyDown(rt::Key::Back);
    ASSERT_EQ(panel(), "leave");
    EXPECT_EQ(ui->find("leave_ui.leaveui_yes").x(), rtl ? right : left);
    EXPECT_EQ(ui->find("leave_ui.leaveui_no").x(), rtl ? left : right);
    tapDialog("leave_ui.leaveui_no");
    EXPECT_EQ(panel(), "");
    EXPECT_FALSE(runtime.app().exitRequested());
  }
  // The last round left the language right to left, so this yes is tapped in its mirrored place.
  runtime.app().keyDown(rt::Key::Back);
  tapDialog("leave_ui.leaveui_yes");
  EXPECT_TRUE(runtime.app().exitRequested());
}

TEST_F(LeaveTest, LossOfFocusMutesAndATapAnywhereOnTheResumePanelUnmutes) {
  startWithDialog();
  toStartPage();
  runtime.app().deactivate();
  EXPECT_EQ(panel(), "resume");
  EXPECT_TRUE(ui->resumeOn());
  EXPECT_TRUE(topmost());
  EXPECT_EQ(volume(), 0);
  // The text, not the button: the whole panel takes the tap.
  tapDialog("resume_ui.resume_txt");
  EXPECT_EQ(panel(), "");
  EXPECT_FALSE(ui->onStage());
  EXPECT_FALSE(ui->resumeOn());
  EXPECT_EQ(volume(), 1);
  EXPECT_EQ(events, "LEAVEUI_RESUME_OPEN,LEAVEUI_RESUME_CLOSE");
}

// Pressing the menu button would show the menu bar, so a bar that stays hidden proves the tap
// never got through.
TEST_F(LeaveTest, TheVeilKeepsTapsFromTheGameBeneath) {
  startWithDialog();
  toStartPage();
  runtime.app().deactivate();
  ASSERT_FALSE(root->findClip("menubar").visible());
  // The menu button lies outside the card, under the veil.
  rt::Point menu = centreOf("setmenu01");
  // If the point lay on the card, the panel would take the tap and the test would say nothing
  // about the veil.
  ASSERT_FALSE(ui->resumeUi().containsPoint(ui->resumeUi().globalToLocal(menu)));
  runtime.stage().pointerDown(menu);
  runtime.stage().pointerUp(menu);
  EXPECT_FALSE(root->findClip("menubar").visible());
  EXPECT_EQ(panel(), "resume");
}

// The mute made by the resume panel passes on to the leave panel and ends with no. The events show
// a switch, not a closing: there is no RESUME_CLOSE between the two openings.
TEST_F(LeaveTest, BackOnTheResumePanelSwitchesToLeaveAndNoGivesTheSoundBack) {
  startWithDialog();
  toStartPage();
  runtime.app().deactivate();
  runtime.app().keyDown(rt::Key::Back);
  EXPECT_EQ(panel(), "leave");
  EXPECT_FALSE(ui->resumeOn());
  EXPECT_EQ(volume(), 0);
  tapDialog("leave_ui.leaveui_no");
  EXPECT_EQ(panel(), "");
  EXPECT_EQ(volume(), 1);
  EXPECT_EQ(events, "LEAVEUI_RESUME_OPEN,LEAVEUI_LEAVE_OPEN,LEAVEUI_LEAVE_CLOSE");
}

// What ends a mute, and what keeps it: a stray key mutes only until the player is back at the
// game; the resume panel and an ad wait keep theirs until their own end.
enum class Act { StrayKey, Back, No, PressGame, PressPanel, Deactivate, Activate, TapResume, AdWait };

struct MuteCase {
  const char* name;
  std::vector<Act> acts;
  double volume;
};

// All cases run one after another in the same shell, so each has to be undone completely before
// the next. They are best read in pairs: activating ends a stray key's mute, yet leaves the volume
// at 0 while the resume panel is up.
TEST_F(LeaveTest, AMuteLastsUntilItsOwnEnd) {
  const MuteCase cases[] = {
      {"key, then a press on the game", {Act::StrayKey, Act::PressGame}, 1},
      {"key, then the game comes to the front", {Act::StrayKey, Act::Deactivate, Act::TapResume, Act::StrayKey,
                                                 Act::Activate}, 1},
      {"key, and nothing since", {Act::StrayKey, Act::StrayKey}, 0},
      {"key, then back and no", {Act::StrayKey, Act::Back, Act::No}, 1},
      {"key, then back and a press on the panel", {Act::StrayKey, Act::Back, Act::PressPanel}, 0},
      {"key under the resume panel, then activate", {Act::Deactivate, Act::StrayKey, Act::Activate}, 0},
      {"resume panel, then activate", {Act::Deactivate, Act::Activate}, 0},
      {"resume panel, back, no", {Act::Deactivate, Act::Back, Act::No}, 1},
      {"leave panel over sound, no", {Act::Back, Act::No}, 1},
      {"ad wait, key, press", {Act::AdWait, Act::StrayKey, Act::PressGame}, 0},
      {"ad wait, back, no", {Act::AdWait, Act::Back, Act::No}, 0},
  };
  startWithDialog();
  toStartPage();
  for (const MuteCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (Act act : c.acts) {
      switch (act) {
        case Act::StrayKey: runtime.app().keyDown(rt::Key::Other); break;
        case Act::Back: runtime.app().keyDown(rt::Key::Back); break;
        case Act::No: tapDialog("leave_ui.leaveui_no"); break;
        case Act::PressGame:
          // An empty spot of the test art, so the press counts as being back at the game without
          // setting anything off.
          runtime.stage().pointerDown({640, 520});
          runtime.stage().pointerUp({640, 520});
          break;
        case Act::PressPanel: tapDialog("leave_ui.leave_txt"); break;
        case Act::Deactivate: runtime.app().deactivate(); break;
        case Act::Activate: runtime.app().activate(); break;
        case Act::TapResume: tapDialog("resume_ui"); break;
        case Act::AdWait:
          // Stands in for a wait on an interstitial: the root's sound is off and the preloader
          // flag is set. This mute does not belong to the dialog, so neither a press nor closing
          // the leave panel may end it.
          root->activateSound(false);
          root->preloaderActive = true;
          break;
      }
    }
    // Example: a stray key, Back and a tap on the panel's text leave 0, because the player is not
    // back at the game yet; no in place of that tap gives 1.
    EXPECT_EQ(volume(), c.volume);
    // Back to a clean state for the next case.
    if (panel() == "resume") tapDialog("resume_ui");
    // Asked after the resume panel has been dealt with, so a panel of either kind is closed.
    if (panel() == "leave") tapDialog("leave_ui.leaveui_no");
    root->preloaderActive = false;
    // With no panel left, this press ends a stray key's mute. The ad wait's mute outlasts it, so
    // the sound is switched on by hand as well.
    runtime.stage().pointerDown({640, 520});
    runtime.stage().pointerUp({640, 520});
    root->activateSound(true);
    ASSERT_EQ(panel(), "");
  }
}

// Opening is announced for both presses, but the banner is hidden once, since the dialog is
// already on the stage at the second.
TEST_F(LeaveTest, BackTwiceKeepsTheLeavePanelUp) {
  withAds();
  startWithDialog();
  toStartPage();
  ads->calls.clear();
  runtime.app().keyDown(rt::Key::Back);
  runtime.app().keyDown(rt::Key::Back);
  EXPECT_EQ(panel(), "leave");
  EXPECT_FALSE(runtime.app().exitRequested());
  // Only the first put it up.
  EXPECT_EQ(ads->calls, std::vector<std::string>{"banner(off)"});
  EXPECT_EQ(events, "LEAVEUI_LEAVE_OPEN,LEAVEUI_LEAVE_OPEN");
}

// Back alone leaves the sound on. The mute comes with the loss of focus, and the tap on the resume
// panel closes the whole dialog instead of returning to the leave panel.
TEST_F(LeaveTest, LosingFocusOnTheLeavePanelSwitchesToResumeAndMutes) {
  startWithDialog();
  toStartPage();
  runtime.app().keyDown(rt::Key::Back);
  EXPECT_EQ(volume(), 1);
  runtime.app().deactivate();
  EXPECT_EQ(panel(), "resume");
  EXPECT_TRUE(ui->resumeOn());
  EXPECT_EQ(volume(), 0);
  tapDialog("resume_ui");
  EXPECT_EQ(panel(), "");
  EXPECT_EQ(volume(), 1);
}

TEST_F(LeaveTest, LosingFocusAgainOnTheResumePanelMutesAgainWithoutPuttingItUpTwice) {
  withAds();
  startWithDialog();
  toStartPage();
  ads->calls.clear();
  runtime.app().deactivate();
  // Switched on by hand so that the second loss has something to mute; otherwise the 0 below could
  // still be the first one's.
  root->activateSound(true);
  runtime.app().deactivate();
  EXPECT_EQ(volume(), 0);
  EXPECT_EQ(panel(), "resume");
  EXPECT_EQ(ads->calls, std::vector<std::string>{"banner(off)"});
  EXPECT_EQ(events, "LEAVEUI_RESUME_OPEN,LEAVEUI_RESUME_OPEN");
}

// A flag set on the root excuses the next loss of focus, whatever the dialog shows.
struct FlagCase {
  const char* name;
  rt::Key before;  // Other: nothing opened before
  bool viaFocus;   // open the resume panel by an unflagged loss of focus instead
  // The panel that must still show after the excused loss, the same as before it.
  const char* panel;
};

class FocusFlagTest : public LeaveTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FocusFlagTest, ExcusesExactlyOneLossOfFocus) {
  const FlagCase& c = GetParam();
  startWithDialog();
  toStartPage();
  // Losing focus is the way to the resume panel, which mutes as it opens; the leave panel comes
  // from the Back key.
  if (c.viaFocus) runtime.app().deactivate();
  else if (c.before != rt::Key::Other) runtime.app().keyDown(c.before);
  // Starts each state with sound and without events, so a volume of 1 and an empty record below
  // prove that the flagged loss did nothing at all.
  root->activateSound(true);
  events.clear();

  // Used up by the next loss of focus: it reads false afterwards, and the loss that follows opens
  // the resume panel and mutes from any of the three states.
  root->chartBoostInterstitial = true;
  runtime.app().deactivate();
  EXPECT_EQ(panel(), c.panel);
  EXPECT_EQ(volume(), 1);
  EXPECT_EQ(events, "");
  EXPECT_FALSE(root->chartBoostInterstitial);

  runtime.app().activate();
  runtime.app().deactivate();
  EXPECT_EQ(panel(), "resume");
  EXPECT_EQ(volume(), 0);
  EXPECT_EQ(events, "LEAVEUI_RESUME_OPEN");
}

INSTANTIATE_TEST_SUITE_P(States, FocusFlagTest,
                         ::testing::Values(FlagCase{"Off", rt::Key::Other, false, ""},
                                           FlagCase{"Leave", rt::Key::Back, false, "leave"},
                                           FlagCase{"Resume", rt::Key::Other, true, "resume"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both excuses hold at once. The link flag has to be spent even though the wait alone would do, or
// it would excuse a real loss of focus after the wait. The preloader flag is not the dialog's to
// clear.
TEST_F(LeaveTest, AnAdWaitExcusesLossOfFocusAndStillSpendsTheLinkFlag) {
  startWithDialog();
  toStartPage();
  root->preloaderActive = true;
  root->chartBoostInterstitial = true;
  runtime.app().deactivate();
  EXPECT_EQ(panel(), "");
  EXPECT_EQ(volume(), 1);
  EXPECT_FALSE(root->chartBoostInterstitial);
  EXPECT_TRUE(root->preloaderActive);
}

struct KeyCase {
  const char* name;
  rt::Key key;
  // Whether the dialog cancels the key's default action.
  bool prevented;
  const char* panel;
  double volume;
  const char* events;
};

class KeyTableTest : public LeaveTest, public ::testing::WithParamInterface<KeyCase> {};

// Back and Menu both open the leave panel, but Back alone is cancelled. Search is passed over
// without a mute, while a key of no special meaning mutes and opens nothing.
TEST_P(KeyTableTest, OnTheStartPage) {
  const KeyCase& c = GetParam();
  startWithDialog();
  toStartPage();
  // Dispatched by hand instead of through keyDown(), because the return value tells whether a
  // listener cancelled the event: false means it was.
  rt::KeyboardEvent e(std::string(rt::KeyboardEvent::KEY_DOWN), c.key);
  bool proceed = runtime.app().dispatchEvent(e);
  EXPECT_EQ(!proceed, c.prevented);
  EXPECT_EQ(panel(), c.panel);
  EXPECT_EQ(volume(), c.volume);
  EXPECT_EQ(events, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    ::testing::Values(KeyCase{"Back", rt::Key::Back, true, "leave", 1, "LEAVEUI_LEAVE_OPEN"},
                      KeyCase{"Menu", rt::Key::Menu, false, "leave", 1, "LEAVEUI_LEAVE_OPEN"},
                      KeyCase{"Search", rt::Key::Search, false, "", 1, ""},
                      KeyCase{"Other", rt::Key::Other, false, "", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaveTest, TheCrossPromotionHandlerSeesKeysFirstAndCanKeepTheLeavePanelShut) {
  startWithDialog();
  toStartPage();
  // As the library does while its more-games panel is open.
  runtime.app().addEventListener(
      rt::KeyboardEvent::KEY_DOWN, "moreGamesOpen",
      [](rt::Event& e) {
        // Both calls are needed: the first holds back the key's default action, the second keeps
        // listeners further down, the dialog's among them, from being called. Priority 100 puts
        // this handler ahead of the dialog's.
        e.preventDefault();
        e.stopImmediatePropagation();
      },
      100);
  runtime.app().keyDown(rt::Key::Back);
  EXPECT_EQ(panel(), "");
  EXPECT_FALSE(runtime.app().exitRequested());
}

TEST_F(LeaveTest, YesQuitsTheApplicationMuted) {
  startWithDialog();
  toStartPage();
  runtime.app().keyDown(rt::Key::Back);
  // The leave panel does not mute by itself, so the 0 after yes comes from quitting.
  ASSERT_EQ(volume(), 1);
  tapDialog("leave_ui.leaveui_yes");
  EXPECT_TRUE(runtime.app().exitRequested());
  EXPECT_EQ(volume(), 0);
}

// Here no panel was opened and no button tapped, so the mute has to hang on the application's exit
// and not on the yes button.
TEST_F(LeaveTest, QuittingFromAnywhereMutes) {
  startWithDialog();
  toStartPage();
  runtime.app().exit();
  EXPECT_EQ(volume(), 0);
  EXPECT_EQ(panel(), "");
}

TEST_F(LeaveTest, PuttingTheDialogUpAgainRaisesItAboveWhatCameSince) {
  withAds();
  startWithDialog();
  toStartPage();
  ads->calls.clear();
  runtime.app().keyDown(rt::Key::Back);
  runtime.stage().addChild(std::make_shared<rt::Clip>());  // an ad overlay, say
  ASSERT_FALSE(topmost());
  // The dialog is already on the stage, so it is moved to the top and changes panel. That is no
  // new putting up, hence the single "banner(off)".
  runtime.app().deactivate();
  EXPECT_TRUE(topmost());
  EXPECT_EQ(panel(), "resume");
  EXPECT_EQ(ads->calls, std::vector<std::string>{"banner(off)"});
}

struct BannerCase {
  const char* name;
  bool adsSupported;
  std::vector<std::string> calls;
};

class AdBannerTest : public LeaveTest, public ::testing::WithParamInterface<BannerCase> {};

// Opens and closes the dialog twice, once by each panel, so the banner must go off and on in step:
// four calls with ads, none without.
TEST_P(AdBannerTest, HiddenWhileTheDialogIsUpWhereAdsAreSupported) {
  ads->supported = GetParam().adsSupported;
  startWithDialog();
  toStartPage();
  ads->calls.clear();
  runtime.app().deactivate();
  tapDialog("resume_ui");
  runtime.app().keyDown(rt::Key::Menu);
  tapDialog("leave_ui.leaveui_no");
  EXPECT_EQ(ads->calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdBannerTest,
    ::testing::Values(BannerCase{"Supported", true, {"banner(off)", "banner(on)", "banner(off)", "banner(on)"}},
                      BannerCase{"NotSupported", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The banner carousel sits inside the dialog, so a link in it is clicked with the resume panel up.
TEST_F(LeaveTest, BackFromALinkInTheResumePanelStaysMutedUntilThePanelIsTapped) {
  startWithDialog();
  toStartPage();
  runtime.app().deactivate();
  // The click sets the root's flag for links, which is what excuses the loss of focus that
  // follows.
  crossPromo->announce(game::services::CrossPromotion::BANNER_CLICKED);
  runtime.app().deactivate();  // the store takes the focus: excused
  // Coming back would end a link's mute, but the resume panel is still up and keeps its own until
  // it is tapped.
  runtime.app().activate();
  EXPECT_EQ(panel(), "resume");
  EXPECT_EQ(volume(), 0);
  tapDialog("resume_ui");
  EXPECT_EQ(volume(), 1);
}

TEST_F(LeaveTest, BackFromALinkWithoutTheDialogUnmutesAndOpensNothing) {
  startWithDialog();
  toStartPage();
  crossPromo->announce(game::services::CrossPromotion::MOREAPPS_CLICKED);
  // The click itself mutes, before any focus is lost. The loss is then excused, so no panel opens
  // that would hold the mute, and activating gives the sound back.
  EXPECT_EQ(volume(), 0);
  runtime.app().deactivate();
  runtime.app().activate();
  EXPECT_EQ(panel(), "");
  EXPECT_EQ(volume(), 1);
}

}  // namespace
}  // namespace leavetest
