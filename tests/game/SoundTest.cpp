/*
 * Checks the shell's sound by operating its menu and changing its screens, then reading what the
 * recording output was asked to play. Two controls are kept apart: activateSound() acts on the
 * global volume, while the two toggles in the menu bar decide whether music or effects are started
 * at all. A toggle on frame 1 is on and on frame 2 is off. Playbacks stay in the record after they
 * end, so the tests compare counts taken before and after a step, or ask which sounds are playing
 * now.
 */
#include "ShellFixture.h"

namespace shelltest {
namespace {

class SoundTest : public ShellTest {
 protected:
  void openMenu() {
    // Opening the bar plays a "btn" sound, so the click is skipped when the bar is already showing
    // and the record gets no extra entry.
    if (!root->find("menubar").visible()) click("setmenu01");
  }
  void pressMusic() {
    openMenu();
    click("menubar.snd_mc.snd1_mc");
  }
  void pressEffects() {
    openMenu();
    click("menubar.snd_mc1.snd1_mc1");
  }
  int musicFrame() { return root->findClip("menubar.snd_mc").currentFrame(); }
  int effectsFrame() { return root->findClip("menubar.snd_mc1").currentFrame(); }
  game::GameSound& sounds() { return root->sounds(); }
};

TEST_F(SoundTest, ActivateSoundDoesNothingOnThePreloader) {
  startGame();
  runtime.advanceFrames(30);
  root->activateSound(false);
  EXPECT_EQ(sound().globalVolume(), 1);
  // A volume of 0.5 is neither the muted nor the full value, so a write of 0 or 1 by
  // activateSound() would show.
  sound().setGlobalVolume(0.5);
  root->activateSound(true);
  EXPECT_EQ(sound().globalVolume(), 0.5);
}

TEST_F(SoundTest, AnUnmuteGivesEverythingBackWhateverTheMusicToggleSays) {
  struct Case {
    bool musicOn;
    bool activate;
    double before;
    double after;
  };
  const Case cases[] = {
      {true, false, 1, 0},    {true, true, 0, 1},     {true, true, 0.2, 1},
      {false, false, 1, 0},   {false, true, 0, 1},    {false, true, 0.2, 1},
  };
  startGame();
  toStartPage();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.musicOn ? "music on" : "music off") + (c.activate ? ", unmute" : ", mute"));
    // The rows share one game and the toggle keeps its state between them, so it is pressed only
    // when it differs: once in this table, at the fourth row.
    if ((musicFrame() == 1) != c.musicOn) pressMusic();
    ASSERT_EQ(musicFrame() == 1, c.musicOn);
    // Set after the toggle press, because switching music on at a menu changes the global volume
    // itself.
    sound().setGlobalVolume(c.before);
    root->activateSound(c.activate);
    EXPECT_EQ(sound().globalVolume(), c.after);
  }
}

TEST_F(SoundTest, WithMusicOffTheEffectsComeBackAfterAMuteAndNoMusicStarts) {
  startGame();
  toStartPage();
  pressMusic();
  root->activateSound(false);
  root->activateSound(true);
  EXPECT_EQ(sound().globalVolume(), 1);
  // Counting first shows that the effect adds exactly one playback, with no music started beside
  // it.
  const size_t plays = sound().playbacks().size();
  sounds().pointsound();
  ASSERT_EQ(sound().playbacks().size(), plays + 1);
  EXPECT_EQ(sound().playbacks().back().soundClass, "correct");
  EXPECT_EQ(playing().find("bg"), std::string::npos);
}

TEST_F(SoundTest, SwitchingMusicOnPicksTheScreensLoopAndOnlyMenusSetTheGlobalVolume) {
  struct Case {
    const char* label;
    const char* loop;
    double globalAfter;
  };
  const Case cases[] = {
      {"startpage", "bg1", 0.2}, {"selectionpage", "bg1", 0.2}, {"endpage", "bg1", 0.2},
      {"level1", "bg2", 1},      {"level4", "bg2", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each row gets its own runtime, so the volume and playbacks of one screen do not carry over
    // to the next. The fixture's own runtime stays idle here, but the fakes are shared through the
    // factories.
    rt::Runtime fresh{rt::RuntimeConfig{}, rt::RuntimeServices{}};
    addShellArt(fresh.library());
    game::StartOptions options;
    options.services = services;
    auto shell = game::start(fresh, options);
    auto& out = static_cast<rt::RecordingSoundOutput&>(fresh.sound());
    auto musicPlaying = [&out] {
      std::vector<std::string> loops;
      for (auto& cls : out.playing())
        if (cls.rfind("bg", 0) == 0) loops.push_back(cls);
      return loops;
    };
    // The 5000 ms of the preloader plus the 1500 ms until the start page's buttons are in place.
    fresh.advance(rt::Millis(6500));
    auto tap = [&](std::string_view path) {
      rt::Rect b = shell->find(path).getBounds();
      rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
      fresh.stage().pointerDown(p);
      fresh.stage().pointerUp(p);
    };
    tap("setmenu01");
    tap("menubar.snd_mc.snd1_mc");  // off
    // The jump happens with music off, so the screen starts no loop of its own and the one found
    // later comes from the toggle.
    shell->gotoAndStop(c.label);
    if (!shell->find("menubar").visible()) tap("setmenu01");
    EXPECT_TRUE(musicPlaying().empty());
    tap("menubar.snd_mc.snd1_mc");  // on
    EXPECT_EQ(shell->findClip("menubar.snd_mc").currentFrame(), 1);
    ASSERT_EQ(musicPlaying(), std::vector<std::string>{c.loop});
    // The music is the newest playback, so any sound made by the tap has to come before it.
    const auto& music = out.playbacks().back();
    EXPECT_EQ(music.loops, 1000);
    // The loop's own volume is 0.2 on every screen tested. Only the global volume differs: 0.2 on
    // the menus, 1 in the levels.
    EXPECT_EQ(music.volume, 0.2);
    EXPECT_EQ(out.globalVolume(), c.globalAfter);
    // Effects now play into that global volume; an unmute with music on restores it.
    shell->activateSound(true);
    EXPECT_EQ(out.globalVolume(), 1);
  }
}

TEST_F(SoundTest, MusicCannotBeSwitchedOnOnTheLoaderPage) {
  // The fake ad does not finish by itself, which keeps the root on the loader page while the
  // toggle is tried.
  withAds();
  startGame();
  toStartPage();
  pressMusic();
  root->gotoAndStop("loaderpage");  // waits for its interstitial
  ASSERT_EQ(root->currentLabel(), "loaderpage");
  ASSERT_TRUE(root->find("menubar").visible());
  const size_t plays = sound().playbacks().size();
  pressMusic();
  EXPECT_EQ(musicFrame(), 2);
  // An unchanged count means the refused press makes no sound at all, neither music nor a button
  // click.
  EXPECT_EQ(sound().playbacks().size(), plays);
}

TEST_F(SoundTest, MusicFollowsTheScreenAndIsRestartedOnEachEntry) {
  startGame();
  toSelectionPage();
  // A copy of the id, because bgChannel is overwritten when the next screen starts its music.
  const auto firstMusic = sounds().bgChannel;
  EXPECT_EQ(sound().find(firstMusic)->soundClass, "bg1");
  root->gotoAndStop("level2");
  EXPECT_FALSE(sound().isPlaying(firstMusic));
  EXPECT_EQ(sound().find(sounds().bgChannel)->soundClass, "bg2");
  EXPECT_TRUE(sound().isPlaying(sounds().bgChannel));
  root->gotoAndStop("selectionpage");
  // The loop is "bg1" again but the id is new: the music is started afresh, not resumed.
  EXPECT_NE(sounds().bgChannel, firstMusic);
  EXPECT_EQ(sound().find(sounds().bgChannel)->soundClass, "bg1");
  EXPECT_EQ(sound().find(sounds().bgChannel)->volume, 0.2);

  pressMusic();
  EXPECT_FALSE(sound().isPlaying(sounds().bgChannel));
  for (const char* label : {"level3", "selectionpage", "endpage"}) {
    // Earlier music is still in the record, so only the playbacks added by this jump are examined.
    const size_t plays = sound().playbacks().size();
    root->gotoAndStop(label);
    for (size_t i = plays; i < sound().playbacks().size(); ++i)
      EXPECT_NE(sound().playbacks()[i].soundClass.substr(0, 2), "bg") << label;
  }
}

TEST_F(SoundTest, EffectsToggleStopsTheRunningLoopsButNotTheMusic) {
  startGame();
  toStartPage();
  openMenu();
  sounds().dryersound();
  sounds().showersound();
  sounds().showersound1();
  sounds().timer1sound();
  sounds().teapoursound();
  // Listed in the order they started: "bg1" and "panel" come with the start page, "btn" from
  // opening the menu, then the five loops.
  ASSERT_EQ(playing(), "bg1,panel,btn,dryer,shower,shower1,timer1,teapour");
  EXPECT_EQ(sound().find(sounds().dryersoundChannel)->loops, 1000);

  pressEffects();
  EXPECT_EQ(effectsFrame(), 2);
  // The tea loop is not among those the toggle stops.
  EXPECT_EQ(playing(), "bg1,panel,btn,teapour");

  // With effects off, a call to a sound function leaves no record, for one-shot sounds and loops
  // alike.
  const size_t plays = sound().playbacks().size();
  sounds().clicksound();
  sounds().dryersound();
  sounds().pointsound();
  EXPECT_EQ(sound().playbacks().size(), plays);

  pressEffects();
  EXPECT_EQ(effectsFrame(), 1);
  sounds().clicksound();
  EXPECT_EQ(sound().playbacks().back().soundClass, "btn");
  EXPECT_EQ(sound().playbacks().back().loops, 1);
}

TEST_F(SoundTest, ALoopStartedAgainReplacesItsRunningCopy) {
  startGame();
  toStartPage();
  for (auto loop : {&game::GameSound::dryersound, &game::GameSound::showersound, &game::GameSound::showersound1,
                    &game::GameSound::timer1sound, &game::GameSound::teapoursound}) {
    (sounds().*loop)();
    (sounds().*loop)();
  }
  EXPECT_EQ(playing(), "bg1,panel,dryer,shower,shower1,timer1,teapour");
  sounds().stop(sounds().dryersoundChannel);
  // Both starts remain in the history, though neither copy is playing any more.
  EXPECT_EQ(playCount("dryer"), 2);
  EXPECT_EQ(playing().find("dryer"), std::string::npos);
}

TEST_F(SoundTest, LeavingALevelEndsItsLoopsButNotAnotherScreensMusic) {
  struct Case {
    const char* from;
    const char* to;
    bool loopsEnd;
  };
  const Case cases[] = {
      {"level1", "selectionpage", true}, {"level3", "loaderpage", true}, {"level4", "endpage", true},
      {"level2", "level3", true},        {"selectionpage", "level1", false}, {"endpage", "startpage", true},
  };
  startGame();
  toStartPage();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    root->gotoAndStop(c.from);
    sounds().dryersound();
    sounds().teapoursound();
    // The ids are saved before the jump, so the checks follow these two playbacks whatever the
    // channel fields hold afterwards.
    const auto dryer = sounds().dryersoundChannel, tea = sounds().teasoundChannel;
    root->gotoAndStop(c.to);
    EXPECT_EQ(sound().isPlaying(dryer), !c.loopsEnd);
    EXPECT_EQ(sound().isPlaying(tea), !c.loopsEnd);
    // The loader page is exempt, as it need not have music. The other destinations must have
    // theirs running, so ending the loops may not stop the new screen's music.
    EXPECT_TRUE(sound().isPlaying(sounds().bgChannel) || std::string(c.to) == "loaderpage");
  }
}

TEST_F(SoundTest, EverySoundFunctionPlaysItsAssetOnItsChannel) {
  struct Case {
    const char* function;
    const char* asset;
    int loops;
    // A pointer to the member that must hold the id of the new playback. One-shot sounds share
    // btnsoundChannel, so each start overwrites the previous id there, while the five loops have a
    // channel each.
    rt::ChannelId game::GameSound::*channel;
  };
  using S = game::GameSound;
  const Case cases[] = {
      {"dream1sound", "dream1", 1, &S::btnsoundChannel},    {"photosound", "photo", 1, &S::btnsoundChannel},
      {"soapsound", "soap", 1, &S::btnsoundChannel},        {"pointsound", "correct", 1, &S::btnsoundChannel},
      {"cutsound", "cut", 1, &S::btnsoundChannel},          {"mixsound", "mix", 1, &S::btnsoundChannel},
      {"mixersound", "mixer", 1, &S::btnsoundChannel},      {"wrongsound", "wrong", 1, &S::btnsoundChannel},
      {"magicsound", "magicsud", 1, &S::btnsoundChannel},   {"teapoursound", "teapour", 1000, &S::teasoundChannel},
      {"timer1sound", "timer1", 1000, &S::timesoundChannel}, {"dryersound", "dryer", 1000, &S::dryersoundChannel},
      {"showersound1", "shower1", 1000, &S::showersoundChannel},
      {"showersound", "shower", 1000, &S::watersoundChannel}, {"giftsound", "gift", 1, &S::btnsoundChannel},
      {"spraysound", "spray1", 1, &S::btnsoundChannel},     {"dropsound", "drop", 1, &S::btnsoundChannel},
      {"panel2sound", "panel2", 1, &S::btnsoundChannel},    {"winnersound", "winner", 1, &S::btnsoundChannel},
      {"bubblesound", "bubble", 1, &S::btnsoundChannel},    {"rollsound", "btn", 1, &S::btnsoundChannel},
      {"clicksound", "btn", 1, &S::btnsoundChannel},        {"rollsound1", "btn", 1, &S::btnsoundChannel},
      {"levelupsound", "levelup", 1, &S::btnsoundChannel},  {"panelsound", "panel", 1, &S::btnsoundChannel},
      {"finalsound", "finalsnd", 1, &S::btnsoundChannel},   {"dressupsound", "dsound", 1, &S::btnsoundChannel},
      {"iconsound1", "iconsud1", 1, &S::btnsoundChannel},   {"iconsound", "introsud", 1, &S::btnsoundChannel},
      {"effectsound", "effect2", 1, &S::btnsoundChannel},
  };
  startGame();
  toStartPage();
  for (const auto& c : cases) {
    // Functions are called by name, and the result says whether the name is known. Several names
    // may lead to one asset: rollsound, rollsound1 and clicksound all play "btn".
    ASSERT_TRUE(sounds().call(c.function)) << c.function;
    const auto& last = sound().playbacks().back();
    EXPECT_EQ(last.soundClass, c.asset) << c.function;
    EXPECT_EQ(last.loops, c.loops) << c.function;
    EXPECT_EQ(last.volume, 1) << c.function;
    EXPECT_EQ(sounds().*(c.channel), last.id) << c.function;
  }
  EXPECT_FALSE(sounds().call("nosuchsound"));
}

TEST_F(SoundTest, NoSoundExistsBeforeTheFirstStartPage) {
  startGame();
  runtime.advanceFrames(10);
  // The call succeeds because the function exists, even though nothing is played yet. Its result
  // does not tell whether a sound started.
  EXPECT_TRUE(sounds().call("clicksound"));
  EXPECT_TRUE(sound().playbacks().empty());
}

}  // namespace
}  // namespace shelltest
