/*
 * Describes the bath level as data: tools that rub or spray, one clump for the bin, three taps to
 * dress the pet, and a last tool that fills the bar. Steps and rules call each other by name, with
 * the hand number linking a tool to its rub or drop. The double spray runs through the art, where
 * one clip's cue hands the tool back and the other's moves the script on. expectations() checks
 * the cues, labels and hint children that this depends on.
 */
#include "gameplay/Level3.h"

#include <string>

#include "gameplay/ArtExpectations.h"
#include "gameplay/ScriptParts.h"

namespace gameplay::level3 {
using namespace std::chrono_literals;
using namespace parts;

Script script() {
  Script s;
  s.level = 3;
  s.label = "level3";
  s.handlers = {"downFun3", "upFun13", "moveFun3"};
  s.bar = {BarTrack::Axis::X, 1200, 1600};
  s.binY = 670;
  // bar_mc starts at x 1600, the second position of s.bar, and trash01 starts hidden at y 1100,
  // away from the 660 to 670 range of binY.
  s.setUp = {
      Reset::y("trash01", 1100),     Reset::hide("trash01"),        Reset::x("panel001", 1600),
      Reset::x("bar_mc", 1600),      Reset::frame("bar_mc", 1),     Reset::frame("trash01", 1),
      Reset::frame("item1.task01", 1), Reset::frame("item1.task02", 1), Reset::frame("item1.task03", 1),
      Reset::toLabel("finalmodel01", "end"), Reset::x("finalmodel01", 2000), Reset::x("donebtn", 1600),
  };
  s.first = {"Functt_01", 600ms};

  // The numbers jump: Functt_019 goes to Functt_022, the three taps follow, and the last of them
  // leads back to Functt_020 for ic09. Functt_0100 is reached from the first spray's cue; it gives
  // hand 46 back with hint 7, which selects the second drop rule. The second spray then calls
  // Functt_011, again on panel frame 5, where ic06 waits beside ic05.
  s.steps = {
      // The eight tools; ic05 is dropped twice and comes back into the hand in between.
      panelStep("Functt_01", 1, "Functt_02"),
      iconStep("Functt_02", "panel001.ic01"),
      panelStep("Functt_03", 2, "Functt_04"),
      iconStep("Functt_04", "panel001.ic02"),
      panelStep("Functt_05", 3, "Functt_06"),
      iconStep("Functt_06", "panel001.ic03"),
      panelStep("Functt_07", 4, "Functt_08"),
      iconStep("Functt_08", "panel001.ic04"),
      panelStep("Functt_09", 5, "Functt_010"),
      iconStep("Functt_010", "panel001.ic05"),
      {"Functt_0100", {op::Rehand{46, 7}}},
      panelStep("Functt_011", 5, "Functt_012"),
      iconStep("Functt_012", "panel001.ic06"),
      panelStep("Functt_013", 6, "Functt_014"),
      iconStep("Functt_014", "panel001.ic07"),
      panelStep("Functt_015", 7, "Functt_016"),
      iconStep("Functt_016", "panel001.ic08"),
      // The mud clump into the bin.
      {"Functt_017", {op::Bin{true}, op::Then{{"Functt_018", 800ms}}}},
      {"Functt_018", {op::MakeAvailable{{"dust011"}}}},
      {"Functt_019", {op::RequireDone{0}, op::Bin{false}, op::Then{{"Functt_022", 800ms}}}},
      // Bow, flower and bell, one tap each.
      armStep("Functt_022", 12, "hit11"),
      armStep("Functt_023", 13, "hit12"),
      armStep("Functt_024", 14, "hit13"),
      // The last tool only fills the bar.
      panelStep("Functt_020", 8, "Functt_021"),
      iconStep("Functt_021", "panel001.ic09"),
      // The finale.
      {"Functt_025", {op::Finale{1}, op::Then{{"Functt_0214", 800ms}}}},
      {"Functt_0214", {op::Finale{2}, op::Then{{"Functt_0215", 800ms}}}},
      {"Functt_0215", {op::Finale{3}}},
  };

  // Hands go on from the 41 that ends level 2. Hand 50 is missing here because the clump in
  // s.carries uses it. ic05 has no bar, as it is dropped and not rubbed, so ic06 with bar 3 gets
  // its fresh bar from the change of frame after ic04's 2.
  s.tools = {
      {.icon = "panel001.ic01", .hand = 42, .hint = 2, .bar = 3, .dryer = true},
      {.icon = "panel001.ic02", .hand = 43, .hint = 3, .bar = 4},
      // ic03 gets a fresh bar from the change of outer frame, ic04 (same outer frame) from the reset.
      {.icon = "panel001.ic03", .hand = 44, .hint = 4, .bar = 2, .dryer = true},
      {.icon = "panel001.ic04", .hand = 45, .hint = 5, .bar = 2, .resetInnerBar = true},
      {.icon = "panel001.ic05", .hand = 46, .hint = 6},
      {.icon = "panel001.ic06", .hand = 47, .hint = 8, .bar = 3},
      {.icon = "panel001.ic07", .hand = 48, .hint = 9, .bar = 2},
      {.icon = "panel001.ic08", .hand = 49, .hint = 10, .bar = 3},
      {.icon = "panel001.ic09", .hand = 51, .hint = 15, .bar = 2, .hintTarget = "item1"},
  };

  // The dryer flag stands on hands 42 and 44 in both tables and has to be kept in step. The rubs
  // with HintAreas name their hint, 2 and 8, equal to their tool's. Hand 51 lists no targets, so
  // its progress is that of the bar alone.
  s.rubs = {
      {.hand = 42,
       .mode = HitMode::HintAreas,
       .targets = {"item1.clean001", "item1.clean002"},
       .arrows = {"a11", "a12"},
       .barTotal = 69,
       .hint = 2,
       .dryer = true,
       .next = {"Functt_03"}},
      {.hand = 43,
       .mode = HitMode::OwnBounds,
       .targets = {"clean003", "clean004", "clean005"},
       .arrows = {"a21", "a22", "a23"},
       .barTotal = 103,
       .next = {"Functt_05"}},
      {.hand = 44, .mode = HitMode::HintArea, .targets = {"clean006"}, .dryer = true, .next = {"Functt_07"}},
      {.hand = 45, .mode = HitMode::HintArea, .targets = {"clean007"}, .next = {"Functt_09"}, .feel = RubFeel::Dry},
      // Both sprayed areas start from their rest on 25; 68 moves fill the bar, two short of both
      // reaching 60, so the completion puts them there.
      {.hand = 47,
       .mode = HitMode::HintAreas,
       .targets = {"clean008", "clean009"},
       .arrows = {"a31", "a32"},
       .lastFrame = 60,
       .barTotal = 69,
       .hint = 8,
       .next = {"Functt_013"},
       .feel = RubFeel::Water},
      {.hand = 48, .mode = HitMode::HintArea, .targets = {"clean0010"}, .next = {"Functt_015"}, .feel = RubFeel::Dry},
      {.hand = 49,
       .mode = HitMode::OwnBounds,
       .targets = {"clean0011", "clean0012"},
       .arrows = {"a41", "a42"},
       .barTotal = 69,
       .next = {"Functt_017"}},
      {.hand = 51, .mode = HitMode::BarOnly, .next = {"Functt_025"}, .feel = RubFeel::Dry},
  };

  // The first spray's cue hands the tool back (Functt_0100), the second's brings the panel.
  s.drops = {{46,
              {{.area = "hit", .hint = 6, .clip = "clean008"},
               {.area = "hit", .hint = 7, .clip = "clean009", .usedUpIcon = "panel001.ic05"}}}};

  // A single piece still forms group 0, the one Functt_019 requires before it takes the bin away.
  s.carries = {{.destination = CarryGroup::Destination::Bin,
                .pieces = {{"dust011", 50, "t21", ""}},
                .binHint = 11,
                .check = {"Functt_019", 500ms}}};

  // Each tap arms the next hotspot through its step: hit11 leads to Functt_023, which arms hit12
  // on hint frame 13. The third goes to Functt_020 and brings the panel back for ic09.
  s.taps = {
      taskTap("hit11", "item1.task01", {"Functt_023", 500ms}),
      taskTap("hit12", "item1.task02", {"Functt_024", 500ms}),
      taskTap("hit13", "item1.task03", {"Functt_020", 500ms}),
  };

  // Frame 3 of finalmodel01 is the one that must hold dream03, so the number and the name change
  // together.
  s.finale = {3, 1000, "dream03"};
  s.doneLabel = "loaderpage";
  s.face = "item1.face";
  // Characters and props that answer a press outside their step, the small ones first.
  s.props = {
      {.parts = {"bath.duck"}, .sounds = {"squeaksound", "squeak2sound"}},
      {.parts = {"dust011"}, .sounds = {"popsound"}},
      {.parts = {"bath.slippers"}, .sounds = {"popsound", "squeaksound"}},
      {.parts = {"bath.shelf"}, .sounds = {"popsound", "chimesound"}},
      {.parts = {"bath.mirror"}, .sounds = {"chimesound"}},
      {.parts = {"bath.towel"}, .sounds = {"popsound"}},
      {.parts = {"item1.face", "item1"}, .sounds = {"gigglesound", "giggle2sound"}, .face = true},
      {.parts = {"bath.bucket"}, .sounds = {"boingsound", "popsound"}},
      {.parts = {"bath.window"}, .sounds = {"chimesound"}},
      {.parts = {"trash01"}, .sounds = {"boingsound", "popsound"}},
  };
  return s;
}

std::vector<rt::SymbolExpectation> expectations(const game::LevelSlot& slot) {
  std::vector<rt::SymbolExpectation> out;
  std::vector<std::string> paths = {"dragMc",       "dragMc.hitmc", "panel001",     "arrowMc",      "bar_mc",
                                    "trash01",      "item1",        "item1.clean001", "item1.clean002",
                                    "item1.task01", "item1.task02", "item1.task03", "dust011",      "finalmodel01",
                                    "donebtn", "moregamesbtn", "maskanim"};
  // The count starts at 3 because clean001 and clean002 sit inside item1 and are listed above with
  // that path. At 12 it gives clean0012, the last area of hand 49.
  for (int n = 3; n <= 12; ++n) paths.push_back("clean00" + std::to_string(n));
  out.push_back(art::levelFrame(slot, paths));

  auto picture = art::cuesOf("L3FinalModel", 5, {{1, "stop"}});
  picture.labels = {"end"};
  picture.children = {{3, "dream03"}};
  out.push_back(picture);

  auto panel = art::cuesOf("L3Panel", 8, {{1, "stop"}});
  // Frame 5 holds two icons, so from ic06 on the icon number is one ahead of the frame: ic07 is on
  // 6, as Functt_013 asks.
  panel.children = {{1, "ic01"}, {2, "ic02"}, {3, "ic03"}, {4, "ic04"}, {5, "ic05"},
                    {5, "ic06"}, {6, "ic07"}, {7, "ic08"}, {8, "ic09"}};
  out.push_back(panel);

  // The two sprays need separate symbols because their cues differ: this one calls Functt_0100
  // after 100 to return the tool at once, the next calls Functt_011 after 800. Were they swapped,
  // the panel would come back after the first spray with clean009 still untreated.
  out.push_back(art::spray("Symbol125_519", "Functt_0100", 100));
  out.push_back(art::spray("Symbol124_517", "Functt_011", 800));
  // One label and one run are enough for the single clump, ending on the stop at 10.
  auto bin = art::cuesOf("Symbol24copy2_521", 10, {{1, "stop"}, {4, "sound:mixsound"}, {10, "stop"}});
  bin.labels = {"t21"};
  out.push_back(bin);

  auto hint = art::cuesOf("L3Hint", 15, {{1, "stop"}});
  // Frames 6 and 7 each need their own hit, one for each drop of hand 46. Frame 8 carries hitt1
  // and hitt2 for the rub over both sprayed areas, and 12 to 14 the tap hotspots that the armed
  // steps name.
  hint.children = {{2, "hitt1"}, {2, "hitt2"}, {2, "a11"},   {2, "a12"},   {3, "a21"},   {3, "a22"},   {3, "a23"},
                   {4, "hit"},   {5, "hit"},   {6, "hit"},   {7, "hit"},   {8, "hitt1"}, {8, "hitt2"}, {8, "a31"},
                   {8, "a32"},   {9, "hit"},   {10, "a41"},  {10, "a42"},  {11, "hit"},  {12, "hit11"}, {13, "hit12"},
                   {14, "hit13"}, {15, "hit"}};
  out.push_back(hint);
  return out;
}

}  // namespace gameplay::level3
