/*
 * Checks that the test art meets the game's declared expectations, that those expectations name
 * the right clips on each frame, and that the game refuses to start when screen labels sit on the
 * wrong frames. One long test also walks the shell from the start page to the end page and back,
 * and fails on a trace line that begins with "Error".
 */
#include "ShellFixture.h"
#include "runtime/Trace.h"

namespace shelltest {
namespace {

TEST(Expectations, TheTestArtMeetsThemSoTheOtherTestsExerciseTheContract) {
  rt::SymbolLibrary library;
  addShellArt(library);
  EXPECT_EQ(library.validate(), std::vector<std::string>{});
  EXPECT_EQ(library.check(game::expectations()), std::vector<std::string>{});
}

TEST(Expectations, NameEachScreensClipsOnItsFrame) {
  auto all = game::expectations();
  auto root = std::find_if(all.begin(), all.end(), [](auto& e) { return e.className == "GameRoot"; });
  ASSERT_NE(root, all.end());
  EXPECT_EQ(root->minFrames, 9);
  auto has = [&](int frame, const std::string& path) {
    return std::find(root->children.begin(), root->children.end(), std::pair{frame, path}) != root->children.end();
  };
  // The home button plays the wipe on every screen that has the menu bar, the selection page too.
  for (int f = 2; f <= 9; ++f) {
    EXPECT_TRUE(has(f, "maskanim")) << f;
    EXPECT_TRUE(has(f, "menubar.snd_mc.snd1_mc")) << f;
  }
  EXPECT_TRUE(has(3, "level4Mc"));
  EXPECT_TRUE(has(8, "final1.modelMc4"));
  EXPECT_FALSE(has(9, "moregamesbtn"));
}

class PlayThroughTest : public ShellTest {};

// Every path of the shell on the test art, watching the trace for a handler that failed.
TEST_F(PlayThroughTest, TheWholeShellRunsWithoutAFailedHandler) {
  rt::TraceCapture trace;
  startGame();
  toSelectionPage();
  click("setmenu01");
  // Each sound button is pressed twice, so both directions of its toggle run.
  click("menubar.snd_mc.snd1_mc");
  click("menubar.snd_mc1.snd1_mc1");
  click("menubar.snd_mc.snd1_mc");
  click("menubar.snd_mc1.snd1_mc1");
  click("menubar.closeBtn");
  click("moregamesbtn");
  for (int level = 1; level <= 4; ++level) {
    // The level buttons stay locked until a step 10 ms after the page is entered, so a click
    // without this wait would not open the level.
    advanceMs(10);
    click("level" + std::to_string(level) + "Mc");
    ASSERT_EQ(root->currentLabel(), "level" + std::to_string(level));
    click("moregamesbtn");
    click("setmenu01");
    click("menubar.menubtn");
    ASSERT_EQ(root->currentLabel(), "selectionpage");
    // Marking this level as finished opens the next one's button, but the page has to be entered
    // again to apply the flag, hence the detour through level1. After round 1, for example,
    // level2Mc can be clicked in round 2.
    root->selectNo(level) = 1;
    root->gotoAndStop("level1");
    root->gotoAndStop("selectionpage");
  }
  root->gotoAndStop("level4");
  root->gotoAndStop("endpage");
  advanceMs(2000);
  click("replaybtn");
  advanceMs(1500);
  root->gotoAndStop("loaderpage");
  advanceMs(100);
  for (const auto& line : trace.lines()) EXPECT_EQ(line.rfind("Error", 0), std::string::npos) << line;
  EXPECT_EQ(root->currentLabel(), "selectionpage");
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

TEST(Expectations, TheScreensMustSitOnTheirFrames) {
  rt::SymbolLibrary library;
  addShellArt(library);
  // A copy, so that swapping labels below leaves the library's own timeline as it was.
  auto art = std::make_shared<rt::Timeline>(*library.timeline("GameRoot"));
  EXPECT_EQ(game::screenLabelProblems(*art), std::vector<std::string>{});
  // The two labels trade frames, 2 for 3, so each of them gives its own problem line.
  std::swap(art->labels[0].second, art->labels[1].second);
  EXPECT_EQ(game::screenLabelProblems(*art),
            (std::vector<std::string>{"GameRoot: label 'startpage' is on frame 3, expected frame 2",
                                      "GameRoot: label 'selectionpage' is on frame 2, expected frame 3"}));
  rt::Runtime runtime(rt::RuntimeConfig{}, rt::RuntimeServices{});
  addShellArt(runtime.library());
  // Added after the regular art, the altered timeline is the GameRoot that start looks at.
  runtime.library().add(art);
  EXPECT_THROW(game::start(runtime), std::runtime_error);
}

}  // namespace
}  // namespace shelltest
