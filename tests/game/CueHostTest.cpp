/*
 * Drives a clip whose frames carry stop, sound and call cues and checks what each cue does to the
 * shell around it. The fixture adds the clip to the library before the game starts, registers the
 * steps on the root, then enters level1 and attaches the clip there. The tests jump to a frame and
 * move the clock by hand, so a delayed step can be seen just before and just after it falls due.
 */
#include <stdexcept>

#include "ShellFixture.h"
#include "runtime/Trace.h"

namespace shelltest {
namespace {

// A spray-like clip: a sound cue, a delayed step, an immediate step, and two names nobody has.
void addCueClip(rt::SymbolLibrary& library) {
  auto t = std::make_shared<rt::Timeline>();
  t->className = "CueClip";
  t->totalFrames = 6;
  t->cues[1].push_back({.kind = rt::Cue::Kind::Stop});
  t->cues[2].push_back({.kind = rt::Cue::Kind::Sound, .name = "panelsound"});
  t->cues[3].push_back({.kind = rt::Cue::Kind::Call, .name = "Func_016", .delay = rt::Millis(800)});
  t->cues[4].push_back({.kind = rt::Cue::Kind::Call, .name = "Func_now"});
  t->cues[5].push_back({.kind = rt::Cue::Kind::Sound, .name = "nosuchsound"});
  t->cues[6].push_back({.kind = rt::Cue::Kind::Call, .name = "Func_nobody"});
  library.add(t);
}

class CueHostTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    addCueClip(runtime.library());
    startGame();
    root->registerStep("Func_016", [this] { steps += "016;"; });
    root->registerStep("Func_now", [this] { steps += "now;"; });
    toSelectionPage();
    root->gotoAndStop("level1");
    cueClip = runtime.library().instantiate("CueClip");
    root->addChild(cueClip);
    cueClip->initialize();
  }
  std::string steps;
  rt::ClipPtr cueClip;
};

TEST_F(CueHostTest, AStepNameCannotBeRegisteredTwice) {
  // The refused registration must leave the first one in place: 800 ms later the step still
  // appends "016;" instead of running the empty lambda.
  EXPECT_THROW(root->registerStep("Func_016", [] {}), std::logic_error);
  cueClip->gotoAndStop(3);
  advanceMs(800);
  EXPECT_EQ(steps, "016;");
}

TEST_F(CueHostTest, ASoundCueCallsTheNamedSoundFunction) {
  const int before = playCount("panel");
  cueClip->gotoAndStop(2);
  EXPECT_EQ(playCount("panel"), before + 1);
}

TEST_F(CueHostTest, UnknownNamesAreTraced) {
  rt::TraceCapture trace;
  cueClip->gotoAndStop(5);
  cueClip->gotoAndStop(6);
  EXPECT_TRUE(trace.contains("no sound function 'nosuchsound' (cue of CueClip frame 5)"));
  EXPECT_TRUE(trace.contains("no step 'Func_nobody' (cue of CueClip frame 6)"));
}

TEST_F(CueHostTest, ACallCueRunsItsStepAfterItsDelay) {
  cueClip->gotoAndStop(4);
  EXPECT_EQ(steps, "now;");
  cueClip->gotoAndStop(3);
  advanceMs(799);
  EXPECT_EQ(steps, "now;");
  advanceMs(1);
  EXPECT_EQ(steps, "now;016;");
}

TEST_F(CueHostTest, ADelayedCallOfALevelThatWasLeftDoesNothingInTheNextVisit) {
  cueClip->gotoAndStop(3);
  // Half of the 800 ms has passed when the level is left. The wait after the return is longer than
  // the whole delay, so a call that was merely paused, or restarted by the new visit, would show
  // up in steps.
  advanceMs(400);
  click("setmenu01");
  click("menubar.menubtn");
  root->gotoAndStop("level1");
  advanceMs(1000);
  EXPECT_EQ(steps, "");
}

}  // namespace
}  // namespace shelltest
