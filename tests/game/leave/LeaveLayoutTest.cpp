/*
 * Checks the dialog's geometry without the game: its size on different stages, the veil behind it,
 * where the carousel is asked for, and its behaviour over a root that is a plain clip.
 * PlainRootDialog builds a runtime, loads the shipped art and creates the dialog, which is not on
 * the stage until a key puts it there. Position and veil are therefore read after a Back or Menu
 * key, while the panel sizes are already set on creation.
 */
#include <cmath>

#include "LeaveFixture.h"

namespace leavetest {
namespace {

using game::leave::CarouselPlacement;
using game::leave::LeaveUi;

// A dialog over a plain clip as root: the size rule needs nothing of the game.
class PlainRootDialog {
 public:
  // A width or height of 0 means not given, which leaves that side to the size rule.
  PlainRootDialog(double stageWidth, double stageHeight, int uiWidth = 0, int uiHeight = 0)
      : runtime(rt::RuntimeConfig{stageWidth, stageHeight, 30}, rt::RuntimeServices{}) {
    // Has to come before the art and the dialog, whose text fields may need the metrics.
    rt::TextField::setMetrics(&metrics);
    // The clip classes stay unbound: their texts play no part in the layout.
    problems = loadLeaveArt(runtime.library());
    runtime.stage().addChild(root);
    ui = LeaveUi::create(runtime, *root, uiWidth, uiHeight);
  }
  ~PlainRootDialog() { rt::TextField::setMetrics(nullptr); }

  rt::FixedTextMetrics metrics;
  rt::Runtime runtime;
  std::vector<std::string> problems;
  rt::ClipPtr root = std::make_shared<rt::Clip>();
  std::shared_ptr<LeaveUi> ui;
};

// One stage and the sizes asked for, followed by the size and the top left corner expected.
struct SizeCase {
  const char* name;
  double stageWidth, stageHeight;
  int givenWidth, givenHeight;
  int width, height;
  double x, y;
};

class SizeRuleTest : public ::testing::TestWithParam<SizeCase> {};

// With nothing given the width is nine tenths of the stage, cut to a whole number, and the height
// follows from 1269 × 765. With one side given the other follows in the same proportion; with both
// given the proportion is not kept.
TEST_P(SizeRuleTest, SizesThePanelsAndCentresTheDialog) {
  const SizeCase& c = GetParam();
  PlainRootDialog d(c.stageWidth, c.stageHeight, c.givenWidth, c.givenHeight);
  ASSERT_EQ(d.problems, std::vector<std::string>{});
  EXPECT_EQ(d.ui->uiWidth(), c.width);
  EXPECT_EQ(d.ui->uiHeight(), c.height);
  EXPECT_DOUBLE_EQ(d.ui->widthRatio(), c.width / 1269.0);
  EXPECT_DOUBLE_EQ(d.ui->heightRatio(), c.height / 765.0);
  for (rt::Clip* panel : {&d.ui->resumeUi(), &d.ui->leaveUi()}) {
    EXPECT_NEAR(panel->width(), c.width, 1e-9) << panel->name();
    EXPECT_NEAR(panel->height(), c.height, 1e-9) << panel->name();
  }
  d.runtime.app().keyDown(rt::Key::Back);
  ASSERT_TRUE(d.ui->onStage());
  // Centred as (stage − dialog) / 2 without rounding: (800 − 720) / 2 = 40, and (1001 − 900) / 2 =
  // 50.5.
  EXPECT_EQ(d.ui->x(), c.x);
  EXPECT_EQ(d.ui->y(), c.y);
  // The veil reaches past the dialog, but the dialog's size stays its own.
  EXPECT_NEAR(d.ui->width(), c.width, 1e-9);
  EXPECT_NEAR(d.ui->height(), c.height, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeRuleTest,
    ::testing::Values(
        // 800 × 0.9 = 720; 720 × 765 / 1269 = 434.04.
        SizeCase{"Stage800", 800, 480, 0, 0, 720, 434, 40, 23},
        SizeCase{"Stage1280", 1280, 768, 0, 0, 1152, 694, 64, 37},
        // 1001 × 0.9 = 900.9; 900 × 765 / 1269 = 542.55.
        SizeCase{"Stage1001", 1001, 600, 0, 0, 900, 542, 50.5, 29},
        // 600 × 765 / 1269 = 361.7; 1269 × 300 / 765 = 497.6: both cut, not rounded.
        SizeCase{"WidthGiven", 1280, 768, 600, 0, 600, 361, 340, 203.5},
        SizeCase{"HeightGiven", 1280, 768, 0, 300, 497, 300, 391.5, 234},
        SizeCase{"BothGiven", 1280, 768, 500, 200, 500, 200, 390, 284}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LeaveLayout, TheVeilCoversTheWholeStageBehindTheDialog) {
  PlainRootDialog d(800, 480);
  d.runtime.app().keyDown(rt::Key::Menu);
  // The veil is the bottom child, so the panels are drawn over it.
  const rt::DisplayObject& veil = d.ui->getChildAt(0);
  ASSERT_EQ(dynamic_cast<const rt::Clip&>(veil).className(), game::leave::kBackdropClass);
  // The dialog's corner is at (40, 23) here, so the veil has to reach back by that much to start
  // at the stage's own corner.
  rt::Rect b = veil.getBounds();
  EXPECT_NEAR(b.x, 0, 1e-9);
  EXPECT_NEAR(b.y, 0, 1e-9);
  EXPECT_NEAR(b.width, 800, 1e-9);
  EXPECT_NEAR(b.height, 480, 1e-9);
}

TEST(LeaveLayout, AsksForTheCarouselInsideTheDialogOncePerPuttingUp) {
  PlainRootDialog d(800, 480);
  std::vector<CarouselPlacement> asked;
  d.ui->setCarousel([&](const CarouselPlacement& p) { asked.push_back(p); });
  d.runtime.app().keyDown(rt::Key::Back);
  // The second Back finds the dialog already up and must not ask again; closing it, as below,
  // makes the next key ask anew.
  d.runtime.app().keyDown(rt::Key::Back);
  ASSERT_EQ(asked.size(), 1u);
  const CarouselPlacement& p = asked[0];
  // The placement is in design units scaled by the panel's two ratios: x is 230 × 720 / 1269,
  // about 130.5, and y is 459 × 434 / 765, about 260.4.
  const double w = 720.0 / 1269, h = 434.0 / 765;
  EXPECT_EQ(p.type, "horizontal");
  EXPECT_EQ(p.holder, d.ui.get());
  const std::pair<double, double> values[] = {
      {p.x, 230 * w},           {p.y, 459 * h},          {p.width, 800 * w},           {p.height, 270 * h},
      {p.containerX, 64 * w},   {p.containerY, 12 * h},  {p.containerWidth, 724 * w},  {p.containerHeight, 248 * h},
      {p.thumbSize, 235 * w},
  };
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_DOUBLE_EQ(values[i].first, values[i].second) << i;

  d.ui->closewin();
  d.runtime.app().keyDown(rt::Key::Menu);
  EXPECT_EQ(asked.size(), 2u);
}

// Without the game's root the dialog has no flags and no sound switch: focus changes pass it by
// and the keys still work.
TEST(LeaveLayout, WorksWithAnyRoot) {
  PlainRootDialog d(1280, 768);
  d.runtime.app().deactivate();
  EXPECT_FALSE(d.ui->onStage());
  d.runtime.app().keyDown(rt::Key::Other);
  d.runtime.app().keyDown(rt::Key::Back);
  EXPECT_TRUE(d.ui->onStage());
  EXPECT_TRUE(d.ui->leaveUi().visible());
  // Called directly, because over a plain root losing focus does not bring this panel up.
  d.ui->displayResumeUi();
  rt::Rect b = d.ui->resumeUi().getBounds();
  rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
  d.runtime.stage().pointerDown(p);
  d.runtime.stage().pointerUp(p);
  EXPECT_FALSE(d.ui->onStage());
  EXPECT_FALSE(d.ui->resumeOn());
}

}  // namespace
}  // namespace leavetest
