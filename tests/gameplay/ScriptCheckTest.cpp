#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "gameplay/Gameplay.h"
#include "gameplay/Script.h"
#include "runtime/symbols/SymbolLibrary.h"

// What the start-up check refuses in the level scripts and the art's sound cues, and the facts
// that each level table states twice (a tool and the rub it leads to).
namespace gameplaytest {
namespace {

using namespace gameplay;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

Script scriptOf(std::string label, std::vector<std::string> steps, std::string tapSound = "rollsound1") {
  Script s;
  s.label = std::move(label);
  for (auto& name : steps) s.steps.push_back({std::move(name), {}});
  s.taps.push_back({.target = "arrowMc.hit11", .sound = std::move(tapSound), .clip = "task01"});
  return s;
}

TEST(ScriptCheck, RefusesAStepNameOfTwoLevelsAndASoundThatIsNone) {
  struct Case {
    const char* name;
    std::vector<Script> scripts;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"apart", {scriptOf("level1", {"a", "b"}), scriptOf("level2", {"c"}, "cutsound")}, {}},
      {"one name in two levels",
       {scriptOf("level1", {"a", "b"}), scriptOf("level2", {"b"})},
       {"level2: step 'b' is also a step of level1"}},
      {"one name twice in a level", {scriptOf("level3", {"a", "a"})}, {"level3: step 'a' is also a step of level3"}},
      {"a mistyped sound",
       {scriptOf("level4", {"a"}, "rolsound1")},
       {"level4: the tap on 'arrowMc.hit11' plays 'rolsound1', which is no sound"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(checkScripts(c.scripts), c.problems);
  }
  EXPECT_THAT(checkScripts(scripts()), IsEmpty());
}

TEST(ScriptCheck, EverySoundCueOfTheArtMustNameASoundFunction) {
  rt::SymbolLibrary library;
  ASSERT_THAT(library.loadJson(R"({"classes": [
    {"class": "Good", "frames": 3, "cues": {"1": {"sound": "panelsound"}, "3": {"sound": "bg2soundChannel"}}},
    {"class": "Bad", "frames": 4, "cues": {"2": ["stop", {"sound": "panelsoud"}]}}
  ]})",
                               "art.json"),
              IsEmpty());
  EXPECT_THAT(checkSoundCues(library), ElementsAre("art.json: Bad: frame 2 plays 'panelsoud', which is no sound"));
}

// A tool's pick and its rub name the same hand frame, dryer loop and bar: the bar's outer frame
// n + 1 holds 1 + 34 n frames, and a rub over hint areas counts on the hint frame its pick shows.
TEST(ScriptFacts, EachToolAndItsRubAgree) {
  for (const Script& s : scripts()) {
    SCOPED_TRACE(s.label);
    for (const Rub& r : s.rubs) {
      SCOPED_TRACE("hand " + std::to_string(r.hand));
      const Tool* tool = nullptr;
      for (const Tool& t : s.tools)
        if (t.hand == r.hand) tool = &t;
      ASSERT_NE(tool, nullptr) << "no tool takes this hand";
      EXPECT_EQ(tool->dryer, r.dryer);
      ASSERT_TRUE(tool->bar.has_value());
      EXPECT_EQ(r.barTotal, 1 + 34 * (*tool->bar - 1));
      if (r.mode == HitMode::HintAreas) {
        EXPECT_EQ(r.hint, tool->hint);
      }
      if (!r.arrows.empty()) {
        EXPECT_EQ(r.arrows.size(), r.targets.size());
      }
    }
    for (const Tool& t : s.tools) {
      SCOPED_TRACE(t.icon);
      int rubs = 0, others = 0;
      for (const Rub& r : s.rubs) rubs += r.hand == t.hand;
      for (const Drop& d : s.drops) others += d.hand == t.hand;
      if (s.stroke && s.stroke->hand == t.hand) ++others;
      EXPECT_EQ(rubs + others, 1) << "a tool is rubbed, dropped or stroked, once";
      EXPECT_EQ(t.bar.has_value(), rubs == 1) << "only a rub tool brings the bar";
    }
  }
}

}  // namespace
}  // namespace gameplaytest

namespace gameplaytest {
namespace {

using namespace gameplay;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

LevelRow rowOf(int level, std::string label, int frame, std::string button) {
  LevelRow row;
  row.script = [level, label] {
    Script s;
    s.level = level;
    s.label = label;
    s.finale.level = level;
    return s;
  };
  row.frame = frame;
  row.button = std::move(button);
  return row;
}

// The catalog is what the shell loops over: a row out of place or sharing a frame, a label or a
// button with another screen would open the wrong level, or none.
TEST(CatalogCheck, RefusesARowOutOfPlaceAndAFrameLabelOrButtonTakenTwice) {
  EXPECT_THAT(checkCatalog(catalog()), IsEmpty());
  EXPECT_EQ(catalog().size(), 4u);
  EXPECT_THAT(checkCatalog({rowOf(1, "level1", 4, "level1Mc"), rowOf(2, "level2", 10, "level2Mc")}), IsEmpty());
  EXPECT_THAT(checkCatalog({rowOf(2, "level2", 4, "level2Mc")}),
              ElementsAre("level2: its script is level 2, its place in the catalog 1",
                          "level2: its finale sets the flag of level 2"));
  EXPECT_THAT(checkCatalog({rowOf(1, "level1", 4, "level1Mc"), rowOf(2, "level2", 4, "level1Mc")}),
              ElementsAre("level2: frame 4 is also taken by level1",
                          "level2: button 'level1Mc' is also taken by level1"));
  EXPECT_THAT(checkCatalog({rowOf(1, "level1", 8, "level1Mc")}),
              ElementsAre("level1: frame 8 is also taken by endpage"));
  EXPECT_THAT(checkCatalog({rowOf(1, "level1", 4, "a"), rowOf(2, "level1", 5, "b")}),
              ElementsAre("level1: label 'level1' is also taken by level1"));
}

}  // namespace
}  // namespace gameplaytest
