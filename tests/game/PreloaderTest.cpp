/*
 * Steps the preloader frame by frame and checks the percentage text, the bar's width and the
 * moment the start page takes over. Loading takes 120 frames, then a one-second wait follows that
 * also depends on the interstialSkip gate. The last test covers the random number helper on its
 * own.
 */
#include <regex>

#include "ShellFixture.h"
#include "game/Preloader.h"

namespace shelltest {
namespace {

using PreloaderTest = ShellTest;

TEST_F(PreloaderTest, HandsOverToTheStartPageOneSecondAfterTheBarIsFull) {
  startGame();
  EXPECT_TRUE(root->preloaderActive);
  EXPECT_EQ(root->delaycount, 4);

  // Here 120 frames last 4 seconds, 30 a second. At frame 119 the text is 11900 / 120 = 99.17, cut
  // to 99%.
  runtime.advanceFrames(119);
  EXPECT_EQ(root->textField("Loader_txt")->text(), "99%");
  runtime.advanceFrames(1);
  EXPECT_EQ(root->textField("Loader_txt")->text(), "100%");
  EXPECT_EQ(runtime.now(), rt::Micros(4'000'000));
  EXPECT_EQ(root->totalFrameToLoad, 120);

  // One microsecond short of the full second, which pins the hand-over to its exact moment.
  runtime.advance(rt::Micros(999'999));
  EXPECT_EQ(root->currentFrame(), 1);
  EXPECT_TRUE(root->preloaderActive);
  runtime.advance(rt::Micros(1));
  EXPECT_EQ(root->currentLabel(), "startpage");
  EXPECT_FALSE(root->preloaderActive);
  EXPECT_FALSE(root->intervalWaitLoadGame->running());
}

TEST_F(PreloaderTest, CountsWholePercentsWithTheBarFollowing) {
  startGame();
  EXPECT_EQ(root->textField("Loader_txt")->text(), "");
  EXPECT_EQ(root->findClip("loadbar.bar").scaleX(), 0);

  const std::regex wholePercent("(0|[1-9][0-9]?|100)%");
  for (int k = 1; k <= 120; ++k) {
    runtime.advanceFrames(1);
    const std::string shown = root->textField("Loader_txt")->text();
    ASSERT_TRUE(std::regex_match(shown, wholePercent)) << "frame " << k << ": " << shown;
    // Integer division rounds down, so frame 1 shows 0% and 100% cannot appear before frame 120.
    // The bar itself moves by the unrounded fraction.
    ASSERT_EQ(shown, std::to_string(k * 100 / 120) + "%") << "frame " << k;
    ASSERT_DOUBLE_EQ(root->findClip("loadbar.bar").scaleX(), k / 120.0) << "frame " << k;
  }
  // The bar stops counting once it is full.
  runtime.advanceFrames(10);
  EXPECT_EQ(root->frameLoaded, 120);
}

TEST_F(PreloaderTest, TheGateHoldsTheHandOverWhileClosed) {
  startGame();
  runtime.advanceFrames(120);
  // Three seconds with the gate shut outlast the normal wait. Once it opens, the hand-over must
  // follow within another second, so the wait has to keep checking instead of giving up.
  root->interstialSkip = 0;
  advanceMs(3000);
  EXPECT_EQ(root->currentFrame(), 1);
  root->interstialSkip = 1;
  advanceMs(1000);
  EXPECT_EQ(root->currentLabel(), "startpage");
}

TEST_F(PreloaderTest, MissingPreloaderArtDoesNotStopTheHandOver) {
  addShellArt(runtime.library());
  auto art = std::make_shared<rt::Timeline>(*runtime.library().timeline("GameRoot"));
  std::erase_if(art->children, [](const rt::TimelineChild& c) { return c.name == "Loader_txt" || c.name == "loadbar"; });
  runtime.library().add(art);
  game::StartOptions options;
  options.services = services;
  root = game::start(runtime, options);
  // 4 seconds of loading plus the one-second wait, the same as with the art in place.
  advanceMs(5000);
  EXPECT_EQ(root->currentLabel(), "startpage");
}

TEST(RandomNumber, DrawsEveryWholeNumberFromLowToHighWithEqualShare) {
  struct Case {
    int low, high;
    double unit;
    int expected;
  };
  // The unit value is scaled by the count of whole numbers in the range: for 2..5 there are four,
  // so 0.25 gives 2 + 1 = 3 and 0.7499 gives 2 + 2 = 4. Values just below 1 must still give high
  // and not high + 1.
  const Case cases[] = {
      {4, 4, 0.0, 4}, {4, 4, 0.999999, 4}, {0, 1, 0.0, 0},  {0, 1, 0.4999, 0},
      {0, 1, 0.5, 1}, {0, 1, 0.999999, 1}, {2, 5, 0.25, 3}, {2, 5, 0.7499, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(game::randomNumber(c.low, c.high, c.unit), c.expected) << c.low << ".." << c.high << " @ " << c.unit;

  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(game::randomNumber(4, 4), 4);
    int r = game::randomNumber();
    EXPECT_TRUE(r == 0 || r == 1) << r;
  }
}

}  // namespace
}  // namespace shelltest
