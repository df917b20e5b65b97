/*
 * Exercises SymbolLibrary::check, which compares a list of expectations with the loaded classes
 * and returns a message for each one not met. The fixture loads the same small document into a new
 * library before each test. Messages follow the order of the expectations given, and within a
 * class they run through labels, children, text fields and cues.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "runtime/symbols/SymbolLibrary.h"

namespace rt {
namespace {

using ::testing::ElementsAre;

// On a class "frames" is a count, but on a child it is where the child is shown: 1 means frame 1
// alone, [2, 9] a span, and no value the whole class. Cues may be keyed by frame number or by
// label, so "startpage" puts its sound on frame 2.
const char* kGame = R"({"classes": [
  {"class": "GameRoot", "frames": 9, "labels": {"startpage": 2, "selectionpage": 3},
   "children": [
     {"name": "preloader", "clip": "Preloader", "frames": 1},
     {"name": "percent", "text": {"text": "0%"}, "frames": 1},
     {"name": "playscreen", "clip": "StartPage", "frames": 2},
     {"name": "deco", "shape": {"rect": [0, 0, 1, 1]}, "frames": [2, 9]}
   ],
   "cues": {"1": ["stop", {"call": "inFun1", "after": 0}], "startpage": {"sound": "musicStart"}}},
  {"class": "StartPage", "frames": 2, "children": [
     {"name": "playBut", "clip": "Button"},
     {"name": "later", "clip": "Button", "frames": 2}]},
  {"class": "Button", "frames": 2, "children": [{"name": "label", "text": {}}]},
  {"class": "Preloader", "frames": 1}
]})";

class SymbolCheck : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running against a half-loaded library.
  void SetUp() override { ASSERT_THAT(lib.loadJson(kGame, "game.json"), ElementsAre()); }
  SymbolLibrary lib;
};

TEST_F(SymbolCheck, ReportsOnlyWhatIsMissing) {
  SymbolExpectation root;
  root.className = "GameRoot";
  root.minFrames = 9;
  root.labels = {"startpage", "selectionpage", "endpage"};
  // The frame applies to the first name of a path and the dots then descend through classes:
  // "playscreen.playBut.label" goes from StartPage to Button. A plain shape such as "deco" has
  // nothing below it.
  root.children = {{2, "playscreen.playBut"}, {2, "playscreen.playBut.label"}, {1, "preloader"},
                   {1, "playscreen"},         {2, "deco"},                     {2, "deco.x"},
                   {3, "playscreen"},         {9, "deco"}};
  // "deco" passes as a child on frame 2 but fails here, because the named child must also be a
  // text.
  root.textFields = {{1, "percent"}, {2, "percent"}, {2, "playscreen.playBut.label"}, {2, "deco"}};
  // The kind before the colon counts as well as the name, so the call to inFun1 does not satisfy
  // "sound:inFun1".
  root.cues = {{1, "stop"}, {1, "call:inFun1"}, {1, "call:inFun2"}, {2, "sound:musicStart"},
               {2, "play"}, {2, "sound:musicStop"}, {1, "sound:inFun1"}};
  SymbolExpectation button;
  button.className = "Button";
  button.minFrames = 3;
  SymbolExpectation end;
  // An unknown class gives one message.
  end.className = "EndPage";

  EXPECT_THAT(lib.check({root, button, end}),
              ElementsAre("GameRoot: no label 'endpage'",
                          "GameRoot: frame 1 has no child 'playscreen'",
                          "GameRoot: frame 2 has no child 'deco.x'",
                          "GameRoot: frame 3 has no child 'playscreen'",
                          "GameRoot: frame 2 has no text field 'percent'",
                          "GameRoot: frame 2 has no text field 'deco'",
                          "GameRoot: frame 1 has no cue 'call:inFun2'",
                          "GameRoot: frame 2 has no cue 'play'",
                          "GameRoot: frame 2 has no cue 'sound:musicStop'",
                          "GameRoot: frame 1 has no cue 'sound:inFun1'",
                          "Button: has 2 frames, expected at least 3",
                          "EndPage: missing clip class"));
}

TEST_F(SymbolCheck, ACallCueWithADelayMustCallAfterThatDelay) {
  struct Case {
    const char* want;
    bool found;
  };
  // Without "@" any delay will do. With it the number must equal the cue's "after", which is 0
  // here, and an empty or non-numeric delay matches nothing.
  const Case cases[] = {{"call:inFun1", true},     {"call:inFun1@0", true},  {"call:inFun1@800", false},
                        {"call:inFun2@0", false},  {"call:inFun1@", false},  {"call:inFun1@x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    SymbolExpectation root;
    root.className = "GameRoot";
    root.cues = {{1, c.want}};
    EXPECT_EQ(lib.check({root}).empty(), c.found);
  }
}

// Below the top level a path is looked up on the child class's first frame, which is what a
// parent shows when it places the child.
TEST_F(SymbolCheck, NestedPathsUseTheFirstFrameOfTheChildClass) {
  SymbolExpectation root;
  root.className = "GameRoot";
  root.children = {{2, "playscreen.later"}, {2, "playscreen.playBut.nothing"}};
  SymbolExpectation page;
  page.className = "StartPage";
  // The same child is found when StartPage itself is asked about frame 2, so only the path through
  // GameRoot fails.
  page.children = {{2, "later"}};
  EXPECT_THAT(lib.check({root, page}), ElementsAre("GameRoot: frame 2 has no child 'playscreen.later'",
                                                   "GameRoot: frame 2 has no child 'playscreen.playBut.nothing'"));
}

TEST_F(SymbolCheck, AChildOfAnUnknownClassHasNoChildren) {
  // Loading accepts a child whose class is not known.
  ASSERT_THAT(lib.loadJson(R"({"classes": [{"class": "Shell", "frames": 1,
                                "children": [{"name": "ghost", "clip": "Ghost"}]}]})", "shell.json"),
              ElementsAre());
  SymbolExpectation shell;
  shell.className = "Shell";
  // "ghost" is found because Shell places it, while the step below it needs the class.
  shell.children = {{1, "ghost"}, {1, "ghost.sheet"}};
  EXPECT_THAT(lib.check({shell}), ElementsAre("Shell: frame 1 has no child 'ghost.sheet'"));
}

}  // namespace
}  // namespace rt
