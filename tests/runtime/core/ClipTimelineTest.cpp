/*
 * Tests how a clip's playhead drives its timeline: which frame scripts and cues run, and which
 * children are made, kept, moved or removed. Most tests build a small timeline, call initialize()
 * to enter frame 1, then move by goto calls or by advancing the runtime. Scripts append to a log
 * string, so one comparison checks both what ran and in what order. Nested moves, where a script
 * or a new child sends the playhead elsewhere during a frame change, get special attention.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CoreTestUtil.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"

namespace rt {
namespace {

using namespace coretest;

// --- frame scripts ---

class FrameScriptTest : public ::testing::Test {
 protected:
  FrameScriptTest() : runtime({}, {}) {
    auto tl = makeTimeline("Five", 5);
    tl->labels = {{"three", 3}, {"end", 5}};
    clip = std::make_shared<Clip>(tl);
    clip->setName("five");
    runtime.stage().addChild(clip);
  }

  void logEveryFrame() {
    // The frame number is captured by value since the loop variable is gone when the script runs,
    // while the log is reached through the fixture.
    for (int f = 1; f <= 5; ++f) clip->addFrameScript(f, [this, f] { log += std::to_string(f); });
  }

  Runtime runtime;
  ClipPtr clip;
  std::string log;
};

TEST_F(FrameScriptTest, RunOnEveryWayIntoAFrameButNotOnArrivingWhereItStands) {
  logEveryFrame();
  std::vector<std::function<void()>> steps = {
      [&] { clip->initialize(); },
      [&] { clip->gotoAndStop(3); },
      [&] { clip->nextFrame(); },
      [&] { clip->prevFrame(); },
      [&] { clip->gotoAndStop("three"); },  // already there
      [&] { clip->gotoAndPlay(3); },        // already there, but plays on
      [&] { runtime.advanceFrames(3); },    // 4, 5, wraps to 1
      [&] { clip->prevFrame(); },           // at frame 1: stops, stays
      [&] { runtime.advanceFrames(2); },
      [&] { clip->nextFrame(); },
      [&] { clip->gotoAndPlay("end"); },
  };
  for (auto& step : steps) {
    step();
    // The bar closes each step, so a step that runs no script still shows as an empty slot. The
    // two frames advanced after prevFrame() at frame 1 log nothing because that call stopped the
    // clip.
    log += "|";
  }
  EXPECT_EQ(log, "1|3|4|3|||451|||2|5|");
  EXPECT_TRUE(clip->isPlaying());
}

TEST_F(FrameScriptTest, GotoInsideAScriptEndsTheRestOfTheOldFrame) {
  clip->addFrameScript(2, [&] { log += "a"; });
  clip->addFrameScript(2, [&] {
    log += "b(";
    clip->gotoAndStop(4);
    log += ")";
  });
  clip->addFrameScript(2, [&] { log += "c"; });
  clip->addFrameScript(4, [&] { log += "d"; });
  clip->initialize();

  clip->gotoAndStop(2);
  // Frame 4's script runs inside the goto call, before it returns. The calling script then
  // finishes and logs its bracket, but "c" is dropped because the playhead has left frame 2.
  EXPECT_EQ(log, "ab(d)");
  EXPECT_EQ(clip->currentFrame(), 4);

  // The same when the playhead arrives by playing on.
  log.clear();
  // The clip stands on frame 4 here. Going to frame 1 and advancing one frame brings it to frame 2
  // by playing.
  clip->gotoAndPlay(1);
  runtime.advanceFrames(1);
  EXPECT_EQ(log, "ab(d)");
  EXPECT_FALSE(clip->isPlaying());
}

TEST_F(FrameScriptTest, ScriptGoingToItsOwnFrameLetsTheOthersRun) {
  clip->addFrameScript(2, [&] {
    log += "a";
    // The clip already stands on frame 2, so this changes just the play state. Entering the frame
    // anew would run this script again from within itself.
    clip->gotoAndPlay(2);
  });
  clip->addFrameScript(2, [&] { log += "b"; });
  clip->initialize();
  clip->gotoAndStop(2);
  EXPECT_EQ(log, "ab");
  EXPECT_TRUE(clip->isPlaying());
}

TEST_F(FrameScriptTest, CueThatJumpsSkipsTheFramesScripts) {
  auto tl = makeTimeline("Cued", 5);
  tl->labels = {{"end", 5}};
  // Cues act before the scripts of their frame. This one leaves frame 2 at once, so "2" is never
  // logged, whereas the stop cue on frame 4 stays on its frame and lets the script there run.
  tl->cues[2] = {Cue{.kind = Cue::Kind::GotoAndStop, .name = "end"}};
  tl->cues[4] = {Cue{.kind = Cue::Kind::Stop}};
  auto cued = std::make_shared<Clip>(tl);
  runtime.stage().addChild(cued);
  cued->addFrameScript(2, [&] { log += "2"; });
  cued->addFrameScript(4, [&] { log += "4"; });
  cued->addFrameScript(5, [&] { log += "5"; });
  cued->initialize();
  runtime.advanceFrames(1);
  EXPECT_EQ(log, "5");
  EXPECT_FALSE(cued->isPlaying());
  cued->gotoAndPlay(3);
  runtime.advanceFrames(3);
  EXPECT_EQ(log, "54");  // frame 4's stop cue holds it there
  EXPECT_EQ(cued->currentFrame(), 4);
}

TEST_F(FrameScriptTest, UnknownLabelNamesTheClipAndTheLabel) {
  clip->initialize();
  try {
    clip->gotoAndStop("levle1");
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    std::string what = e.what();
    // The message carries the instance name set by the fixture, in lower case, not the timeline's
    // name "Five" that appears in traces.
    EXPECT_NE(what.find("five"), std::string::npos) << what;
    EXPECT_NE(what.find("levle1"), std::string::npos) << what;
  }
  // The failed lookup must leave the playhead where it was.
  EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(FrameScriptTest, ThrowingScriptIsTracedAndTheNextOneRuns) {
  // The capture has to exist before initialize(), which runs the frame 1 scripts and so produces
  // the trace.
  TraceCapture trace;
  clip->addFrameScript(1, [&] { log += "a"; });
  clip->addFrameScript(1, [&] { throw std::runtime_error("no such child 'bar'"); });
  clip->addFrameScript(1, [&] { log += "c"; });
  clip->initialize();
  EXPECT_EQ(log, "ac");
  EXPECT_TRUE(trace.contains("frame script of Five frame 1")) << ::testing::PrintToString(trace.lines());
  EXPECT_TRUE(trace.contains("no such child 'bar'"));
}

// --- children that come from the timeline ---

class TimelineChildrenTest : public ::testing::Test {
 protected:
  TimelineChildrenTest() : runtime({}, {}) {
    runtime.library().add(makeTimeline("Kid", 3));  // plays on its own
    auto room = makeTimeline("Room", 4);
    // Both kid entries share a name and a timeline but are separate: one spans frames 1 to 2 at x
    // 10, the other frames 3 to 4 at x 20. The floor spans all four.
    room->children = {shapeEntry("floor", 1, 4), clipEntry("kid", "Kid", 1, 2, 10), clipEntry("kid", "Kid", 3, 4, 20)};
    runtime.library().add(room);
    parent = runtime.library().instantiate("Room");
    runtime.stage().addChild(parent);
    parent->initialize();
    // The room is held still so that it moves by goto alone, while the kid inside plays on its
    // own.
    parent->stop();
  }

  // Returns shared ownership, or null when there is no such child. Keeping the old kids alive lets
  // a test look at them after removal, and means that a new kid cannot reuse an old one's address
  // and pass for it.
  ClipPtr kid() const {
    auto* k = parent->clip("kid");
    return k ? std::static_pointer_cast<Clip>(k->self()) : nullptr;
  }

  Runtime runtime;
  ClipPtr parent;
};

TEST_F(TimelineChildrenTest, OneEntryPersistsAcrossItsFramesAndAnotherComesFresh) {
  ClipPtr first = kid();
  ASSERT_TRUE(first);
  runtime.advanceFrames(1);  // the kid plays to its frame 2, the parent stays
  first->setX(99);
  parent->gotoAndStop(2);
  EXPECT_EQ(kid(), first);
  EXPECT_EQ(first->currentFrame(), 2);
  EXPECT_EQ(first->x(), 99) << "a still entry must not be placed again";

  // Frame 3 belongs to the other entry, so the name stays but the clip is a new one, on its own
  // frame 1 and at its own x. The old one is detached.
  parent->gotoAndStop(3);
  ClipPtr second = kid();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->currentFrame(), 1);
  EXPECT_EQ(second->x(), 20);
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(parent->numChildren(), 2u) << childNames(*parent);

  parent->gotoAndStop(4);
  EXPECT_EQ(kid(), second);

  // Returning to the first entry builds another clip instead of bringing back the one removed
  // earlier, so its x is 10 again and not 99.
  parent->gotoAndStop(1);
  ClipPtr third = kid();
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_EQ(third->currentFrame(), 1);
  EXPECT_EQ(third->x(), 10);
}

TEST_F(TimelineChildrenTest, CodeAddedChildStaysOnEveryFrame) {
  auto extra = boxClip("extra", {0, 0, 5, 5});
  parent->addChild(extra);
  for (int f : {2, 3, 4, 1, 3}) {
    parent->gotoAndStop(f);
    EXPECT_EQ(parent->getChildByName("extra"), extra.get()) << "frame " << f;
    // Crossing between frames 2 and 3, or 4 and 1, replaces the kid. The new one must take its
    // place below the code-added child, not go on top.
    EXPECT_EQ(childNames(*parent), "floor kid extra") << "frame " << f;
  }
}

TEST_F(TimelineChildrenTest, ChildMovingTheParentOnItsFirstFrameEndsTheParentsEntry) {
  std::string log;
  bool moved = false;
  // The first kid made from now on sends the room back to frame 1, which makes another kid.
  runtime.library().registerClass("Kid", [&](std::shared_ptr<const Timeline> t) {
    auto c = std::make_shared<Clip>(t);
    c->addFrameScript(1, [&, raw = c.get()] {
      log += "k";
      // The exchange sets the flag and returns its old value, so the first kid carries on to the
      // jump and later ones return here.
      if (std::exchange(moved, true)) return;
      log += "(";
      // The room is still inside its own gotoAndStop(3) at this point. This nested call makes a
      // second kid, which logs "k", and runs frame 1's script, which logs "p1". Control then
      // returns to the outer call, which must notice the move and skip "p3".
      raw->parent()->gotoAndStop(1);
      log += ")";
    });
    return c;
  });
  parent->addFrameScript(3, [&] { log += "p3"; });
  parent->addFrameScript(1, [&] { log += "p1"; });
  parent->gotoAndStop(3);
  EXPECT_EQ(log, "k(kp1)") << "frame 3's script must not run once the playhead left it";
  EXPECT_EQ(parent->currentFrame(), 1);
}

TEST_F(TimelineChildrenTest, MotionTweenedEntryFollowsItsKeys) {
  auto tl = makeTimeline("Slide", 5);
  TimelineChild moving = shapeEntry("bar", 1, 5);
  // After two frames the playhead is on frame 3, halfway between the keys at 1 and 5: x is 50, y
  // is 20, and alpha is midway between 1 and 0.2, so 0.6. The same object is moved along, not
  // replaced.
  moving.keys = {{1, Placement{0, 0}}, {5, Placement{100, 40, 1, 1, 0, 0.2}}};
  tl->children = {moving};
  auto slide = std::make_shared<Clip>(tl);
  runtime.stage().addChild(slide);
  slide->initialize();
  DisplayObject* bar = slide->getChildByName("bar");
  runtime.advanceFrames(2);
  EXPECT_EQ(slide->getChildByName("bar"), bar);
  EXPECT_DOUBLE_EQ(bar->x(), 50);
  EXPECT_DOUBLE_EQ(bar->y(), 20);
  EXPECT_DOUBLE_EQ(bar->alpha(), 0.6);
}

// Timeline children keep their entry order among themselves wherever code put its own children.
TEST(TimelineDepth, EntriesKeepTheirOrderAroundCodeAddedChildren) {
  // In the "between entries" case, frame 2 holds T0 and T1 and the code child goes in at index 1.
  // T2 then arrives on frame 3 and must land above T1. In the jump cases two entries arrive in a
  // single frame change and must still come out in order.
  const struct {
    const char* name;
    int addAtFrame;
    size_t index;  // npos: on top
    std::vector<int> path;
    const char* expected;
  } cases[] = {
      {"code child on top", 1, std::string::npos, {2, 3}, "T0 T1 T2 code"},
      {"code child on top, jump", 1, std::string::npos, {3}, "T0 T1 T2 code"},
      {"code child at the bottom", 1, 0, {2, 3}, "code T0 T1 T2"},
      {"code child between entries", 2, 1, {3}, "T0 code T1 T2"},
      {"code child below everything, jump", 1, 0, {3}, "code T0 T1 T2"},
  };
  for (const auto& c : cases) {
    auto tl = makeTimeline("Layers", 3);
    tl->children = {shapeEntry("T0", 1, 3), shapeEntry("T1", 2, 3), shapeEntry("T2", 3, 3)};
    auto clip = std::make_shared<Clip>(tl);
    clip->initialize();
    clip->stop();
    // The clip already stands on frame 1 after initialize(), so other frames alone need a move
    // before the code child is added.
    if (c.addAtFrame != 1) clip->gotoAndStop(c.addAtFrame);
    auto code = boxClip("code", {0, 0, 1, 1});
    if (c.index == std::string::npos) clip->addChild(code);
    else clip->addChildAt(code, c.index);
    for (int f : c.path) clip->gotoAndStop(f);
    EXPECT_EQ(childNames(*clip), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace rt

namespace rt {
namespace {

// A clip placed by a timeline is announced on the stage once its own first frame is built, and
// told when a frame change takes it away.
TEST(TimelineStageEvents, ChildrenHearTheyJoinedAfterTheirFirstFrameAndWhenTheyLeave) {
  Runtime runtime({}, {});
  std::string log;
  auto kid = makeTimeline("Kid", 1);
  kid->children = {shapeEntry("art", 1, 1)};
  runtime.library().add(kid);
  runtime.library().registerClass("Kid", [&log](std::shared_ptr<const Timeline> t) {
    auto c = std::make_shared<Clip>(std::move(t));
    // The listener is stored in the clip, so it captures a raw pointer; a shared one would make
    // the clip own itself.
    Clip* raw = c.get();
    c->addEventListener(Event::ADDED_TO_STAGE, "log", [&log, raw](Event&) {
      // The child count shows whether the kid's own frame was built when the event came: 1 means
      // that its art was already there.
      log += "added(" + std::to_string(raw->numChildren()) + ") ";
    });
    c->addEventListener(Event::REMOVED_FROM_STAGE, "log", [&log](Event&) { log += "removed "; });
    return c;
  });
  auto room = makeTimeline("Room", 2);
  room->children = {clipEntry("kid", "Kid", 1, 1, 0)};
  runtime.library().add(room);
  auto parent = runtime.library().instantiate("Room");
  runtime.stage().addChild(parent);  // not yet built: nothing to announce below it
  parent->initialize();
  // The kid's entry covers frame 1 alone, so this step takes it away and triggers the removal
  // event. The log also shows that neither event came twice.
  parent->gotoAndStop(2);
  EXPECT_EQ(log, "added(1) removed ");
}

}  // namespace
}  // namespace rt
