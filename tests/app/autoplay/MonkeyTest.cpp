#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "TestTree.h"
#include "app/autoplay/EventLog.h"
#include "app/autoplay/LastWords.h"
#include "app/autoplay/Monkey.h"
#include "runtime/Event.h"
#include "runtime/Trace.h"

// The monkey against small scenes whose faults the tests plant: a handler that throws, a root
// that leaves the game's screens, a back key that quits; and what a crash or a hang still says.
namespace autoplaytest {
namespace {

using autoplay::Monkey;
using autoplay::MonkeyOptions;

struct MonkeyRun {
  explicit MonkeyRun(uint64_t seed, double seconds = 120) {
    options.seed = seed;
    options.duration = rt::Micros(static_cast<int64_t>(seconds * 1e6));
    options.out = &out;
    options.err = &err;
  }
  MonkeyOptions options;
  std::ostringstream out, err;
  rt::TraceCapture trace;  // the monkey traces every event: kept out of the test's output
};

// Three buttons on the start page that do nothing, where the monkey's presses go.
void addButtons(TestTree& tree) {
  tree.show("startpage");
  for (int i = 0; i < 3; ++i) tree.add("button" + std::to_string(i), 1, {100.0 + 400 * i, 300, 200, 120}).setButtonMode(true);
}

TEST(Monkey, AHandlerThatThrowsFailsTheRunWithTheSeedAndTheLastEvents) {
  TestTree tree;
  addButtons(tree);
  tree.runtime.stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, "trap", [](rt::Event& e) {
    if (auto* o = e.targetObject(); o && o->name() == "button1") throw std::runtime_error("the trap went off");
  });
  MonkeyRun run(7);
  Monkey monkey(run.options);
  EXPECT_EQ(monkey.play(tree.runtime, *tree.root), 1);
  const std::string err = run.err.str();
  EXPECT_NE(err.find("monkey: seed 7: a handler ended in an error: Error in "), std::string::npos) << err;
  EXPECT_NE(err.find("the trap went off"), std::string::npos) << err;
  EXPECT_NE(err.find("monkey: seed 7: the last events"), std::string::npos) << err;
  const auto events = monkey.lastEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_LE(events.size(), autoplay::EventLog::kKept);
  // The event that pressed the trap is the last one quoted.
  EXPECT_NE(err.find("  " + events.back() + "\n"), std::string::npos) << err;
  EXPECT_LT(monkey.played(), run.options.duration);
}

// A root of its own with a tenth frame whose label is none of the game's screens, and an
// eleventh with no label at all.
struct OddRoot {
  OddRoot() {
    auto t = std::make_shared<rt::Timeline>();
    t->className = "Root";
    t->totalFrames = 11;
    t->labels = {{"startpage", 2}, {"selectionpage", 3}, {"level1", 4},  {"level2", 5},     {"level3", 6},
                 {"level4", 7},    {"endpage", 8},       {"loaderpage", 9}, {"bonuspage", 10}};
    root = std::make_shared<rt::Clip>(t);
    runtime.stage().addChild(root);
    root->initialize();
    root->gotoAndStop("startpage");
  }
  rt::Runtime runtime{rt::RuntimeConfig{}, rt::RuntimeServices{}};
  rt::ClipPtr root;
};

TEST(Monkey, ARootOffTheGamesScreensFailsTheRun) {
  struct Case {
    const char* name;
    void (*fault)(OddRoot&);
    const char* says;
  };
  const Case cases[] = {
      {"an unknown label", [](OddRoot& r) { r.root->gotoAndStop("bonuspage"); },
       "the root shows frame 10 (label 'bonuspage'), not one of the game's screens"},
      {"an unlabelled frame", [](OddRoot& r) { r.root->gotoAndStop(11); }, "the root shows frame 11 (label '')"},
      {"off the stage", [](OddRoot& r) { r.runtime.stage().removeChild(*r.root); },
       "the game's root is no longer on the stage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OddRoot odd;
    odd.runtime.app().addEventListener(rt::KeyboardEvent::KEY_DOWN, "fault", [&](rt::Event&) { c.fault(odd); });
    MonkeyRun run(3);
    Monkey monkey(run.options);
    EXPECT_EQ(monkey.play(odd.runtime, *odd.root), 1);
    EXPECT_NE(run.err.str().find(c.says), std::string::npos) << run.err.str();
  }
}

TEST(Monkey, TheSameSeedPlaysTheSameEvents) {
  auto play = [](uint64_t seed) {
    TestTree tree;
    addButtons(tree);
    tree.show("endpage");
    MonkeyRun run(seed, 60);
    Monkey monkey(run.options);
    EXPECT_EQ(monkey.play(tree.runtime, *tree.root), 0) << run.err.str();
    return std::make_pair(monkey.digest(), monkey.lastEvents());
  };
  const auto a = play(5), b = play(5), c = play(6);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
  EXPECT_NE(a.first, c.first);
}

// Back quits this game at once: each launch ends early, the next goes on with the time left,
// and once the time is up the bot finishes the game (here: waits out the end page).
TEST(Monkey, WhenTheGameQuitsItIsLaunchedAgainAndTheTimeGoesOn) {
  MonkeyRun run(11, 300);
  Monkey monkey(run.options);
  int status = 0;
  do {
    TestTree tree;
    addButtons(tree);
    tree.show("endpage");
    tree.runtime.app().addEventListener(rt::KeyboardEvent::KEY_DOWN, "quit", [&tree](rt::Event& e) {
      if (static_cast<rt::KeyboardEvent&>(e).key == rt::Key::Back) tree.runtime.app().exit();
    });
    const rt::Micros before = monkey.played();
    status = monkey.play(tree.runtime, *tree.root);
    EXPECT_GT(monkey.played(), before);
    if (monkey.relaunch()) {
      EXPECT_TRUE(tree.runtime.app().exitRequested());
    }
  } while (status == 0 && monkey.relaunch() && monkey.launches() < 100);
  EXPECT_EQ(status, 0) << run.err.str();
  EXPECT_GE(monkey.launches(), 3);
  EXPECT_GE(monkey.played(), run.options.duration);
  EXPECT_NE(run.out.str().find("the bot finished the game"), std::string::npos) << run.out.str();
}

TEST(MonkeyLastWords, ACrashStillPrintsTheSeedAndTheLastEvents) {
  auto crash = [] {
    autoplay::EventLog log;
    for (int i = 1; i <= 25; ++i) log.add("tap " + std::to_string(i));
    autoplay::LastWords words("monkey: seed 3: ", log, std::chrono::seconds(60));
    ::raise(SIGSEGV);
  };
  // The oldest five fell out of the log; the twentieth kept is the last.
  EXPECT_EXIT(crash(), testing::KilledBySignal(SIGSEGV),
              "monkey: seed 3: the game crashed: SIGSEGV; the last events:\n  tap 6\n(  tap [0-9]+\n)*  tap 25\n");
}

TEST(MonkeyLastWords, AnEventThatNeverEndsIsAHang) {
  auto hang = [] {
    autoplay::EventLog log;
    log.add("key back");
    autoplay::LastWords words("monkey: seed 4: ", log, std::chrono::milliseconds(300));
    words.progress();
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  EXPECT_EXIT(hang(), testing::ExitedWithCode(1), "monkey: seed 4: the game hung: .*; the last events:\n  key back\n");
}

}  // namespace
}  // namespace autoplaytest
