/*
 * Places three equal boxes on top of each other and asks the stage which one lies under a point,
 * first with an ordinary box on top and then with a box that has the mouse disabled.
 */
#include <gtest/gtest.h>

#include "runtime/Runtime.h"

namespace rt {
namespace {

// A wipe drawn over a button must not swallow the press meant for the button.
TEST(SymbolMouseThrough, ADisabledChildLetsPressesThrough) {
  Runtime runtime({}, {});
  auto problems = runtime.library().loadJson(R"({"classes": [
    {"class": "Screen", "frames": 1, "children": [
      {"name": "button", "clip": "Box"},
      {"name": "wipe", "clip": "Box", "mouseEnabled": false},
      {"name": "cover", "clip": "Box", "frames": 1}]},
    {"class": "Box", "frames": 1, "children": [{"shape": {"rect": [0, 0, 100, 100], "fill": "#ff0000"}}]}]})",
                                             "t.json");
  ASSERT_TRUE(problems.empty()) << problems.front();
  auto screen = runtime.library().create("Screen");
  runtime.stage().addChild(screen);
  EXPECT_EQ(runtime.stage().objectUnderPoint({50, 50}).name(), "cover");
  // The wipe is now the topmost box at the point, so getting the button shows that it was passed
  // over.
  screen->removeChild(*screen->getChildByName("cover"));
  EXPECT_EQ(runtime.stage().objectUnderPoint({50, 50}).name(), "button");
}

}  // namespace
}  // namespace rt
