/*
 * Drives virtual time by explicit steps instead of waiting: first a juggler on its own through
 * runDue, then a whole runtime whose advance mixes timed calls with frames, then timers on the
 * runtime's juggler, and last the keys and exit of the application. Callbacks append to one
 * string, often with the clock's microseconds, so a single comparison covers order, instants and
 * missing or extra calls. They write to locals or fixture members by reference, so these must
 * outlive the advance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "CoreTestUtil.h"
#include "runtime/Runtime.h"
#include "runtime/Timer.h"
#include "runtime/Trace.h"

namespace rt {
namespace {

using namespace coretest;

std::string at(const char* what, Micros t) { return std::string(what) + "@" + std::to_string(t.count()) + " "; }

// --- Juggler on its own ---

TEST(Juggler, CallsRunAtTheirOwnInstantsEvenWhenTheClockJumps) {
  Juggler j;
  std::string log;
  // Inside a call now() reads that call's own due time, 300 ms, not the 1 s that runDue is heading
  // for. So b falls due at 300 + 100 = 400 ms and still runs in the same runDue, while z, due at
  // once, queues behind c, which was scheduled earlier for the same instant.
  j.delayedCall(300ms, [&] {
    log += at("a", j.now());
    j.delayedCall(100ms, [&] { log += at("b", j.now()); });
    j.delayedCall(0ms, [&] { log += at("z", j.now()); });
  });
  j.delayedCall(300ms, [&] { log += at("c", j.now()); });
  j.delayedCall(2s, [&] { log += at("late", j.now()); });
  j.runDue(Micros(1'000'000));
  EXPECT_EQ(log, "a@300000 c@300000 z@300000 b@400000 ");
  EXPECT_EQ(j.now(), Micros(1'000'000));
  EXPECT_EQ(j.pendingCount(), 1u);
}

TEST(Juggler, CancelFromWithinACall) {
  Juggler j;
  std::string log;
  // Declared up front and captured by reference, because each callback is built before the id it
  // cancels is known; both are filled in before runDue runs anything.
  TaskId b = 0, rep = 0;
  int repeats = 0;
  j.delayedCall(10ms, [&] {
    log += "a";
    EXPECT_TRUE(j.cancel(b));
  });
  b = j.delayedCall(10ms, [&] { log += "b"; });
  rep = j.repeatingCall(5ms, [&] {
    log += "r";
    if (++repeats == 3) j.cancel(rep);
  });
  j.delayedCall(30ms, [&] { log += "d"; });
  j.runDue(Micros(100'000));
  EXPECT_EQ(log, "rarrd");  // at 10 ms: a, scheduled first, then r's second call
  EXPECT_FALSE(j.pending(b));
  EXPECT_FALSE(j.pending(rep));
  EXPECT_EQ(j.pendingCount(), 0u);
}

TEST(Juggler, FiveHundredDelaysRunInDueThenSchedulingOrder) {
  Juggler j;
  std::vector<Millis> delays;
  // A fixed seed gives the same 500 delays on each run. They lie in 0..199 ms, so 500 values in
  // 200 slots must collide, which puts the order among ties to the test.
  uint32_t seed = 12345;
  for (int i = 0; i < 500; ++i) {
    seed = seed * 1103515245u + 12345u;
    delays.push_back(Millis((seed >> 16) % 200));  // many ties
  }
  std::vector<int> ran;
  std::vector<Micros> when;
  for (int i = 0; i < 500; ++i)
    j.delayedCall(delays[i], [&, i] {
      ran.push_back(i);
      when.push_back(j.now());
    });
  for (int step = 0; step < 40; ++step) j.runDue(Micros(step * 5'300));  // uneven steps
  j.runDue(Micros(1'000'000));

  std::vector<int> expected(500);
  std::iota(expected.begin(), expected.end(), 0);
  // Has to be a stable sort: equal delays keep their index order, which is the order they were
  // scheduled in.
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return delays[a] < delays[b]; });
  EXPECT_EQ(ran, expected);
  ASSERT_EQ(when.size(), 500u);
  for (size_t k = 0; k < ran.size(); ++k) EXPECT_EQ(when[k], Micros(delays[ran[k]])) << "call " << ran[k];
  EXPECT_EQ(j.pendingCount(), 0u);
}

TEST(Juggler, RepeatingCallKeepsItsPeriodAndSurvivesAThrow) {
  TraceCapture trace;
  Juggler j;
  std::string log;
  int n = 0;
  // The throw at 500 ms comes after the log entry, so that call still shows. The entries at 750
  // and 1000 ms prove that the repetition goes on, the last one because a call due exactly at the
  // runDue target is included.
  j.repeatingCall(250ms, [&] {
    log += at("r", j.now());
    if (++n == 2) throw std::runtime_error("tick failed");
  });
  j.delayedCall(10ms, [] { throw std::logic_error("bad step"); });
  j.delayedCall(20ms, [&] { log += "after "; });
  j.runDue(Micros(1'000'000));
  EXPECT_EQ(log, "after r@250000 r@500000 r@750000 r@1000000 ");
  EXPECT_TRUE(trace.contains("tick failed"));
  EXPECT_TRUE(trace.contains("bad step"));
}

// --- the runtime clock: frames at k/30 s, timed calls at their exact instants ---

class RuntimeClockTest : public ::testing::Test {
 protected:
  RuntimeClockTest() : runtime({}, {}) {
    runtime.frames().addEventListener(Event::ENTER_FRAME, "log",
                                      [this](Event&) { log += at("f", runtime.now()); });
  }
  Runtime runtime;
  std::string log;
};

TEST(RuntimeClock, TimedCallsAndFramesInterleaveTheSameWhateverTheSteps) {
  // Each row adds up to 110 ms, for example 33,333 + 1 + 16,666 + 1 + 59,999 = 110,000 µs. Some
  // steps end exactly on a frame or a call, others just beside one, and the log must not differ.
  const std::vector<std::vector<Micros>> chunkings = {
      {Micros(110'000)},
      std::vector<Micros>(22, Micros(5'000)),
      {Micros(33'333), Micros(1), Micros(16'666), Micros(1), Micros(60'000 - 1)},
      {Micros(0), Micros(109'999), Micros(1)},
  };
  for (const auto& chunks : chunkings) {
    Runtime runtime({}, {});
    std::string log;
    runtime.frames().addEventListener(Event::ENTER_FRAME, "log", [&](Event&) { log += at("f", runtime.now()); });
    runtime.juggler().delayedCall(50ms, [&] {
      log += at("d50", runtime.now());
      runtime.juggler().delayedCall(50ms, [&] { log += at("d50+50", runtime.now()); });
    });
    runtime.juggler().delayedCall(10ms, [&] { log += at("d10", runtime.now()); });
    runtime.juggler().delayedCall(100ms, [&] { log += at("d100", runtime.now()); });
    for (Micros c : chunks) runtime.advance(c);
    // At 100 ms a frame and two calls meet: the calls go first.
    EXPECT_EQ(log,
              "d10@10000 f@33333 d50@50000 f@66666 d100@100000 d50+50@100000 f@100000 ")
        << chunks.size() << " chunks";
    EXPECT_EQ(runtime.frameCount(), 3u);
    EXPECT_EQ(runtime.now(), Micros(110'000));
  }
}

TEST_F(RuntimeClockTest, FramesAdvancePlayheadsThenEnterFrameThenAnimations) {
  // Prints the step in units of 1/3000 s. A frame of 1/30 s gives 100, while one of 33,333 µs
  // would give 99.999 and be cut to 99, so the rounded clock time cannot pass for the frame
  // length.
  struct Probe : Animatable {
    std::string& log;
    explicit Probe(std::string& l) : log(l) {}
    void advanceTime(Seconds dt) override { log += "anim(" + std::to_string(static_cast<int>(dt.count() * 3000)) + ") "; }
    bool isComplete() const override { return false; }
  };
  auto clip = std::make_shared<Clip>(makeTimeline("Two", 2));
  clip->addFrameScript(2, [this] { log += "clip2 "; });
  runtime.stage().addChild(clip);
  clip->initialize();
  runtime.juggler().add(std::make_shared<Probe>(log));
  runtime.advanceFrames(1);
  EXPECT_EQ(log, "clip2 f@33333 anim(100) ");
}

// Adding up rounded frames would give 30 × 33,333 = 999,990 µs, so the frame times must not build
// up rounding errors. The second advance ends at 1,999,999 µs, one short of frame 60 at 2,000,000,
// hence 59.
TEST_F(RuntimeClockTest, ThirtyFramesMakeOneSecondExactly) {
  runtime.advanceFrames(30);
  EXPECT_EQ(runtime.frameCount(), 30u);
  EXPECT_EQ(runtime.now(), Micros(1'000'000));
  EXPECT_EQ(runtime.timerMs(), 1000);
  runtime.advance(Micros(999'999));
  EXPECT_EQ(runtime.frameCount(), 59u);
}

// With no listener to prevent it, Back requests the exit in the middle of the advance. The fixture
// logs frames too, so the empty log rules out the frames from 33,333 µs on as well as the call at
// 20 ms.
TEST_F(RuntimeClockTest, ExitStopsTheRestOfTheAdvance) {
  runtime.juggler().delayedCall(10ms, [&] { runtime.app().keyDown(Key::Back); });
  runtime.juggler().delayedCall(20ms, [&] { log += "later "; });
  runtime.advance(Micros(100'000));
  EXPECT_TRUE(runtime.app().exitRequested());
  EXPECT_EQ(log, "");
}

TEST_F(RuntimeClockTest, ThrowingTimedCallEndsOnlyItself) {
  TraceCapture trace;
  runtime.juggler().delayedCall(10ms, [] { throw std::runtime_error("clip gone"); });
  runtime.juggler().delayedCall(10ms, [&] { log += "next "; });
  runtime.advance(Micros(40'000));
  EXPECT_EQ(log, "next f@33333 ");
  EXPECT_TRUE(trace.contains("clip gone")) << ::testing::PrintToString(trace.lines());
}

// --- Timer ---

class TimerTest : public ::testing::Test {
 protected:
  // The timer is given the runtime's juggler, so runtime must stay declared before timer. The hook
  // runs while the tick is still being dispatched, which lets a test stop the timer or change its
  // count from inside a tick.
  TimerTest() : runtime({}, {}), timer(runtime.juggler(), 100ms, 3) {
    timer.addEventListener(TimerEvent::TIMER, "tick", [this](Event&) {
      log += at(("t" + std::to_string(timer.currentCount())).c_str(), runtime.now() - origin);
      if (onTick) onTick();
    });
    timer.addEventListener(TimerEvent::TIMER_COMPLETE, "done",
                           [this](Event&) { log += at("done", runtime.now() - origin); });
  }
  // Times in the log count from here.
  void restart() {
    log.clear();
    origin = runtime.now();
  }
  Micros origin{0};
  Runtime runtime;
  Timer timer;
  std::string log;
  std::function<void()> onTick;
};

TEST_F(TimerTest, TicksThenCompletesAfterTheLastTick) {
  timer.start();
  runtime.advance(Micros(1'000'000));
  EXPECT_EQ(log, "t1@100000 t2@200000 t3@300000 done@300000 ");
  EXPECT_FALSE(timer.running());
}

TEST_F(TimerTest, RepeatCountRaisedWhileRunning) {
  const struct {
    int raiseOnTick;
    const char* expected;
  } cases[] = {
      {1, "t1@100000 t2@200000 t3@300000 t4@400000 done@400000 "},
      {3, "t1@100000 t2@200000 t3@300000 t4@400000 done@400000 "},  // on the last tick itself
  };
  for (const auto& c : cases) {
    restart();
    timer.reset();
    timer.setRepeatCount(3);
    onTick = [&] {
      // The tick count equals raiseOnTick once per run, so the repeat count goes from 3 to 4 and
      // no further. Raised on tick 3, it must be seen after the listeners have run, or the timer
      // would complete at 300 ms.
      if (timer.currentCount() == c.raiseOnTick) timer.setRepeatCount(timer.repeatCount() + 1);
    };
    timer.start();
    runtime.advance(Micros(1'000'000));
    EXPECT_EQ(log, c.expected) << "raised on tick " << c.raiseOnTick;
  }
}

TEST_F(TimerTest, StoppedOnItsLastTickDoesNotComplete) {
  onTick = [&] {
    if (timer.currentCount() == 3) timer.stop();
  };
  timer.start();
  runtime.advance(Micros(1'000'000));
  EXPECT_EQ(log, "t1@100000 t2@200000 t3@300000 ");
}

// The first run is 50 ms into its third period when it is reset at 250 ms. That part is dropped:
// the next tick comes a full period after the restart, at 350 ms, and counts as t1 again.
TEST_F(TimerTest, ResetAndStartCountsAfresh) {
  timer.start();
  runtime.advance(Micros(250'000));
  timer.reset();
  timer.start();
  runtime.advance(Micros(1'000'000));
  EXPECT_EQ(log, "t1@100000 t2@200000 t1@350000 t2@450000 t3@550000 done@550000 ");
}

TEST(TimerLifetime, AListenerMayDestroyItsTimerOnTheLastTick) {
  Runtime runtime({}, {});
  auto timer = std::make_unique<Timer>(runtime.juggler(), Millis(100), 1);
  int ticks = 0;
  // The unique_ptr is captured by reference, so the listener destroys the Timer while that timer's
  // own dispatch is still running. Nothing of it may stay behind in the juggler either.
  timer->addEventListener(TimerEvent::TIMER, "drop", [&](Event&) {
    ++ticks;
    timer.reset();  // the tick must not touch the timer afterwards
  });
  timer->start();
  runtime.advance(Micros(500'000));
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(runtime.juggler().pendingCount(), 0u);
}

// --- Application keys ---

TEST(ApplicationKeys, BackLeavesUnlessAListenerPreventsIt) {
  const struct {
    Key key;
    bool prevent;
    bool exits;
  } cases[] = {
      {Key::Back, false, true}, {Key::Back, true, false},  {Key::Menu, false, false},
      {Key::Search, false, false}, {Key::Other, false, false},
  };
  for (const auto& c : cases) {
    Application app;
    int exiting = 0;
    app.addEventListener(Event::EXITING, "x", [&](Event&) { ++exiting; });
    if (c.prevent) app.addEventListener(KeyboardEvent::KEY_DOWN, "p", [](Event& e) { e.preventDefault(); });
    app.keyDown(c.key);
    EXPECT_EQ(app.exitRequested(), c.exits) << keyName(c.key) << (c.prevent ? " prevented" : "");
    EXPECT_EQ(exiting, c.exits ? 1 : 0) << keyName(c.key);
  }
}

// The panel is registered second but runs first through its priority of 100. It needs both calls:
// one keeps the key from leaveDialog, the other keeps the application from exiting.
TEST(ApplicationKeys, HighPriorityHandlerStopsTheKeyAndKeepsTheGameRunning) {
  Application app;
  std::string log;
  app.addEventListener(KeyboardEvent::KEY_DOWN, "leaveDialog", [&](Event&) { log += "leave "; }, 0);
  app.addEventListener(KeyboardEvent::KEY_DOWN, "panel", [&](Event& e) {
    log += "panel ";
    e.preventDefault();
    e.stopImmediatePropagation();
  }, 100);
  app.keyDown(Key::Back);
  EXPECT_EQ(log, "panel ");
  EXPECT_FALSE(app.exitRequested());
}

TEST(ApplicationKeys, ExitingIsAnnouncedOnce) {
  Application app;
  int exiting = 0;
  app.addEventListener(Event::EXITING, "x", [&](Event&) { ++exiting; });
  app.exit();
  app.keyDown(Key::Back);
  app.exit();
  EXPECT_EQ(exiting, 1);
}

}  // namespace
}  // namespace rt
