/*
 * Tests the gate placed before the store: when it is on, an action waits until a button has been
 * held for 90 frames without a break; when off, the action runs at once. The tests drive it with
 * pointer events and frame steps and read the lit dots, then put it behind a tap on a panel row.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "crosspromo/ParentalGate.h"

namespace paneltest {
namespace {

using crosspromo::ParentalGate;

class ParentalGateTest : public PanelTest {
 protected:
  // The gate and its setting are static and would carry over into the next test; it is closed
  // while the runtime it is shown on still exists.
  void TearDown() override {
    ParentalGate::close();
    ParentalGate::setEnabled(false);
    PanelTest::TearDown();
  }
  // Needs a gate on screen, as shown() returns null without one.
  rt::Point holdPoint() { return ParentalGate::shown()->findClip("btnHold").localToGlobal({0, 0}); }
  int lit() {
    int n = 0;
    // Frame 2 of a dot clip is its lit state.
    for (int i = 1; i <= ParentalGate::kDots; ++i) n += ParentalGate::shown()->findClip("dot" + std::to_string(i)).currentFrame() == 2;
    return n;
  }
};

TEST_F(ParentalGateTest, OffByDefaultTheStoreOpensAtOnce) {
  EXPECT_FALSE(ParentalGate::enabled()) << "the build setting is off unless asked for";
  int opened = 0;
  ParentalGate::beforeStore(*runtime, [&] { ++opened; });
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ParentalGate::shown(), nullptr);
}

TEST_F(ParentalGateTest, OnlyAThreeSecondHoldOpensTheStore) {
  ParentalGate::setEnabled(true);
  int opened = 0;
  ParentalGate::beforeStore(*runtime, [&] { ++opened; });
  ASSERT_NE(ParentalGate::shown(), nullptr);
  EXPECT_EQ(ParentalGate::shown()->parent(), &runtime->stage());

  runtime->stage().pointerDown(holdPoint());
  frames(60);  // two seconds
  EXPECT_EQ(lit(), 8);
  runtime->stage().pointerUp(holdPoint());
  frames(60);
  EXPECT_EQ(opened, 0) << "letting go early opens nothing";
  EXPECT_EQ(lit(), 0);

  // A tap elsewhere, say a child's, does nothing either.
  runtime->stage().pointerDown({20, 20});
  frames(100);
  runtime->stage().pointerUp({20, 20});
  EXPECT_EQ(opened, 0);

  // Taken once, because the gate is gone by the time the pointer is lifted and holdPoint() would
  // have nothing to ask.
  const rt::Point hold = holdPoint();
  runtime->stage().pointerDown(hold);
  // 89 frames are one short of three seconds at 30 frames a second; the 90th opens.
  frames(89);
  EXPECT_EQ(opened, 0);
  frames(1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ParentalGate::shown(), nullptr);
  runtime->stage().pointerUp(hold);
  frames(100);
  EXPECT_EQ(opened, 1);
}

TEST_F(ParentalGateTest, ClosingTheGateOpensNothing) {
  ParentalGate::setEnabled(true);
  int opened = 0;
  ParentalGate::beforeStore(*runtime, [&] { ++opened; });
  rt::Point p = ParentalGate::shown()->findClip("btnClose").localToGlobal({0, 0});
  runtime->stage().pointerDown(p);
  runtime->stage().pointerUp(p);
  EXPECT_EQ(ParentalGate::shown(), nullptr);
  frames(200);
  EXPECT_EQ(opened, 0);
}

TEST_F(ParentalGateTest, APanelRowWaitsForTheGate) {
  ParentalGate::setEnabled(true);
  crosspromo::PanelLink link;
  link.dispatcher = &events;
  app = std::make_unique<crosspromo::MoreGamesApp>(
      *runtime, kKey,
      [this](const crosspromo::GameInfo& g) {
        // The key is copied, since the gate runs this after the click handler has returned and its
        // reference g is gone.
        ParentalGate::beforeStore(*runtime, [this, key = g.key()] { clicks.push_back(key); });
      },
      link);
  app->newGamesListFromServer(list({game(1, 1), game(1, 2)}));
  showPanel();
  rt::Rect b = app->view().rows()[1]->getBounds();
  runtime->stage().pointerDown({b.x + 200, b.y + b.height / 2});
  frames(1);
  runtime->stage().pointerUp({b.x + 200, b.y + b.height / 2});
  EXPECT_TRUE(clicks.empty());
  ASSERT_NE(ParentalGate::shown(), nullptr);
  EXPECT_EQ(runtime->stage().getChildIndex(*ParentalGate::shown()), runtime->stage().numChildren() - 1)
      << "over the panel";
  runtime->stage().pointerDown(holdPoint());
  frames(90);
  EXPECT_EQ(clicks, std::vector<std::string>{"1_2"});
}

}  // namespace
}  // namespace paneltest
