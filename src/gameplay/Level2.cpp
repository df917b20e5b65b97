/*
 * Describes the room level as data, with no clip class of its own. Nine tools come first, then
 * rubbish is carried to the bin, toys and boxes go to their places, and taps on hint areas open
 * and shut the doors in between. Control passes by name: a step offers a tool, piece or hotspot,
 * and the rule for it gives the next step and delay, except for the spray, whose frame cue calls
 * the step. expectations() repeats the paths, labels and hint children these rules use, so both
 * functions have to change together.
 */
#include "gameplay/Level2.h"

#include <string>

#include "gameplay/ArtExpectations.h"
#include "gameplay/ScriptParts.h"

namespace gameplay::level2 {
namespace {

using namespace std::chrono_literals;
using namespace parts;

// The press is taken by a child of the hint clip, not by the door itself, so the tap depends on
// the hint frame that holds the hotspot. For hit11 the target becomes arrowMc.hit11, which is on
// hint frame 12, the frame Funct_023 arms.
Tap doorTap(std::string hotspot, std::string door, int frame, Next next) {
  return {.target = "arrowMc." + std::move(hotspot),
          .sound = "cutsound",
          .clip = std::move(door),
          .frame = frame,
          .next = std::move(next)};
}

}  // namespace

Script script() {
  Script s;
  s.level = 2;
  s.label = "level2";
  s.handlers = {"downFun2", "upFun12", "moveFun2"};
  // This bar travels along y, which is why the set-up resets the y of bar_mc and not its x. The
  // reset value 1200 is the second position here.
  s.bar = {BarTrack::Axis::Y, 700, 1200};
  s.binY = 670;
  // Names that differ by one zero are different clips: room01.obj01 is a place and starts on frame
  // 3, while room01.obj1 is the toy carried to it and starts on frame 1. The same holds for objj01
  // and objj1, and for box01 inside door01 and the loose box1.
  s.setUp = {
      Reset::y("trash01", 1100),
      Reset::hide("trash01"),
      Reset::x("panel001", 1600),
      Reset::y("bar_mc", 1200),
      Reset::frame("bar_mc", 1),
      Reset::frame("trash01", 1),
      Reset::frame("room01.door01.door1", 1),
      Reset::frame("room01.door01.door2", 1),
      Reset::frame("room01.door01.box01", 3),
      Reset::frame("room01.door01.box02", 3),
      Reset::frame("room01.door02", 1),
      Reset::frame("box1", 1),
      Reset::frame("box2", 1),
      Reset::frame("room01.obj01", 3),
      Reset::frame("room01.obj02", 3),
      Reset::frame("room01.obj03", 3),
      Reset::frame("room01.obj04", 3),
      Reset::frame("room01.objj01", 3),
      Reset::frame("room01.objj02", 3),
      Reset::frame("room01.obj1", 1),
      Reset::frame("room01.obj2", 1),
      Reset::frame("room01.obj3", 1),
      Reset::frame("room01.obj4", 1),
      Reset::frame("room01.objj1", 1),
      Reset::frame("room01.objj2", 1),
      Reset::toLabel("finalmodel01", "end"),
      Reset::x("finalmodel01", 2000),
      Reset::x("donebtn", 1600),
  };
  s.first = {"Funct_01", 600ms};

  // Funct_014 is followed by no rule that names Funct_015: the drop of hand 27 starts the spray
  // and its cue makes that call. Both steps around it use panel frame 7, because ic07 and ic08
  // share it. From Funct_021 on, RequireDone counts the groups of s.carries from 0, so Funct_029
  // waits for the fourth one. Funct_030 jumps to the names Funct_0214 and Funct_0215 for the rest
  // of the finale.
  s.steps = {
      // The nine tools.
      panelStep("Funct_01", 1, "Funct_02"),
      iconStep("Funct_02", "panel001.ic01"),
      panelStep("Funct_03", 2, "Funct_04"),
      iconStep("Funct_04", "panel001.ic02"),
      panelStep("Funct_05", 3, "Funct_06"),
      iconStep("Funct_06", "panel001.ic03"),
      panelStep("Funct_07", 4, "Funct_08"),
      iconStep("Funct_08", "panel001.ic04"),
      panelStep("Funct_09", 5, "Funct_010"),
      iconStep("Funct_010", "panel001.ic05"),
      panelStep("Funct_011", 6, "Funct_012"),
      iconStep("Funct_012", "panel001.ic06"),
      panelStep("Funct_013", 7, "Funct_014"),
      iconStep("Funct_014", "panel001.ic07"),
      panelStep("Funct_015", 7, "Funct_016"),
      iconStep("Funct_016", "panel001.ic08"),
      panelStep("Funct_017", 8, "Funct_018"),
      iconStep("Funct_018", "panel001.ic09"),
      // The rubbish into the bin.
      {"Funct_019", {op::Bin{true}, op::Then{{"Funct_020", 800ms}}}},
      {"Funct_020", {op::MakeAvailable{{"dust011", "dust012", "dust013", "dust014"}}}},
      {"Funct_021", {op::RequireDone{0}, op::Bin{false}, op::Then{{"Funct_022", 800ms}}}},
      // The toys onto the shelves.
      {"Funct_022", {op::MakeAvailable{{"room01.obj1", "room01.obj2", "room01.obj3", "room01.obj4"}}}},
      armStep("Funct_023", {op::RequireDone{1}}, 12, "hit11"),
      // The wardrobe: both doors open, the boxes in, both doors shut.
      armStep("Funct_024", {}, 13, "hit12"),
      {"Funct_025", {op::MakeAvailable{{"box1", "box2"}}}},
      armStep("Funct_026", {op::RequireDone{2}}, 14, "hit13"),
      armStep("Funct_027", {}, 15, "hit14"),
      // The last two toys into the chest, then its lid.
      {"Funct_028", {op::MakeAvailable{{"room01.objj1", "room01.objj2"}}}},
      armStep("Funct_029", {op::RequireDone{3}}, 17, "hit15"),
      // The finale.
      {"Funct_030", {op::Finale{1}, op::Then{{"Funct_0214", 800ms}}}},
      {"Funct_0214", {op::Finale{2}, op::Then{{"Funct_0215", 800ms}}}},
      {"Funct_0215", {op::Finale{3}}},
  };

  // The bar number is the count of areas in the matching rub plus one: hand 26 rubs four and uses
  // bar 5, hand 22 rubs one and uses bar 2. ic07 has no bar because it is dropped once instead of
  // rubbed.
  s.tools = {
      {.icon = "panel001.ic01", .hand = 21, .hint = 2, .bar = 4},
      {.icon = "panel001.ic02", .hand = 22, .hint = 3, .bar = 2},
      {.icon = "panel001.ic03", .hand = 23, .hint = 4, .bar = 3},
      {.icon = "panel001.ic04", .hand = 24, .hint = 5, .bar = 2},
      {.icon = "panel001.ic05", .hand = 25, .hint = 6, .bar = 3},
      {.icon = "panel001.ic06", .hand = 26, .hint = 7, .bar = 5},
      {.icon = "panel001.ic07", .hand = 27, .hint = 8},
      {.icon = "panel001.ic08", .hand = 28, .hint = 9, .bar = 2},
      // The bar keeps outer frame 2 from ic08: only the reset gives ic09 a fresh one.
      {.icon = "panel001.ic09", .hand = 29, .hint = 10, .bar = 2, .resetInnerBar = true},
  };

  // The mode decides what the hint frame must contain. HintAreas needs one hitt clip for each
  // target, so hand 26 with four targets relies on hitt1 to hitt4 on frame 7, and its hint repeats
  // the 7 of its tool. HintArea needs a single hit, as on frame 3 for hand 22. OwnBounds needs no
  // area there. barTotal again adds 34 for each target to 1, so four targets give 137.
  s.rubs = {
      {.hand = 21,
       .mode = HitMode::HintAreas,
       .targets = {"clean001", "clean002", "clean003"},
       .arrows = {"a11", "a12", "a13"},
       .barTotal = 103,
       .hint = 2,
       .next = {"Funct_03"},
       .feel = RubFeel::Dry},
      {.hand = 22, .mode = HitMode::HintArea, .targets = {"clean004"}, .next = {"Funct_05"}, .feel = RubFeel::Water},
      {.hand = 23,
       .mode = HitMode::OwnBounds,
       .targets = {"clean005", "clean006"},
       .arrows = {"a21", "a22"},
       .barTotal = 69,
       .next = {"Funct_07"}},
      // Hint frame 5 only points; the rub counts anywhere over clean007 itself.
      {.hand = 24, .mode = HitMode::OwnBounds, .targets = {"clean007"}, .next = {"Funct_09"}},
      {.hand = 25,
       .mode = HitMode::OwnBounds,
       .targets = {"clean008", "clean009"},
       .arrows = {"a31", "a32"},
       .barTotal = 69,
       .next = {"Funct_011"},
       .feel = RubFeel::Dry},
      {.hand = 26,
       .mode = HitMode::HintAreas,
       .targets = {"clean0010", "clean0011", "clean0012", "clean0013"},
       .arrows = {"a41", "a42", "a43", "a44"},
       .barTotal = 137,
       .hint = 7,
       .next = {"Funct_013"},
       .feel = RubFeel::Water},
      // The sprayed rug is rubbed twice: from its rest on 25 to 60, then on to 95.
      {.hand = 28, .mode = HitMode::HintArea, .targets = {"clean0014"}, .lastFrame = 60, .next = {"Funct_017"}},
      {.hand = 29,
       .mode = HitMode::HintArea,
       .targets = {"clean0014"},
       .lastFrame = 95,
       .next = {"Funct_019"},
       .feel = RubFeel::Dry},
  };

  // The spray's own frame cue brings the panel back.
  s.drops = {{27, {{.area = "hit", .clip = "clean0014", .usedUpIcon = "panel001.ic07"}}}};

  // The position in this list is what RequireDone refers to: bin 0, shelves 1, boxes 2, chest 3.
  // Each check names the step holding that number, so moving a group means changing its step too.
  // The chest group takes its drop area from hint frame 16, where the other slot groups use the
  // places themselves.
  s.carries = {
      {.destination = CarryGroup::Destination::Bin,
       .pieces = {{"dust011", 30, "t11", ""}, {"dust012", 31, "t12", ""}, {"dust013", 32, "t13", ""},
                  {"dust014", 33, "t14", ""}},
       .binHint = 11,
       .check = {"Funct_021", 500ms}},
      {.destination = CarryGroup::Destination::Slots,
       .pieces = {{"room01.obj1", 34, "", "room01.obj01"},
                  {"room01.obj2", 35, "", "room01.obj02"},
                  {"room01.obj3", 36, "", "room01.obj03"},
                  {"room01.obj4", 37, "", "room01.obj04"}},
       .check = {"Funct_023", 500ms}},
      {.destination = CarryGroup::Destination::Slots,
       .pieces = {{"box1", 38, "", "room01.door01.box01"}, {"box2", 39, "", "room01.door01.box02"}},
       .check = {"Funct_026", 500ms}},
      // Either toy goes anywhere into the chest.
      {.destination = CarryGroup::Destination::HintArea,
       .pieces = {{"room01.objj1", 40, "", "room01.objj01"}, {"room01.objj2", 41, "", "room01.objj02"}},
       .areaHint = 16,
       .check = {"Funct_029", 500ms}},
  };

  // Each door of the wardrobe is tapped twice, to frame 2 to open and to frame 3 to shut, so the
  // hotspot and not the door tells the taps apart. Between hit12 and hit13 the two boxes have to
  // be in, since Funct_026 requires group 2 before it arms hit13.
  s.taps = {
      doorTap("hit11", "room01.door01.door1", 2, {"Funct_024", 500ms}),
      doorTap("hit12", "room01.door01.door2", 2, {"Funct_025", 500ms}),
      doorTap("hit13", "room01.door01.door1", 3, {"Funct_027", 500ms}),
      doorTap("hit14", "room01.door01.door2", 3, {"Funct_028", 500ms}),
      doorTap("hit15", "room01.door02", 3, {"Funct_030", 800ms}),
  };

  // The first value is the frame of finalmodel01 that holds dream02, as the picture's expectation
  // below shows.
  s.finale = {2, 980, "dream02"};
  s.doneLabel = "selectionpage";
  s.face = "room01.kitten.face";
  // Characters and props that answer a press outside their step, the small ones first.
  s.props = {
      {.parts = {"room01.obj1"}, .sounds = {"squeaksound", "popsound"}},
      {.parts = {"room01.obj2"}, .sounds = {"popsound", "squeak2sound"}},
      {.parts = {"room01.obj3"}, .sounds = {"boingsound", "popsound"}},
      {.parts = {"room01.obj4"}, .sounds = {"squeak2sound", "boingsound"}},
      {.parts = {"room01.objj1"}, .sounds = {"popsound", "squeaksound"}},
      {.parts = {"room01.objj2"}, .sounds = {"boingsound", "squeak2sound"}},
      {.parts = {"dust011"}, .sounds = {"popsound"}},
      {.parts = {"dust012"}, .sounds = {"popsound"}},
      {.parts = {"dust013"}, .sounds = {"popsound"}},
      {.parts = {"dust014"}, .sounds = {"popsound"}},
      {.parts = {"box1"}, .sounds = {"boingsound"}},
      {.parts = {"box2"}, .sounds = {"boingsound"}},
      {.parts = {"room01.kitten.face", "room01.kitten"}, .sounds = {"giggle2sound", "gigglesound"}, .face = true},
      {.parts = {"room01.door01"}, .sounds = {"boingsound"}},
      {.parts = {"room01.window"}, .sounds = {"chimesound"}},
      {.parts = {"room01.pictures"}, .sounds = {"popsound", "chimesound"}},
      {.parts = {"trash01"}, .sounds = {"boingsound", "popsound"}},
  };
  return s;
}

std::vector<rt::SymbolExpectation> expectations(const game::LevelSlot& slot) {
  std::vector<rt::SymbolExpectation> out;
  std::vector<std::string> paths = {
      "dragMc",  "dragMc.hitmc", "panel001", "arrowMc", "bar_mc", "trash01", "room01", "room01.door01",
      "room01.door01.door1", "room01.door01.door2", "room01.door01.box01", "room01.door01.box02", "room01.door02",
      "box1", "box2", "finalmodel01", "donebtn", "moregamesbtn", "maskanim"};
  // For n = 1 this adds dust011, the toy room01.obj1 and its place room01.obj01, so one loop
  // covers two carry groups.
  for (int n = 1; n <= 4; ++n) {
    const std::string i = std::to_string(n);
    paths.insert(paths.end(), {"dust01" + i, "room01.obj" + i, "room01.obj0" + i});
  }
  // The chest has just two toys, so this loop stops at 2; n = 2 adds room01.objj2 and its place
  // room01.objj02.
  for (int n = 1; n <= 2; ++n) {
    const std::string i = std::to_string(n);
    paths.insert(paths.end(), {"room01.objj" + i, "room01.objj0" + i});
  }
  // The prefix keeps its zeros for two digits as well, so 14 gives clean0014, the rug that is
  // sprayed and then rubbed by hands 28 and 29.
  for (int n = 1; n <= 14; ++n) paths.push_back("clean00" + std::to_string(n));
  out.push_back(art::levelFrame(slot, paths));

  auto picture = art::cuesOf("L2FinalModel", 5, {{1, "stop"}});
  picture.labels = {"end"};
  picture.children = {{2, "dream02"}};
  out.push_back(picture);

  auto panel = art::cuesOf("L2Panel", 8, {{1, "stop"}});
  // Frame and icon number agree up to 6. Frame 7 holds both ic07 and ic08 and pushes ic09 to frame
  // 8, so those three are added by hand, in step with the panelStep numbers.
  for (int f = 1; f <= 6; ++f) panel.children.emplace_back(f, "ic0" + std::to_string(f));
  panel.children.insert(panel.children.end(), {{7, "ic07"}, {7, "ic08"}, {8, "ic09"}});
  out.push_back(panel);

  // The length is 95 because this clip serves two rubs after the spray: 25 to 60 for hand 28 and
  // 60 to 95 for hand 29, 35 frames each.
  out.push_back(art::spray("Symbol70_430", "Funct_015", 800, 95));
  // There is one stop and one label for each of the four pieces, and no call: the carry group
  // itself runs Funct_021 after the last piece.
  auto bin = art::cuesOf("Symbol24copy_453", 37,
                         {{1, "stop"}, {4, "sound:mixsound"}, {13, "sound:mixsound"}, {22, "sound:mixsound"},
                          {31, "sound:mixsound"}, {10, "stop"}, {19, "stop"}, {28, "stop"}, {37, "stop"}});
  bin.labels = {"t11", "t12", "t13", "t14"};
  out.push_back(bin);

  // Frame 5 is absent because the OwnBounds rub of hand 24 asks nothing of it. Frames 12 to 15 and
  // 17 hold the five door hotspots, and 16 the chest's drop area, so a frame inserted in the hint
  // would shift the tools, the armed steps and areaHint alike.
  auto hint = art::cuesOf("L2Hint", 17, {{1, "stop"}});
  hint.children = {{2, "hitt1"}, {2, "hitt2"}, {2, "hitt3"}, {2, "a11"},   {2, "a12"},   {2, "a13"},
                   {3, "hit"},   {4, "a21"},   {4, "a22"},   {6, "a31"},   {6, "a32"},   {7, "hitt1"},
                   {7, "hitt2"}, {7, "hitt3"}, {7, "hitt4"}, {7, "a41"},   {7, "a42"},   {7, "a43"},
                   {7, "a44"},   {8, "hit"},   {9, "hit"},   {10, "hit"},  {11, "hit"},  {12, "hit11"},
                   {13, "hit12"}, {14, "hit13"}, {15, "hit14"}, {16, "hit"}, {17, "hit15"}};
  out.push_back(hint);
  return out;
}

}  // namespace gameplay::level2
