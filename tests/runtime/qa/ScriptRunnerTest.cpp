/*
 * Runs short text scripts against a small live stage and checks what they do to it and how they
 * fail. The fixture builds the display list, and run() feeds a script to a new runner over the
 * same runtime, so clock, clips and sound carry over from one call to the next within a test.
 * Results are read from three places: listeners on the clips, the text the runner prints, and the
 * returned failure, which is empty when the script passed.
 */
#include "runtime/qa/ScriptRunner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "runtime/Shape.h"
#include "runtime/TextField.h"

namespace rt {
namespace {

// A root with a 100 × 50 button at (200, 100) holding a label, and a hidden panel.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  ScriptRunnerTest() : runtime({}, {}) {
    root = std::make_shared<Clip>();
    root->setName("root");
    runtime.stage().addChild(root);
    button = std::make_shared<Clip>();
    button->setName("playBut");
    button->setX(200);
    button->setY(100);
    // The shape fills (0,0) to (100,50) in the button's own space, which puts the button's centre
    // at (200 + 50, 100 + 25) = (250, 125) on the stage.
    button->addChild(std::make_shared<Shape>(VectorArt::filledRect({0, 0, 100, 50}, {255, 0, 0, 255})));
    auto label = std::make_shared<TextField>();
    label->setName("txt");
    label->setWidth(100);
    label->setHeight(50);
    label->setText("Say \"hi\"\n");
    button->addChild(label);
    auto screen = std::make_shared<Clip>();
    screen->setName("playscreen");
    screen->addChild(button);
    root->addChild(screen);
    panel = std::make_shared<Clip>();
    panel->setName("panel");
    panel->addChild(std::make_shared<Shape>(VectorArt::filledRect({0, 0, 10, 10}, {0, 0, 255, 255})));
    panel->setVisible(false);
    root->addChild(panel);
    overlay = std::make_shared<Clip>();
    overlay->setName("overlay");
    // Added to the stage after root, so it lies above everything in root. It is outside root, and
    // scripts therefore reach it as "stage.overlay" and not by a path from root.
    runtime.stage().addChild(overlay);
  }

  std::optional<ScriptRunner::Failure> run(std::string_view script) {
    // No renderer is passed, which is why "screenshot" fails in the table of failures. The name
    // "t.qa" given to run() becomes the start of each failure message.
    ScriptRunner runner(runtime, *root, nullptr, out);
    return runner.run(script, "t.qa");
  }

  Runtime runtime;
  ClipPtr root, button, panel, overlay;
  std::ostringstream out;
};

TEST_F(ScriptRunnerTest, ClickDeliversDownUpAndClickAtTheCentre) {
  std::string log;
  // One listener serves three event types, so the log also proves their order.
  for (auto type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK})
    button->addEventListener(type, "log", [&log](Event& e) {
      auto& m = static_cast<MouseEvent&>(e);
      log += e.type() + "@" + formatNumber(m.stageX) + "," + formatNumber(m.stageY) + " ";
    });
  EXPECT_FALSE(run("click playscreen.playBut\n"));
  EXPECT_EQ(log, "mouseDown@250,125 mouseUp@250,125 click@250,125 ");
}

TEST_F(ScriptRunnerTest, ClickGoesToWhateverLiesOnTop) {
  // A cover above the button takes the press, as it would for a player.
  auto cover = std::make_shared<Shape>(VectorArt::filledRect({0, 0, 1280, 768}, {0, 0, 0, 128}));
  // The cover spans the button's centre and is half transparent, yet it still takes the press. It
  // sits in the overlay, so the click is counted there.
  overlay->addChild(cover);
  int buttonClicks = 0, overlayClicks = 0;
  button->addEventListener(MouseEvent::CLICK, "b", [&](Event&) { ++buttonClicks; });
  overlay->addEventListener(MouseEvent::CLICK, "o", [&](Event&) { ++overlayClicks; });
  // The script passes even though another clip took the click: the command aims at a point and
  // does not check who received it.
  EXPECT_FALSE(run("click playscreen.playBut"));
  EXPECT_EQ(buttonClicks, 0);
  EXPECT_EQ(overlayClicks, 1);
}

TEST_F(ScriptRunnerTest, FailuresNameTheLine) {
  struct Case {
    const char* script;
    int line;
    const char* fragment;
  };
  const Case cases[] = {
      {"wait 10\nclick panel\n", 2, "hidden"},
      {"# comment\n\nfly away\n", 3, "unknown command 'fly'"},
      {"click playscreen.nope", 1, "has no child 'nope'"},
      {"expect-frame playscreen 2", 1, "on frame 2, it is on frame 1"},
      {"expect-visible panel true", 1, "not visible"},
      {"expect-visible playscreen.playBut false", 1, "it is visible"},
      {"expect-text playscreen.playBut.txt other", 1, "expected text \"other\""},
      {"expect-label startpage", 1, "expected label 'startpage'"},
      {"wait soon", 1, "bad milliseconds"},
      {"key home", 1, "unknown key"},
      {"screenshot a.png", 1, "need a renderer"},
      {"expect-property playscreen.playBut alpha 0.5", 1, "expected alpha of 'playscreen.playBut' 0.5 (within 0.01), it is 1"},
      {"expect-property playscreen.playBut x 210 0.5", 1, "it is 200"},
      {"expect-property playscreen.playBut width 1", 1, "unknown property 'width'"},
      {"expect-property playscreen.playBut x", 1, "usage: expect-property"},
      // Lines that used to pass without checking anything.
      {"expect-volume nan", 1, "bad volume 'nan'"},
      {"expect-volume inf", 1, "bad volume 'inf'"},
      {"press nan 5", 1, "bad x 'nan'"},
      {"frames -5", 1, "frames needs a non-negative count"},
      {"wait 3600001", 1, "wait takes at most 3600000 ms"},
      {"frames 108001", 1, "frames takes at most 108000"},
      {"click playscreen.", 1, "path 'playscreen.' has an empty part"},
      {"print .", 1, "path '.' has an empty part"},
      {"print playscreen..playBut", 1, "has an empty part"},
      {"expect-visible playscreen. false", 1, "has an empty part"},
      {"expect-visible stage. false", 1, "has an empty part"},
      {"drag .playscreen playscreen", 1, "has an empty part"},
      {"expect-quit", 1, "expected the game to have quit, it is still running"},
  };
  for (const auto& c : cases) {
    auto failure = run(c.script);
    // Asserted and not merely expected, since the lines below dereference the failure.
    ASSERT_TRUE(failure) << c.script;
    EXPECT_EQ(failure->line, c.line) << c.script;
    EXPECT_NE(failure->message.find(c.fragment), std::string::npos) << failure->message;
    // rfind with position 0 can match only at the very start, so this is a prefix test, such as
    // "t.qa:2: " for the first case.
    EXPECT_EQ(failure->message.rfind("t.qa:" + std::to_string(c.line) + ": ", 0), 0u) << failure->message;
  }
}

TEST_F(ScriptRunnerTest, ExpectVisibleFalseHoldsOffTheDisplayList) {
  // A path that leads to no clip counts as not visible, so "gone.away" passes here, whereas
  // "click" fails on a missing child.
  EXPECT_FALSE(run("expect-visible panel false\nexpect-visible gone.away false\nexpect-visible stage.overlay true"));
  // Once removed, the panel is no longer found from root, and the same line must still hold.
  root->removeChild(*panel);
  EXPECT_FALSE(run("expect-visible panel false"));
}

TEST_F(ScriptRunnerTest, PrintDescribesClipsAndTextFields) {
  // Printed with two decimals, so this comes out as 200.46.
  button->setX(200.456);
  // Quotes and line breaks in a field's text are escaped in the output, which keeps one print to
  // one line.
  EXPECT_FALSE(run("print playscreen.playBut\nprint playscreen.playBut.txt\nprint stage.overlay\nprint stage"));
  EXPECT_EQ(out.str(),
            "playscreen.playBut frame=1 label= visible=true x=200.46 y=100\n"
            "playscreen.playBut.txt frame=1 label= visible=true x=0 y=0 text=\"Say \\\"hi\\\"\\n\"\n"
            "stage.overlay frame=1 label= visible=true x=0 y=0\n"
            "stage frame=1 label= visible=true x=0 y=0\n");
}

TEST_F(ScriptRunnerTest, ExpectPropertyHoldsWithinItsTolerance) {
  // Without a tolerance in the script 0.01 applies: 0.333 is 0.003 from 0.33 and passes, but 0.033
  // from 0.3 and fails below. The alpha line gives its own 0.05, and 0.45 lies right at that edge.
  button->setScaleX(0.333);
  button->setAlpha(0.5);
  EXPECT_FALSE(run("expect-property playscreen.playBut scaleX 0.33\nexpect-property playscreen.playBut alpha 0.45 0.05\n"
                   "expect-property stage.overlay y 0"));
  EXPECT_TRUE(run("expect-property playscreen.playBut scaleX 0.3"));
}

TEST_F(ScriptRunnerTest, ExpectTextTakesTheRestOfTheLine) {
  // The two spaces before "to" matter: splitting the line into words and joining them again would
  // lose one.
  static_cast<TextField&>(root->find("playscreen.playBut.txt")).setText("tap here  to resume");
  EXPECT_FALSE(run("expect-text playscreen.playBut.txt tap here  to resume"));
}

TEST_F(ScriptRunnerTest, WaitAndFramesAdvanceTheClock) {
  std::string order;
  runtime.juggler().delayedCall(Millis(500), [&] { order += "d"; });
  // The waits add up on the shared clock: after 499 ms the 500 ms call is still due, and 1 ms more
  // sets it off.
  EXPECT_FALSE(run("wait 499"));
  EXPECT_EQ(order, "");
  EXPECT_FALSE(run("wait 1"));
  EXPECT_EQ(order, "d");
  uint64_t before = runtime.frameCount();
  EXPECT_FALSE(run("frames 30"));
  EXPECT_EQ(runtime.frameCount() - before, 30u);
}

TEST_F(ScriptRunnerTest, DragMovesAHeldClipAlongTheWay) {
  auto target = std::make_shared<Clip>();
  target->setName("bin");
  target->setX(800);
  target->setY(600);
  // Drawn around its own origin, from -20 to 20, so the centre the drag aims for is exactly (800,
  // 600).
  target->addChild(std::make_shared<Shape>(VectorArt::filledRect({-20, -20, 40, 40}, {0, 255, 0, 255})));
  root->addChild(target);
  std::vector<Point> moves;
  // Dragging with true locks the clip's registration point to the pointer, so the button ends at
  // the pointer's own position and not offset by where it was grabbed.
  button->addEventListener(MouseEvent::MOUSE_DOWN, "grab", [&](Event&) { button->startDrag(true); });
  runtime.stage().addEventListener(MouseEvent::MOUSE_MOVE, "m", [&](Event& e) {
    auto& m = static_cast<MouseEvent&>(e);
    moves.push_back({m.stageX, m.stageY});
  });
  Point dropped;
  runtime.stage().addEventListener(MouseEvent::MOUSE_UP, "up", [&](Event& e) {
    // Read before stopDrag, while the button is still held, to show where it is at the moment of
    // release.
    dropped = {button->x(), button->y()};
    button->stopDrag();
  });
  EXPECT_FALSE(run("drag playscreen.playBut bin"));
  // The pointer must travel in steps and not jump, so that listeners along the way see it pass.
  ASSERT_GE(moves.size(), 12u);
  EXPECT_DOUBLE_EQ(moves.back().x, 800);
  EXPECT_DOUBLE_EQ(moves.back().y, 600);
  EXPECT_DOUBLE_EQ(dropped.x, 800);  // the button's registration point followed the pointer
  EXPECT_DOUBLE_EQ(dropped.y, 600);
}

TEST_F(ScriptRunnerTest, KeysAndFocusReachTheApplication) {
  std::string log;
  runtime.app().addEventListener(KeyboardEvent::KEY_DOWN, "k", [&](Event& e) {
    log += std::string(keyName(static_cast<KeyboardEvent&>(e).key)) + " ";
    // Without this, "key back" would quit the game, as the quitting tests below rely on, and the
    // lines after it would fail.
    e.preventDefault();
  });
  runtime.app().addEventListener(Event::DEACTIVATE, "d", [&](Event&) { log += "deactivate "; });
  runtime.app().addEventListener(Event::ACTIVATE, "a", [&](Event&) { log += "activate "; });
  EXPECT_FALSE(run("key menu\nkey back\ndeactivate\nactivate\nkey other"));
  EXPECT_EQ(log, "menu back deactivate activate other ");
  EXPECT_FALSE(runtime.app().exitRequested());
}

// Lines after the game quit used to be skipped, and the run passed.
TEST_F(ScriptRunnerTest, ALineAfterTheGameQuitFailsNamingIt) {
  auto failure = run("wait 5\nkey back\n# fine\n\nexpect-quit\nexpect-label never");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message, "t.qa:6: expect-label never: the game has quit before this line");
}

TEST_F(ScriptRunnerTest, AScriptMayEndWithTheGameQuittingAndSayThatItDid) {
  EXPECT_FALSE(run("key back\n# the game has quit\nexpect-quit\n\nexpect-quit\n"));
  EXPECT_TRUE(runtime.app().exitRequested());
}

TEST_F(ScriptRunnerTest, SoundExpectationsReadTheRecordedOutput) {
  runtime.sound().setGlobalVolume(0.2);
  ChannelId music = runtime.sound().play("bg1", 1000, 0.2);
  runtime.sound().play("btn", 1, 1);
  // A sound that was never played, like bg2, counts as stopped.
  EXPECT_FALSE(run("expect-volume 0.2\nexpect-sound bg1 playing\nexpect-sound bg2 stopped"));
  runtime.sound().stop(music);
  auto failure = run("expect-sound bg1 playing");
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->message.find("it is stopped"), std::string::npos) << failure->message;
  failure = run("expect-volume 1");
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->message.find("it is 0.2"), std::string::npos) << failure->message;
}

TEST(FormatNumber, RoundsToTwoDecimals) {
  EXPECT_EQ(formatNumber(12), "12");
  EXPECT_EQ(formatNumber(12.5), "12.5");
  EXPECT_EQ(formatNumber(-0.333), "-0.33");
  // Rounding gives a negative zero here, which must print without its sign.
  EXPECT_EQ(formatNumber(-0.001), "0");
  EXPECT_EQ(formatNumber(1600), "1600");
}

}  // namespace
}  // namespace rt
