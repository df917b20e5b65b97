#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "PanelFixture.h"

namespace paneltest {
namespace {

class ViewTest : public PanelTest {
 protected:
  void withGames(int n) {
    makeApp();
    std::vector<nlohmann::json> games;
    for (int i = 1; i <= n; ++i) games.push_back(game(1, i));
    app->newGamesListFromServer(list(games));
    showPanel();
  }
  crosspromo::View& view() { return app->view(); }
  double contY() { return view().cont().y(); }
  rt::Stage& stage() { return runtime->stage(); }
  // Holds an arrow for `n` frames.
  void holdArrow(const char* name, int n) {
    rt::Point p = view().skin().findClip(name).localToGlobal({0, 0});
    stage().pointerDown(p);
    frames(n);
    stage().pointerUp(p);
    frames(1);
  }
  // A drag from y0 to y1 at x 640 over `steps` frames, released at once.
  void drag(double y0, double y1, int steps) {
    stage().pointerDown({640, y0});
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      stage().pointerMove({640, y0 + (y1 - y0) * i / steps});
      frames(1);
    }
    stage().pointerUp({640, y1});
  }
  // The list index each row clip shows, top to bottom, and whether rows sit in one pitch apart.
  std::vector<int> shown() {
    std::vector<int> out;
    auto rows = view().rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      out.push_back(view().rowIndex(*rows[i]));
      if (i) {
        EXPECT_EQ(rows[i]->y() - rows[i - 1]->y(), crosspromo::View::BTN_H);
      }
    }
    return out;
  }
  // Clicks the row clip that shows list index `index`.
  void tapRow(int index) {
    for (rt::Clip* r : view().rows())
      if (view().rowIndex(*r) == index) {
        rt::Rect b = r->getBounds();
        rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
        stage().pointerDown(p);
        frames(1);
        stage().pointerUp(p);
        frames(1);
        return;
      }
    FAIL() << "no row shows " << index;
  }
};

TEST_F(ViewTest, ShortListsMoveLittleOrNotAtAll) {
  struct Case {
    int games;
    double lowest;  // the lowest _cont y a long pull up reaches
  };
  for (const Case& c : {Case{1, 384}, Case{6, 384}, Case{7, 331}, Case{8, 203}, Case{11, -181}}) {
    TearDown();
    SetUp();
    withGames(c.games);
    holdArrow("btnDown", 1);  // hidden for eight or fewer: a press there is a drag start instead
    drag(700, 100, 6);
    frames(60);
    EXPECT_DOUBLE_EQ(contY(), c.lowest) << c.games << " games";
    EXPECT_FALSE(view().skin().findClip("btnUp").visible() && c.games <= 8) << c.games;
    EXPECT_FALSE(view().skin().findClip("btnDown").visible() && c.games <= 8) << c.games;
    drag(100, 700, 6);
    frames(60);
    EXPECT_DOUBLE_EQ(contY(), 384) << "a pull past the top snaps back, " << c.games << " games";
  }
}

TEST_F(ViewTest, ElevenRowsAreRecycledTwoAtATimeAtBothEnds) {
  withGames(40);
  EXPECT_THAT(shown(), ::testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  frames(1);
  EXPECT_FALSE(view().skin().findClip("btnUp").visible()) << "at the top";
  EXPECT_TRUE(view().skin().findClip("btnDown").visible());
  holdArrow("btnDown", 20);
  EXPECT_GT(view().glbTop(), 0);
  std::vector<int> mid = shown();
  EXPECT_EQ(mid.front(), view().glbTop());
  EXPECT_EQ(mid.back(), view().glbTop() + 10);
  EXPECT_TRUE(view().skin().findClip("btnUp").visible());

  holdArrow("btnDown", 400);  // far past the end
  frames(60);
  EXPECT_DOUBLE_EQ(contY(), -128 * (40 - 9) + 75) << "the list stops with its last row at the bottom";
  // Rows are recycled in pairs: the last one may stand past the list, hidden, below the screen.
  std::vector<int> end = shown();
  EXPECT_EQ(end.front(), 30);
  EXPECT_EQ(end.back(), 40);
  EXPECT_FALSE(view().rows().back()->visible());
  for (size_t i = 0; i + 1 < end.size(); ++i) EXPECT_TRUE(view().rows()[i]->visible()) << end[i];
  EXPECT_FALSE(view().skin().findClip("btnDown").visible());

  holdArrow("btnUp", 400);
  frames(60);
  EXPECT_DOUBLE_EQ(contY(), 384);
  EXPECT_EQ(view().glbTop(), 0);
  EXPECT_THAT(shown(), ::testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  EXPECT_EQ(view().rows()[3]->findText("txtTitle").text(), "Game 4");
}

TEST_F(ViewTest, AnArrowHeldMovesThirtyTwoUnitsAFrameAndStopsOnRelease) {
  withGames(40);
  holdArrow("btnDown", 1);  // the first step meets the top
  double y0 = contY();
  rt::Point p = view().skin().findClip("btnDown").localToGlobal({0, 0});
  stage().pointerDown(p);
  frames(5);
  EXPECT_DOUBLE_EQ(y0 - contY(), 5 * 32);
  EXPECT_FALSE(view().scrolling()) << "an arrow press is not a drag";
  stage().pointerUp(p);
  double afterRelease = contY();
  frames(200);
  EXPECT_LT(afterRelease - contY(), 32 * 10) << "the speed decays by 0.9 a frame";
  double still = contY();
  frames(10);
  EXPECT_DOUBLE_EQ(contY(), still);
}

// A pointer far off the stage (a script's "move 640 1e300", a platform's odd event) scrolls the
// list to one of its ends, no further, and the frames go on.
TEST_F(ViewTest, APointerFarOffTheStageScrollsToAnEndAndNoFurther) {
  withGames(40);
  const double lowest = -crosspromo::View::BTN_H * (40 - 9) + 75;
  for (double far : {1e300, -1e300, 3e9, -3e9, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    stage().pointerDown({640, 500});
    frames(1);
    stage().pointerMove({640, far});
    frames(1);
    EXPECT_TRUE(std::isfinite(stage().mouseY())) << far;
    stage().pointerUp({640, far});
    frames(120);
    EXPECT_GE(contY(), lowest) << far;
    EXPECT_LE(contY(), 384) << far;
  }
}

TEST_F(ViewTest, AFlingCarriesTheDecayingPeakAndSlowsByATenthAFrame) {
  withGames(40);
  drag(600, 590, 1);  // meet the top first
  frames(30);
  const double start = contY();
  stage().pointerDown({640, 600});
  frames(1);
  stage().pointerMove({640, 500});  // a 100-unit flick ...
  frames(1);
  stage().pointerMove({640, 498});  // ... then almost still before the release
  frames(1);
  stage().pointerUp({640, 498});
  std::vector<double> speeds;
  for (int i = 0; i < 4; ++i) {
    frames(1);
    speeds.push_back(view().speedY());
  }
  // The peak, halved on every frame from the flick on, not the last frame's 2 units.
  EXPECT_DOUBLE_EQ(speeds[0], 100 * 0.5 * 0.5);
  EXPECT_DOUBLE_EQ(speeds[1], 25 * 0.9);
  EXPECT_DOUBLE_EQ(speeds[2], 25 * 0.9 * 0.9);
  frames(100);
  EXPECT_LT(contY(), start - 150);
  EXPECT_LT(std::abs(view().speedY()), 1);
}

TEST_F(ViewTest, ATapOpensTheGameAndADragDoesNot) {
  withGames(40);
  tapRow(2);
  EXPECT_THAT(clicks, ::testing::ElementsAre("1_3"));
  EXPECT_TRUE(app->showing()) << "the panel stays open";
  EXPECT_EQ(dismissed, 0);

  // A press that moves more than 3 units in a frame is a scroll; its release opens nothing.
  rt::Rect b = view().rows()[4]->getBounds();
  stage().pointerDown({640, b.y + 40});
  frames(1);
  stage().pointerMove({640, b.y + 35});
  frames(1);
  EXPECT_TRUE(view().scrolling());
  stage().pointerUp({640, b.y + 35});
  frames(1);
  EXPECT_EQ(clicks.size(), 1u);

  // A release on another row than the pressed one opens nothing either.
  rt::Rect b5 = view().rows()[5]->getBounds(), b6 = view().rows()[6]->getBounds();
  stage().pointerDown({640, b5.y + b5.height / 2});
  stage().pointerUp({640, b6.y + b6.height / 2});
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ViewTest, SpinnersTurnOnEveryFrameUntilTheIconArrives) {
  withGames(3);
  rt::Clip& spinner = view().rows()[0]->findClip("loadingCircle");
  ASSERT_GE(spinner.totalFrames(), 19);
  std::vector<int> seen;
  for (int i = 0; i < 21; ++i) {
    frames(1);
    seen.push_back(spinner.currentFrame());
  }
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[17], 19);
  EXPECT_EQ(seen[18], 1);
  EXPECT_EQ(seen[19], 2);
  EXPECT_TRUE(spinner.visible());
  frames(60);
  answerIcons();
  EXPECT_FALSE(spinner.visible());
  EXPECT_FALSE(view().rows()[3]->visible()) << "rows past the list are hidden";
}

}  // namespace
}  // namespace paneltest
