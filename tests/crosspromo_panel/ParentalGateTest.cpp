/*
 * Checks that the guarded action runs only after the number asked in words is typed on the digit
 * pad, and that wrong answers, long presses and each way of dismissing the gate leave it unrun.
 * The gate is reached through static functions, with shown() null while none is up, so helpers
 * that look inside it need a gate on the stage. Most tests count runs of the action in opened; the
 * panel test reads clicks instead, because there the action is a row's store visit.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "crosspromo/ParentalGate.h"
#include "languages/LanguageTable.h"

namespace paneltest {
namespace {

using crosspromo::ParentalGate;

class ParentalGateTest : public PanelTest {
 protected:
  // The gate is static and sits on the runtime's stage, so it is closed and switched off before
  // the base class destroys that runtime.
  void TearDown() override {
    ParentalGate::close();
    ParentalGate::setEnabled(false);
    PanelTest::TearDown();
  }
  // Presses and releases at the clip's own origin with no frame between. The point is worked out
  // first, while the gate is sure to be there, as the tap itself may close it.
  void tap(std::string_view name) {
    const rt::Point p = ParentalGate::shown()->findClip(name).localToGlobal({0, 0});
    runtime->stage().pointerDown(p);
    runtime->stage().pointerUp(p);
  }
  // Tens first, then units: 47 taps digit4 and digit7. The check in between avoids reaching
  // through a null gate should the first digit close it.
  void type(int number) {
    tap("digit" + std::to_string(number / 10));
    if (ParentalGate::shown()) tap("digit" + std::to_string(number % 10));
  }
  // A two-digit number that is not the one asked.
  static int wrongFor(int answer) { return answer == 55 ? 56 : 55; }
  std::string text(std::string_view field) { return ParentalGate::shown()->textField(field)->text(); }
  int opened = 0;
  void show() {
    ParentalGate::setEnabled(true);
    ParentalGate::beforeStore(*runtime, [this] { ++opened; });
    ASSERT_NE(ParentalGate::shown(), nullptr);
  }
};

TEST_F(ParentalGateTest, TheRightNumberOpensOnceAndTheQuestionIsInWords) {
  show();
  EXPECT_EQ(ParentalGate::shown()->parent(), &runtime->stage());
  const int n = ParentalGate::answer();
  // With a lowest value of 21 and no units digit of 0, neither digit can be zero; the test that
  // mashes 0 depends on this.
  EXPECT_GE(n, 21);
  EXPECT_LE(n, 99);
  EXPECT_NE(n % 10, 0);
  EXPECT_EQ(text("question_txt").find_first_of("0123456789"), std::string::npos) << text("question_txt");
  EXPECT_EQ(text("answer_txt"), "? ?");
  tap("digit" + std::to_string(n / 10));
  EXPECT_EQ(text("answer_txt"), std::to_string(n / 10) + " ?") << "the typed digit is shown";
  EXPECT_EQ(opened, 0);
  tap("digit" + std::to_string(n % 10));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ParentalGate::shown(), nullptr);
  // Further frames would reveal an action that fires a second time later.
  frames(100);
  EXPECT_EQ(opened, 1);
}

TEST_F(ParentalGateTest, AWrongAnswerAsksAgainAndTheThirdClosesTheGate) {
  show();
  // Stops one short of the limit, so the gate must survive every pass; with a limit of three that
  // is two wrong answers here and the closing one after the loop.
  for (int attempt = 1; attempt < ParentalGate::kMaxWrong; ++attempt) {
    const int before = ParentalGate::answer();
    const std::string words = text("question_txt");
    type(wrongFor(before));
    ASSERT_NE(ParentalGate::shown(), nullptr) << "attempt " << attempt;
    EXPECT_NE(ParentalGate::answer(), before) << "a new number after a wrong answer";
    EXPECT_NE(text("question_txt"), words);
    EXPECT_EQ(text("answer_txt"), "? ?");
  }
  type(wrongFor(ParentalGate::answer()));
  EXPECT_EQ(ParentalGate::shown(), nullptr) << "three wrong answers in a row close the gate";
  EXPECT_EQ(opened, 0);
}

TEST_F(ParentalGateTest, AChildsTapsAndHoldsOpenNothing) {
  show();
  // Holding the pad, holding anywhere, and mashing one key: none of them passes.
  const rt::Point key = ParentalGate::shown()->findClip("digit5").localToGlobal({0, 0});
  runtime->stage().pointerDown(key);
  frames(300);
  runtime->stage().pointerUp({20, 20});
  runtime->stage().pointerDown({640, 260});
  frames(300);
  runtime->stage().pointerUp({640, 260});
  EXPECT_EQ(opened, 0);
  EXPECT_NE(ParentalGate::shown(), nullptr);
  // No number asked has a zero, so mashing 0 is wrong three times over and shuts the gate.
  for (int i = 0; i < 2 * ParentalGate::kMaxWrong; ++i) {
    ASSERT_NE(ParentalGate::shown(), nullptr) << "tap " << i;
    tap("digit0");
  }
  EXPECT_EQ(ParentalGate::shown(), nullptr);
  EXPECT_EQ(opened, 0);
}

TEST_F(ParentalGateTest, EveryWayOfDismissingItOpensNothing) {
  struct Case {
    const char* name;
    std::function<void()> dismiss;
  };
  const Case cases[] = {
      {"close button", [this] { tap("btnClose"); }},
      {"back key", [this] { runtime->app().keyDown(rt::Key::Back); }},
      {"focus loss", [this] { runtime->app().deactivate(); }},
      {"half an answer, then back",
       [this] {
         tap("digit" + std::to_string(ParentalGate::answer() / 10));
         runtime->app().keyDown(rt::Key::Back);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened = 0;
    show();
    c.dismiss();
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    // Undoes the focus loss of that case so the next starts with an active app. The frames after
    // it show that coming back does not run the action late.
    runtime->app().activate();
    frames(60);
    EXPECT_EQ(opened, 0);
  }
}

TEST_F(ParentalGateTest, TheGateHoldsEveryKeyAboveTheGame) {
  int gameKeys = 0;
  // The game listens before the gate exists and registers with 1000, yet must hear nothing while
  // the gate is up.
  runtime->app().addEventListener(rt::KeyboardEvent::KEY_DOWN, "game", [&](rt::Event&) { ++gameKeys; }, 1000);
  show();
  runtime->app().keyDown(rt::Key::Menu);
  EXPECT_EQ(gameKeys, 0);
  EXPECT_NE(ParentalGate::shown(), nullptr) << "only back dismisses";
  runtime->app().keyDown(rt::Key::Back);
  EXPECT_EQ(gameKeys, 0) << "the back that closes the gate is not the game's";
  runtime->app().keyDown(rt::Key::Back);
  EXPECT_EQ(gameKeys, 1) << "with the gate down the game has its keys again";
  // The listener refers to the local gameKeys, so it must go before the test returns.
  runtime->app().removeEventListener(rt::KeyboardEvent::KEY_DOWN, "game");
}

TEST_F(ParentalGateTest, NumbersAreSpelledInTheLanguage) {
  struct Case {
    const char* tag;
    int n;
    const char* words;
  };
  const Case cases[] = {
      {"en", 73, "seventy-three"},
      {"de", 73, "drei\u00ADund\u00ADsiebzig"},  // soft hyphens: pango may break there
      {"fr", 73, "soixante-treize"},
      {"es", 21, "veintiuno"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParentalGate::spellOut(c.n, c.tag), c.words) << c.tag;
  // Every language of the game says a number in words, not in digits.
  for (const languages::LanguageRow& row : languages::shipped()) {
    // 47 has both tens and units, so each language has to form a compound number. Only the absence
    // of digits is checked here; exact wording is checked in the table above.
    const std::string words = ParentalGate::spellOut(47, std::string(row.contentTag));
    EXPECT_EQ(words.find_first_of("0123456789"), std::string::npos) << row.code << ": " << words;
  }
}

TEST_F(ParentalGateTest, APanelRowWaitsForTheGate) {
  ParentalGate::setEnabled(true);
  crosspromo::PanelLink link;
  link.dispatcher = &events;
  // Built here instead of with makeApp(), whose click handler records the key directly and would
  // bypass the gate.
  app = std::make_unique<crosspromo::MoreGamesApp>(
      *runtime, kKey,
      [this](const crosspromo::GameInfo& g) {
        // The key is copied into the closure because g is only a reference for the length of this
        // call, while the gate runs the closure after the answer.
        ParentalGate::beforeStore(*runtime, [this, key = g.key()] { clicks.push_back(key); });
      },
      link);
  app->newGamesListFromServer(list({game(1, 1), game(1, 2)}));
  showPanel();
  // Row 1 is the second game in the list, hence the key "1_2" expected at the end.
  rt::Rect b = app->view().rows()[1]->getBounds();
  runtime->stage().pointerDown({b.x + 200, b.y + b.height / 2});
  frames(1);
  runtime->stage().pointerUp({b.x + 200, b.y + b.height / 2});
  EXPECT_TRUE(clicks.empty());
  ASSERT_NE(ParentalGate::shown(), nullptr);
  // The last child is drawn on top, so the gate covers the panel that was added earlier.
  EXPECT_EQ(runtime->stage().getChildIndex(*ParentalGate::shown()), runtime->stage().numChildren() - 1)
      << "over the panel";
  type(ParentalGate::answer());
  EXPECT_EQ(clicks, std::vector<std::string>{"1_2"});
}

}  // namespace
}  // namespace paneltest
