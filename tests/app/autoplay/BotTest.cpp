#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "TestTree.h"
#include "app/autoplay/Autoplay.h"
#include "runtime/Event.h"

// The bot against small scenes whose rules the tests play themselves, through listeners on the
// stage as a level's handlers would be: the bot only sees the tree and moves the pointer.
namespace autoplaytest {
namespace {

using autoplay::Autoplay;
using autoplay::Options;
using autoplay::Pace;

struct NamedPace {
  const char* name;
  Pace pace;
};
const NamedPace kPaces[] = {{"instant", Pace::instant()}, {"human", Pace::human()}};

// A level screen with the hand (its working area 10 x 10, 60 right of and 40 below the
// pointer, so aiming the pointer itself at a spot misses it), the hint and the bar.
struct LevelBench {
  explicit LevelBench(Pace pace = Pace::instant()) {
    tree.show("level1");
    hand = &tree.add("dragMc", 61, {1600, 300, 0, 0});
    hitmc = &tree.add(*hand, "hitmc", 1, {55, 35, 10, 10});
    hand->setMouseEnabled(false);
    hand->setMouseChildren(false);
    hint = &tree.add("arrowMc", 17, {0, 0, 0, 0});
    bar = &tree.add("bar_mc", 5, {1200, 100, 0, 0});
    inner = &tree.add(*bar, "bar_mc", 35, {0, 0, 40, 200});
    options.pace = pace;
    options.out = &out;
    options.err = &err;
  }

  void take(int handFrame) {
    hand->gotoAndStop(handFrame);
    hand->startDrag(true);
  }
  void drop() {
    hand->stopDrag();
    hand->gotoAndStop(1);
    hand->setX(1600);
  }
  bool handOver(const rt::DisplayObject& o) const { return hitmc->hitTestObject(o); }

  template <class F>
  void on(std::string_view type, F f) {
    tree.runtime.stage().addEventListener(type, "test" + std::to_string(++listeners), [f](rt::Event& e) { f(e); });
  }

  // Runs the bot until it finishes or `seconds` of game time pass.
  void play(Autoplay& bot, double seconds) {
    double end = tree.now() + seconds;
    while (!bot.finished() && tree.now() < end) tree.runtime.advanceFrames(1);
  }

  TestTree tree;
  rt::Clip* hand;
  rt::Clip* hitmc;
  rt::Clip* hint;
  rt::Clip* bar;
  rt::Clip* inner;
  Options options;
  std::ostringstream out, err;
  int listeners = 0;
};

TEST(Bot, StuckOnlyAfterSixtySecondsWithoutProgress) {
  for (const auto& [name, pace] : kPaces) {
    SCOPED_TRACE(name);
    LevelBench b(pace);
    b.take(7);
    b.hint->gotoAndStop(8);
    b.tree.add(*b.hint, "hit", 1, {600, 300, 30, 30});
    b.bar->gotoAndStop(2);
    Autoplay bot(b.tree.runtime, *b.tree.root, b.options);
    bot.attach();
    b.tree.advance(59.9);
    EXPECT_FALSE(bot.finished());
    b.tree.advance(0.2);
    ASSERT_TRUE(bot.finished());
    EXPECT_EQ(bot.status(), 1);
    EXPECT_EQ(b.out.str(), "autoplay: level1\n");
    // It goes on dropping and rubbing in turn, so the message names whichever it was at.
    const std::string message = b.err.str();
    EXPECT_EQ(message.rfind("autoplay: stuck on level1: nothing advanced for 60 s of game time while ", 0), 0u)
        << message;
    EXPECT_NE(message.find(" the tool of hand frame 7 o"), std::string::npos) << message;
    EXPECT_NE(message.find(" arrowMc.hit (hand frame 7, hint frame 8, bar 2 (1/35), icons -)\n"), std::string::npos)
        << message;
  }
}

// A piece that always comes back changes the hand's frame on every try, yet achieves nothing.
TEST(Bot, APieceThatKeepsComingBackIsStuckToo) {
  LevelBench b;
  auto& piece = b.tree.add("dust011", 4, {200, 600, 40, 40});
  auto& slot = b.tree.add("toy01", 3, {800, 500, 80, 80});
  slot.gotoAndStop(3);
  TestTree::offer(piece);
  int picks = 0;
  b.on(rt::MouseEvent::MOUSE_DOWN, [&](rt::Event& e) {
    if (e.targetObject() != &piece || !piece.buttonMode() || piece.currentFrame() != 2) return;
    ++picks;
    piece.gotoAndStop(3);
    slot.gotoAndStop(2);
    b.take(14);
  });
  b.on(rt::MouseEvent::MOUSE_UP, [&](rt::Event&) {
    if (b.hand->currentFrame() != 14) return;
    b.drop();
    piece.gotoAndStop(2);
    slot.gotoAndStop(3);
  });
  Autoplay bot(b.tree.runtime, *b.tree.root, b.options);
  bot.attach();
  b.play(bot, 120);
  ASSERT_TRUE(bot.finished());
  EXPECT_EQ(bot.status(), 1);
  EXPECT_GT(picks, 10);
  EXPECT_NEAR(b.tree.now(), 60, 0.5);
  const std::string message = b.err.str();
  EXPECT_EQ(message.rfind("autoplay: stuck on level1: nothing advanced for 60 s of game time while ", 0), 0u)
      << message;
  EXPECT_NE(message.find("dust011"), std::string::npos) << message;
}

// The game's rub rule: every move counts while the working area overlaps the hint's `hit`.
TEST(Bot, RubsUntilTheBarIsFull) {
  for (const auto& [name, pace] : kPaces) {
    SCOPED_TRACE(name);
    LevelBench b(pace);
    auto& panel = b.tree.add("panel001", 7, {1100, 100, 0, 0});
    auto& icon = b.tree.add(panel, "ic02", 4, {0, 0, 60, 60});
    auto& hit = b.tree.add(*b.hint, "hit", 1, {600, 300, 30, 30});
    TestTree::offer(icon);
    int counted = 0, releasesWithTool = 0;
    double completedAt = -1;
    b.on(rt::MouseEvent::MOUSE_DOWN, [&](rt::Event& e) {
      if (e.targetObject() != &icon || !icon.buttonMode()) return;
      icon.setMouseEnabled(false);
      icon.gotoAndStop(3);
      b.take(7);
      b.hint->gotoAndStop(8);
      b.bar->gotoAndStop(2);
    });
    b.on(rt::MouseEvent::MOUSE_UP, [&](rt::Event&) { releasesWithTool += b.hand->currentFrame() == 7; });
    b.on(rt::MouseEvent::MOUSE_MOVE, [&](rt::Event&) {
      if (b.hand->currentFrame() != 7 || !b.handOver(hit)) return;
      ++counted;
      b.inner->nextFrame();
      if (b.inner->currentFrame() == 35) {
        b.drop();
        b.hint->gotoAndStop(1);
        completedAt = b.tree.now();
      }
    });
    Autoplay bot(b.tree.runtime, *b.tree.root, b.options);
    bot.attach();
    b.play(bot, 20);
    EXPECT_FALSE(bot.finished()) << b.err.str();
    EXPECT_EQ(counted, 34);
    EXPECT_GT(completedAt, 0);
    // It tried a release over the spot once (that is how a drop tool shows itself), then rubbed.
    EXPECT_EQ(releasesWithTool, 1);
  }
}

// Rub targets in their own bounds: the arrow says which of the dirty clips to rub.
TEST(Bot, RubsTheTargetsTheArrowsPointAt) {
  LevelBench b;
  b.take(8);
  b.hint->gotoAndStop(9);
  b.bar->gotoAndStop(3);
  // Another step's target, first in the tree and right under the hint's drawing.
  auto& other = b.tree.add("clean002", 35, {900, 200, 80, 60});
  auto& wanted = b.tree.add("clean003", 35, {300, 500, 80, 60});
  b.tree.add(*b.hint, "a11", 1, {320, 430, 20, 40});
  b.tree.add(*b.hint, "drawing", 1, {700, 100, 400, 200});
  int counted = 0, movesOverOther = 0;
  b.on(rt::MouseEvent::MOUSE_MOVE, [&](rt::Event&) {
    if (b.hand->currentFrame() != 8) return;
    if (b.handOver(other) && wanted.currentFrame() < 35) ++movesOverOther;
    if (!b.handOver(wanted) || wanted.currentFrame() >= 35) return;
    wanted.nextFrame();
    b.inner->nextFrame();
    ++counted;
  });
  Autoplay bot(b.tree.runtime, *b.tree.root, b.options);
  bot.attach();
  b.play(bot, 5);
  EXPECT_EQ(wanted.currentFrame(), 35);
  EXPECT_EQ(counted, 34);
  EXPECT_EQ(movesOverOther, 0);
}

TEST(Bot, DropsWithTheWorkingAreaOnTheSpot) {
  for (const auto& [name, pace] : kPaces) {
    SCOPED_TRACE(name);
    LevelBench b(pace);
    b.take(12);
    b.hint->gotoAndStop(13);
    auto& spot = b.tree.add(*b.hint, "hit", 1, {600, 300, 20, 20});
    int drops = 0, misses = 0;
    rt::Point pointerAtDrop;
    b.on(rt::MouseEvent::MOUSE_UP, [&](rt::Event&) {
      if (b.hand->currentFrame() != 12) return;
      if (!b.handOver(spot)) {
        ++misses;
        return;
      }
      ++drops;
      pointerAtDrop = b.tree.runtime.stage().pointer();
      b.drop();
      b.hint->gotoAndStop(1);
    });
    Autoplay bot(b.tree.runtime, *b.tree.root, b.options);
    bot.attach();
    b.play(bot, 3);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(misses, 0);
    EXPECT_NEAR(pointerAtDrop.x, 610 - 60, 0.01);
    EXPECT_NEAR(pointerAtDrop.y, 310 - 40, 0.01);
  }
}

// Level 1's stroke: one press that passes over hit01 and then over hit02.
TEST(Bot, StrokesFromTheFirstMarkToTheSecond) {
  for (const auto& [name, pace] : kPaces) {
    SCOPED_TRACE(name);
    LevelBench b(pace);
    auto& spot = b.tree.add("dust022", 20, {400, 300, 200, 60});
    auto& first = b.tree.add(spot, "hit01", 1, {10, 20, 16, 16});
    auto& second = b.tree.add(spot, "hit02", 1, {170, 20, 16, 16});
    spot.gotoAndStop(3);
    b.take(2);
    int starthit = 0;
    bool drawing = false, stroked = false;
    b.on(rt::MouseEvent::MOUSE_DOWN, [&](rt::Event&) {
      if (b.hand->currentFrame() != 2) return;
      drawing = true;
      starthit = 1;
    });
    b.on(rt::MouseEvent::MOUSE_MOVE, [&](rt::Event&) {
      if (b.hand->currentFrame() != 2 || spot.currentFrame() != 3) return;
      if (drawing && b.handOver(first) && starthit == 1) {
        starthit = 2;
      } else if (b.handOver(second) && starthit == 2) {
        stroked = true;
        b.drop();
        spot.gotoAndStop(4);
      }
    });
    b.on(rt::MouseEvent::MOUSE_UP, [&](rt::Event&) {
      if (b.hand->currentFrame() == 2) starthit = 0;
    });
    Autoplay bot(b.tree.runtime, *b.tree.root, b.options);
    bot.attach();
    b.play(bot, 5);
    EXPECT_TRUE(stroked) << bot.intent();
  }
}

TEST(Bot, CarriesAPieceToWhereTheLevelShowsIt) {
  enum class Place { Slot, HintArea };
  for (Place place : {Place::Slot, Place::HintArea}) {
    SCOPED_TRACE(place == Place::Slot ? "slot" : "hint area");
    LevelBench b;
    auto& piece = b.tree.add("dust012", 4, {200, 600, 40, 40});
    auto& slot = b.tree.add("toy02", 3, {800, 500, 30, 30});
    slot.gotoAndStop(3);
    rt::Clip* area = nullptr;
    if (place == Place::HintArea) area = &b.tree.add(*b.hint, "hit", 1, {100, 100, 30, 30});
    TestTree::offer(piece);
    int placed = 0, missed = 0;
    b.on(rt::MouseEvent::MOUSE_DOWN, [&](rt::Event& e) {
      if (e.targetObject() != &piece || piece.currentFrame() != 2) return;
      piece.gotoAndStop(3);
      b.take(15);
      if (area)
        b.hint->gotoAndStop(3);
      else
        slot.gotoAndStop(2);
    });
    b.on(rt::MouseEvent::MOUSE_UP, [&](rt::Event&) {
      if (b.hand->currentFrame() != 15) return;
      bool ok = b.handOver(area ? static_cast<rt::DisplayObject&>(*area) : slot);
      b.drop();
      if (ok) {
        ++placed;
        piece.gotoAndStop(4);
        slot.gotoAndStop(1);
      } else {
        ++missed;
        piece.gotoAndStop(2);
        slot.gotoAndStop(3);
      }
      b.hint->gotoAndStop(1);
    });
    Autoplay bot(b.tree.runtime, *b.tree.root, b.options);
    bot.attach();
    b.play(bot, 3);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(missed, 0);
  }
}

// Start page, selection page (the next level to play is the open one not yet finished), end
// page: one line per screen, and the end only once the end page has settled.
TEST(Bot, WalksTheScreensAndEndsOnTheEndPage) {
  TestTree tree;
  std::ostringstream out, err;
  Options options;
  options.out = &out;
  options.err = &err;
  tree.show("startpage");
  auto& screen = tree.add("playscreen", 1, {0, 0, 0, 0});
  auto& play = tree.add(screen, "playBut", 1, {590, 600, 100, 60});
  play.setButtonMode(true);
  play.setMouseChildren(false);
  rt::Clip* buttons[5] = {};
  for (int n = 1; n <= 4; ++n) {
    buttons[n] = &tree.add("level" + std::to_string(n) + "Mc", 3, {100.0 + 250 * (n - 1), 300, 120, 120});
    buttons[n]->setButtonMode(true);
    buttons[n]->setMouseChildren(false);
    buttons[n]->setVisible(false);
  }
  std::string pressed;
  double endAt = -1;
  play.addEventListener(rt::MouseEvent::CLICK, "play", [&](rt::Event&) {
    play.removeEventListener(rt::MouseEvent::CLICK, "play");  // play works once, as in the game
    tree.runtime.juggler().delayedCall(rt::Millis(1800), [&] {
      tree.show("selectionpage");
      screen.setVisible(false);
      for (int n = 1; n <= 4; ++n) {
        buttons[n]->setVisible(true);
        buttons[n]->setMouseEnabled(n <= 3);
        buttons[n]->gotoAndStop(n <= 2 ? 3 : n == 3 ? 2 : 1);
      }
    });
  });
  tree.runtime.stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, "levels", [&](rt::Event& e) {
    for (int n = 1; n <= 4; ++n)
      if (e.targetObject() == buttons[n] && tree.root->currentLabel() == "selectionpage") {
        pressed += buttons[n]->name();
        tree.show("endpage");
        endAt = tree.now();
        for (int k = 1; k <= 4; ++k) buttons[k]->setVisible(false);
      }
  });
  Autoplay bot(tree.runtime, *tree.root, options);
  bot.attach();
  while (endAt < 0 && tree.now() < 30) tree.runtime.advanceFrames(1);
  ASSERT_GT(endAt, 0) << bot.intent();
  tree.advance(2.9);
  EXPECT_FALSE(bot.finished());
  tree.advance(0.2);
  EXPECT_TRUE(bot.finished());
  EXPECT_EQ(bot.status(), 0);
  EXPECT_EQ(pressed, "level3Mc");
  EXPECT_EQ(out.str(), "autoplay: startpage\nautoplay: selectionpage\nautoplay: endpage\n");
  EXPECT_EQ(err.str(), "");
}

// A button that slides in is pressed once it has arrived; a piece that pulses in place (the
// glow of pieces ready to take) is at rest all the while.
TEST(Bot, PressesWhatHasComeToRestEvenIfItPulses) {
  LevelBench b(Pace::human());
  auto& piece = b.tree.add("dust011", 4, {0, 0, 40, 40});
  auto& done = b.tree.add("donebtn", 1, {1600, 650, 100, 60});
  done.setButtonMode(true);
  done.setMouseChildren(false);
  TestTree::offer(piece);
  int frame = 0;
  // Pulses about its centre (200, 600) every frame; the done button slides to x = 1100 over 4 s.
  b.tree.runtime.frames().addEventListener(rt::Event::ENTER_FRAME, "animate", [&](rt::Event&) {
    ++frame;
    double scale = 1 + 0.2 * std::sin(frame * 0.7);
    piece.setScaleX(scale);
    piece.setScaleY(scale);
    piece.setX(200 - 20 * scale);
    piece.setY(600 - 20 * scale);
    done.setX(std::max(1100.0, 1600 - frame * 125.0 / 30));
  });
  double pickedAt = -1, donePressedAt = -1;
  b.on(rt::MouseEvent::MOUSE_DOWN, [&](rt::Event& e) {
    if (e.targetObject() == &piece && piece.currentFrame() == 2) {
      pickedAt = b.tree.now();
      piece.gotoAndStop(4);
      piece.setButtonMode(false);
    }
    if (e.targetObject() == &done) donePressedAt = b.tree.now();
  });
  Autoplay bot(b.tree.runtime, *b.tree.root, b.options);
  bot.attach();
  b.play(bot, 6);
  EXPECT_GT(pickedAt, 0);
  EXPECT_LT(pickedAt, 1);
  EXPECT_GE(donePressedAt, 4);
}

// On a detour's screen the bot first opens what the detour names (a window on the stage, as the
// game's panels are), looks at it and closes it, then goes on; a window that never shows is
// given up after 10 s, said so, and the bot goes on all the same.
TEST(Bot, TakesItsDetoursBeforeGoingOn) {
  for (bool windowWorks : {true, false}) {
    SCOPED_TRACE(windowWorks ? "the window shows" : "the window never shows");
    TestTree tree;
    std::ostringstream out, err;
    Options options;
    options.out = &out;
    options.err = &err;
    options.detours = {{"startpage", "corner.infoBtn", "stage.infoWindow", "stage.infoWindow.btnClose"}};
    tree.show("startpage");
    auto& screen = tree.add("playscreen", 1, {0, 0, 0, 0});
    auto& play = tree.add(screen, "playBut", 1, {590, 600, 100, 60});
    play.setButtonMode(true);
    play.setMouseChildren(false);
    auto& corner = tree.add("corner", 1, {0, 0, 0, 0});
    auto& info = tree.add(corner, "infoBtn", 1, {1200, 700, 60, 50});  // its box is a child: a press lands inside
    auto window = TestTree::make("infoWindow", 1, 800, 500);
    window->setX(240);
    window->setY(100);
    window->setVisible(false);
    tree.runtime.stage().addChild(window);
    auto& close = tree.add(*window, "btnClose", 1, {700, 20, 60, 60});
    std::string events;
    double shownAt = -1, playedAt = -1;
    info.addEventListener(rt::MouseEvent::CLICK, "info", [&](rt::Event&) {
      events += "info ";
      if (!windowWorks) return;
      // Slides open over half a second, as the game's windows do.
      tree.runtime.juggler().delayedCall(rt::Millis(500), [&] {
        window->setVisible(true);
        shownAt = tree.now();
      });
    });
    close.addEventListener(rt::MouseEvent::CLICK, "close", [&](rt::Event&) {
      events += "close ";
      window->setVisible(false);
    });
    play.addEventListener(rt::MouseEvent::CLICK, "play", [&](rt::Event&) {
      events += "play";
      playedAt = tree.now();
      tree.show("selectionpage");
    });
    Autoplay bot(tree.runtime, *tree.root, options);
    bot.attach();
    while (playedAt < 0 && tree.now() < 30) tree.runtime.advanceFrames(1);
    tree.runtime.advanceFrames(1);
    if (windowWorks) {
      EXPECT_EQ(events, "info close play");
      EXPECT_GE(playedAt - shownAt, 2.0);  // looked at it for a while
      EXPECT_EQ(out.str(), "autoplay: startpage\nautoplay: detour: stage.infoWindow\nautoplay: selectionpage\n");
    } else {
      // Pressed again once half the patience has passed without the window.
      EXPECT_EQ(events, "info info play");
      EXPECT_GE(playedAt, 10.0);
      EXPECT_EQ(out.str(),
                "autoplay: startpage\nautoplay: detour given up: stage.infoWindow did not show after "
                "corner.infoBtn on startpage\nautoplay: selectionpage\n");
    }
    EXPECT_FALSE(window->visible());
    EXPECT_EQ(err.str(), "");
  }
}

// A detour may open with the back key, as the leave dialog does; the game takes the key (else
// the key would end the application).
TEST(Bot, ADetourMayOpenWithTheBackKey) {
  TestTree tree;
  std::ostringstream out, err;
  Options options;
  options.out = &out;
  options.err = &err;
  options.detours = {{"selectionpage", "key back", "stage.leaveWindow", "stage.leaveWindow.no"}};
  tree.show("selectionpage");
  auto window = TestTree::make("leaveWindow", 1, 800, 500);
  window->setVisible(false);
  tree.runtime.stage().addChild(window);
  auto& no = tree.add(*window, "no", 1, {500, 300, 100, 80});
  int keys = 0;
  tree.runtime.app().addEventListener(rt::KeyboardEvent::KEY_DOWN, "leave", [&](rt::Event& e) {
    ++keys;
    e.preventDefault();
    window->setVisible(true);
  });
  no.addEventListener(rt::MouseEvent::CLICK, "no", [&](rt::Event&) { window->setVisible(false); });
  Autoplay bot(tree.runtime, *tree.root, options);
  bot.attach();
  tree.advance(5);
  EXPECT_EQ(keys, 1);
  EXPECT_FALSE(window->visible());
  EXPECT_FALSE(tree.runtime.app().exitRequested());
  EXPECT_EQ(out.str(), "autoplay: selectionpage\nautoplay: detour: stage.leaveWindow\n");
  EXPECT_EQ(bot.intent(), "waiting for an open level button");
}

// Whatever stands over the game is closed before anything else is pressed, with its closing
// control and never another one (the leave panel's yes quits): the leave and resume panels,
// the rate prompt, the privacy window, the more-games panel, the parental gate (known by its
// class) and the menu bar (which hides the tool in the hand while open).
TEST(Bot, ClosesWhatStandsOverTheGameFirst) {
  struct Case {
    const char* dialog;
    const char* className;  // of the dialog, when it has no name
    const char* panel;      // between the dialog and its control; empty for none
    const char* control;    // empty: the panel itself takes the press
    bool inRoot;
  };
  const Case cases[] = {
      {"leaveui", "", "leave_ui", "leaveui_no", false}, {"leaveui", "", "resume_ui", "", false},
      {"ratePrompt", "", "", "later_btn", false},       {"privacyPolicy", "", "", "btnClose", false},
      {"moreGamesApp", "", "head", "btnClose", false},  {"", "McParentalGate", "", "btnClose", false},
      {"menubar", "", "", "closeBtn", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + c.className);
    LevelBench b;
    auto& piece = b.tree.add("dust011", 4, {200, 600, 40, 40});
    TestTree::offer(piece);
    rt::Clip& parent = c.inRoot ? static_cast<rt::Clip&>(*b.tree.root) : b.tree.runtime.stage();
    rt::ClipPtr dialog;
    if (*c.className) {
      auto t = std::make_shared<rt::Timeline>();
      t->className = c.className;
      dialog = std::make_shared<rt::Clip>(t);
      dialog->initialize();
      parent.addChild(dialog);
    } else {
      dialog = TestTree::make(c.dialog, 1, 0, 0);
      parent.addChild(dialog);
    }
    // A modal dialog covers the whole stage, except the menu bar, a strip at the top.
    const double coverHeight = c.inRoot ? 80 : 768;
    dialog->addChild(std::make_shared<rt::Shape>(rt::VectorArt::filledRect({0, 0, 1280, coverHeight}, {0, 0, 0, 128})));
    rt::Clip* holder = dialog.get();
    if (*c.panel) holder = &b.tree.add(*dialog, c.panel, 1, {300, 200, 680, 360});
    rt::Clip* control = holder;
    if (*c.control) {
      // A decoy beside it that must not be pressed, as the leave panel's yes.
      auto& decoy = b.tree.add(*holder, "leaveui_yes", 1, {20, 20, 100, 60});
      decoy.setButtonMode(true);
      control = &b.tree.add(*holder, c.control, 1, c.inRoot ? rt::Rect{1100, 10, 60, 60} : rt::Rect{200, 20, 100, 60});
      control->setButtonMode(true);
    }
    std::string presses;
    double closedAt = -1;
    b.on(rt::MouseEvent::MOUSE_DOWN, [&](rt::Event& e) {
      const rt::DisplayObject* target = e.targetObject();
      for (const rt::DisplayObject* o = target; o; o = o->parent())
        if (o == control) {
          presses += "close ";
          dialog->setVisible(false);
          closedAt = b.tree.now();
          return;
        }
      if (target == &piece) presses += "piece ";
      else if (target && target->name() == "leaveui_yes") presses += "yes ";
    });
    Autoplay bot(b.tree.runtime, *b.tree.root, b.options);
    bot.attach();
    b.play(bot, 2);
    EXPECT_EQ(presses.substr(0, 12), "close piece ") << bot.intent();
    EXPECT_GE(closedAt, 0);
  }
}

// The window closed before the end page: the run ends there, saying where and doing what.
TEST(Bot, AnUnfinishedRunEndsSayingWhereItStopped) {
  LevelBench b;
  Autoplay bot(b.tree.runtime, *b.tree.root, b.options);
  bot.attach();
  b.tree.advance(1);
  EXPECT_FALSE(bot.finished());
  EXPECT_EQ(bot.end(), 1);
  EXPECT_EQ(b.err.str(),
            "autoplay: stopped on level1 before the end page, while waiting for something to press (an icon, a "
            "piece, a hotspot or the done button)\n");
  b.tree.show("endpage");
  b.tree.advance(5);
  EXPECT_EQ(b.out.str(), "autoplay: level1\n");
  EXPECT_EQ(bot.end(), 1);
}

}  // namespace
}  // namespace autoplaytest
