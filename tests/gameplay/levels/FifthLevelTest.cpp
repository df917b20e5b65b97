/*
 * Adds a fifth level to the four of the catalog and plays it through the shell with pointer input.
 * The script, the expectations and the art refer to each other by clip names, frame numbers and
 * labels, so a change to one usually needs the same change in the others. The set-up loads the
 * game's art, builds the new symbols on top of it, and only then starts the game with the longer
 * catalog. The tests check that catalog and art agree, that the level opens, finishes and closes
 * in turn, and that leaving it removes its stage handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLevelFixture.h"
#include "game/Game.h"
#include "gameplay/ArtExpectations.h"
#include "gameplay/Gameplay.h"
#include "gameplay/ScriptParts.h"
#include "support/TimelineBuilders.h"

// What docs/architecture.md says it takes to add a level: one catalog row with its script and
// expectations, and its art. Here the game gets a fifth level on the game's own art, and the
// player unlocks it, plays it through the shell and goes on to the end page.
namespace gameplaytest {
namespace {

using namespace std::chrono_literals;
using namespace gameplay;
using testsupport::clipChild;
using testsupport::shapeChild;
using testsupport::stopOn;
using testsupport::symbol;

constexpr int kFrame = 10;  // after the loader page
// The dirt and the hint's hit area are both placed here, and the test rubs here, so the three must
// move together.
constexpr rt::Point kDirt{640, 380};

// One tool rubbing one dirty patch, then the finale.
Script fifthScript() {
  Script s;
  s.level = 5;
  s.label = "level5";
  s.handlers = {"downFun5", "upFun15", "moveFun5"};
  s.bar = {BarTrack::Axis::X, 1200, 1600};
  // These resets repeat the places where the art puts the clips: 1600 for the panel, the bar and
  // the done button, 2000 for the final picture.
  s.setUp = {Reset::x("panel001", 1600),         Reset::x("bar_mc", 1600),          Reset::frame("bar_mc", 1),
             Reset::toLabel("finalmodel01", "end"), Reset::x("finalmodel01", 2000), Reset::x("donebtn", 1600)};
  s.first = {"Fifth_01", 600ms};
  // Only the first two steps follow from entering the level. Fifth_03 waits for the rub to finish,
  // as the rub's next step names it, and the last two follow at 800 ms each.
  s.steps = {
      parts::panelStep("Fifth_01", 2, "Fifth_02"),
      parts::iconStep("Fifth_02", "panel001.ic01"),
      {"Fifth_03", {op::Finale{1}, op::Then{{"Fifth_04", 800ms}}}},
      {"Fifth_04", {op::Finale{2}, op::Then{{"Fifth_05", 800ms}}}},
      {"Fifth_05", {op::Finale{3}}},
  };
  // Hand frame 2 links the tool to its rub, and hint frame 2 is the one that holds the hit area.
  // Bar 2 is the holder's outer frame, whose inner bar has 1 + 34 = 35 frames.
  s.tools = {{.icon = "panel001.ic01", .hand = 2, .hint = 2, .bar = 2}};
  s.rubs = {{.hand = 2, .mode = HitMode::HintArea, .targets = {"clean001"}, .next = {"Fifth_03", 800ms}}};
  s.finale = {5, 900, "dream5"};
  s.doneLabel = "endpage";
  return s;
}

// The start-up check compares the art with this list. The picture must have the label "end", which
// the set-up jumps to, and "dream5" on frame 5, which the finale names.
std::vector<rt::SymbolExpectation> fifthExpectations(const game::LevelSlot& slot) {
  auto picture = art::cuesOf("L5Final", 6, {{1, "stop"}});
  picture.labels = {"end"};
  picture.children = {{5, "dream5"}};
  return {art::levelFrame(slot, {"dragMc", "dragMc.hitmc", "panel001", "arrowMc", "bar_mc", "clean001",
                                 "finalmodel01", "donebtn", "moregamesbtn", "maskanim"}),
          picture};
}

// The catalog row of the how-to.
LevelRow fifthRow() { return {fifthScript, kFrame, "level5Mc", "LevelButton5", fifthExpectations}; }

// Draws a square centred on its origin, so a clip's position is also its middle. A named child is
// a fully transparent 20 × 20 shape, there to be found by name and not seen. A symbol of several
// frames stops on the first, otherwise it would play on by itself.
std::shared_ptr<rt::Timeline> box(const std::string& cls, int frames, double size, const std::string& child = "") {
  auto t = symbol(cls, frames);
  shapeChild(*t, {-size / 2, -size / 2, size, size}, {120, 90, 60, 255}, 1, frames);
  if (!child.empty()) shapeChild(*t, {-10, -10, 20, 20}, {0, 0, 0, 0}, 1, frames, child);
  if (frames > 1) stopOn(*t, 1);
  return t;
}

// Its art: the root gets frame 10 labelled "level5" with the clips every level shares, a
// button on the selection page, and the level's own clips.
void addFifthLevelArt(rt::SymbolLibrary& library) {
  library.add(box("L5Dirt", 35, 160));
  library.add(box("L5Hand", 2, 60, "hitmc"));
  library.add(box("L5Icon", 4, 80));
  library.add(box("L5Bar", 35, 30));
  auto hint = symbol("L5Hint", 2);
  stopOn(*hint, 1);
  clipChild(*hint, "hit", "L5Dirt", kDirt.x, kDirt.y, 2);
  library.add(hint);
  auto panel = symbol("L5Panel", 2);
  stopOn(*panel, 1);
  clipChild(*panel, "ic01", "L5Icon", 50, 300, 2);
  library.add(panel);
  auto bar = symbol("L5BarHolder", 2);
  stopOn(*bar, 1);
  clipChild(*bar, "bar_mc", "L5Bar", 0, 600, 2);
  library.add(bar);
  auto picture = symbol("L5Final", 6);
  picture->labels = {{"end", 6}};
  stopOn(*picture, 1);
  clipChild(*picture, "dream5", "L5Icon", 0, 0, 5);
  library.add(picture);
  // A copy under a new class name gives the fifth button the same frames as the fourth and leaves
  // LevelButton4 as it was.
  auto button = std::make_shared<rt::Timeline>(*library.timeline("LevelButton4"));
  button->className = "LevelButton5";
  library.add(button);

  // The root is changed on a copy that keeps the class name GameRoot, and the game sees the new
  // frame only because the copy is added back before the start.
  auto root = std::make_shared<rt::Timeline>(*library.timeline("GameRoot"));
  root->totalFrames = kFrame;
  root->labels.emplace_back("level5", kFrame);
  std::vector<rt::TimelineChild> shared, own;
  // A child on both frame 4 and frame 7 is common to those level screens; the rest belong to
  // single screens and are skipped. What also reaches frame 9 is stretched to frame 10 in place,
  // and the others are collected as copies, so the originals keep their frames.
  for (rt::TimelineChild& c : root->children) {
    if (!c.onFrame(4) || !c.onFrame(7)) continue;
    if (c.onFrame(9)) c.lastFrame = kFrame;  // the same menu bar and wipe on every screen
    else shared.push_back(c);                // the backdrop and the more-games button, afresh
  }
  // Each copy lives on frame 10 alone, with one key taken from where the child stands on frame 7.
  for (rt::TimelineChild& c : shared) {
    c.firstFrame = c.lastFrame = kFrame;
    c.keys = {{kFrame, c.placementAt(7)}};
  }
  // A scratch timeline, needed only because clipChild adds to one. Its order is the stacking
  // order: the hand comes last, so it lies over the level's other clips.
  rt::Timeline parts;
  parts.totalFrames = kFrame;
  clipChild(parts, "level5Mc", "LevelButton5", 640, 620, 3);
  clipChild(parts, "clean001", "L5Dirt", kDirt.x, kDirt.y, kFrame);
  clipChild(parts, "arrowMc", "L5Hint", 0, 0, kFrame);
  clipChild(parts, "bar_mc", "L5BarHolder", 1600, 0, kFrame);
  clipChild(parts, "panel001", "L5Panel", 1600, 0, kFrame);
  clipChild(parts, "finalmodel01", "L5Final", 2000, 300, kFrame);
  clipChild(parts, "donebtn", "done_321", 1600, 650, kFrame);
  clipChild(parts, "dragMc", "L5Hand", 1600, 384, kFrame);
  shared.insert(shared.end(), parts.children.begin(), parts.children.end());
  // Below the menu bar and the wipe, which come last.
  auto menu = std::find_if(root->children.begin(), root->children.end(),
                           [](const rt::TimelineChild& c) { return c.onFrame(kFrame); });
  root->children.insert(menu, shared.begin(), shared.end());
  library.add(root);
}

class FifthLevelTest : public GameLevelTest {
 protected:
  // The order matters: the added art copies LevelButton4 and GameRoot, so the game's symbols must
  // be loaded first, and the catalog must be complete before the start runs the installer.
  void SetUp() override {
    GameLevelTest::SetUp();
    levels = catalog();
    levels.push_back(fifthRow());
    problems = runtime.library().loadDirectory(SUDSY_ASSETS_DIR "/symbols");
    ASSERT_TRUE(problems.empty()) << problems.front();
    addFifthLevelArt(runtime.library());
    game::StartOptions options;
    options.services = services;
    options.installers.push_back([this](game::GameRoot& r) { installLevels(r, levels); });
    root = game::start(runtime, options);
  }

  // The flags are set before the selection page is entered, since its buttons take their state
  // from them on entry: frame 1 shut, 2 open, 3 finished.
  void toSelectionPageWithFinished(int finished) {
    toStartPage();
    for (int n = 1; n <= finished; ++n) root->selectNo(n) = 1;
    click("playscreen.playBut");
    advanceMs(1810);
    ASSERT_EQ(root->currentLabel(), "selectionpage");
  }

  LevelCatalog levels;
};

TEST_F(FifthLevelTest, TheArtAndTheCatalogAreSoundForFiveLevels) {
  EXPECT_EQ(checkCatalog(levels), std::vector<std::string>{});
  EXPECT_EQ(runtime.library().check(game::expectations(slots(levels))), std::vector<std::string>{});
  EXPECT_EQ(runtime.library().check(gameplay::expectations(levels)), std::vector<std::string>{});
  EXPECT_EQ(checkScripts(scripts(levels)), std::vector<std::string>{});
  ASSERT_EQ(root->levelCount(), 5);
  EXPECT_EQ(root->levelOf(kFrame), 5);
}

TEST_F(FifthLevelTest, ItOpensAfterTheFourthAndPlaysThroughToTheEndPage) {
  toSelectionPageWithFinished(3);
  EXPECT_EQ(frame("level4Mc"), 2);
  EXPECT_EQ(frame("level5Mc"), 1);
  click("level5Mc");
  EXPECT_EQ(root->currentLabel(), "selectionpage");

  // Setting the flag does not redraw the page already showing, so the test goes off to level 1 and
  // comes back to have the buttons set again.
  root->selectNo(4) = 1;
  root->gotoAndStop("level1");
  root->gotoAndStop("selectionpage");
  advanceMs(10);
  EXPECT_EQ(frame("level4Mc"), 3);
  EXPECT_EQ(frame("level5Mc"), 2);
  click("level5Mc");
  ASSERT_EQ(root->currentLabel(), "level5");
  EXPECT_TRUE(runtime.stage().hasEventListener(rt::MouseEvent::MOUSE_DOWN, "downFun5"));
  ASSERT_TRUE(advanceUntil([&] { return shows("panel001.ic01", 2); }, 2000));

  // Pressing and releasing on the icon leaves the tool in the hand, ready for the rub.
  pressOn("panel001.ic01");
  runtime.stage().pointerUp(runtime.stage().pointer());
  ASSERT_EQ(frame("dragMc"), 2);
  // The dirt starts on frame 1 of 35, so 34 steps bring it to its last frame.
  EXPECT_EQ(rubUntilDone({kDirt}), 34);
  EXPECT_EQ(frame("clean001"), 35);
  EXPECT_EQ(root->selectNo(5), 0);
  // The rub alone does not finish the level; the finale steps do. The last is due 800 + 800 + 800
  // = 2400 ms after the rub, within the 3000 allowed.
  ASSERT_TRUE(advanceUntil([&] { return root->selectNo(5) == 1; }, 3000));
  EXPECT_EQ(frame("finalmodel01"), 5);
  advanceMs(700);
  click("donebtn");
  EXPECT_EQ(root->currentLabel(), "endpage");
  EXPECT_FALSE(runtime.stage().hasEventListener(rt::MouseEvent::MOUSE_DOWN, "downFun5"));

  // Replay starts a new game: the fifth level is shut again.
  advanceMs(1300);
  click("replaybtn");
  ASSERT_EQ(root->currentLabel(), "startpage");
  EXPECT_EQ(root->selectNo(5), 0);
}

TEST_F(FifthLevelTest, TheMenuBarLeadsHomeFromItAndTakesItsHandlersOff) {
  toSelectionPageWithFinished(4);
  advanceMs(10);
  click("level5Mc");
  ASSERT_EQ(root->currentLabel(), "level5");
  click("setmenu01");
  click("menubar.menubtn");
  EXPECT_EQ(root->currentLabel(), "selectionpage");
  // These are the three names in the script's handlers; one left on the stage would go on
  // answering the pointer on other screens.
  for (auto [type, id] : {std::pair{rt::MouseEvent::MOUSE_DOWN, "downFun5"},
                          std::pair{rt::MouseEvent::MOUSE_UP, "upFun15"},
                          std::pair{rt::MouseEvent::MOUSE_MOVE, "moveFun5"}})
    EXPECT_FALSE(runtime.stage().hasEventListener(type, id)) << id;
}

}  // namespace
}  // namespace gameplaytest
