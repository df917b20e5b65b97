/*
 * Builds level 4 as a plain data Script and, beside it, the list of what that script needs from
 * the level's art. Names and numbers tie the tables together: a step shows a panel frame and an
 * icon, the icon's row in the tools gives a hand frame, and the rub or drop with that hand decides
 * where the tool is used. Rubs and taps name the step that follows, while drops leave that to cues
 * inside the sprayed clips. Icons, hint areas and cue names therefore appear in both functions and
 * have to change together.
 */
#include "gameplay/Level4.h"

#include <string>

#include "gameplay/ArtExpectations.h"
#include "gameplay/ScriptParts.h"

namespace gameplay::level4 {
namespace {

using namespace std::chrono_literals;
using namespace parts;

// A tool released on two spots in turn: the first spray's cue hands it back, the second's
// brings the panel again.
Drop doubleDrop(int hand, int firstHint, std::string first, std::string second, std::string icon) {
  // The spots use hint frames firstHint and firstHint + 1: with hand 53 and hint 3, clean002 goes
  // with frame 3 and clean003 with frame 4. Only the second spot carries the used-up icon, because
  // the tool is still needed after the first.
  return {hand,
          {{.area = "hit", .hint = firstHint, .clip = std::move(first)},
           {.area = "hit", .hint = firstHint + 1, .clip = std::move(second), .usedUpIcon = std::move(icon)}}};
}

}  // namespace

Script script() {
  Script s;
  s.level = 4;
  s.label = "level4";
  s.handlers = {"downFun4", "upFun14", "moveFun4"};
  // Above the stage: parked at -300, back up to -400 after each rub.
  s.bar = {BarTrack::Axis::Y, 80, -400};
  // box1 starts on frame 3, an empty slot. box01 starts on frame 1 rather than the available frame
  // 2, so the idle hint does not offer the basket before its step has come.
  s.setUp = {
      Reset::x("panel001", 1600),     Reset::y("bar_mc", -300),     Reset::frame("bar_mc", 1),
      Reset::frame("task01", 1),      Reset::frame("task02", 1),    Reset::frame("box1", 3),
      Reset::frame("box01", 1),       Reset::toLabel("finalmodel01", "end"), Reset::x("finalmodel01", 2000),
      Reset::x("donebtn", 1600),
  };
  s.first = {"Functtc_01", 600ms};

  // Steps are linked by name, not by their order here. Functtc_03, for one, is named by the rub of
  // hand 52. Functtc_0400 and Functtc_0120 are named by spray cues and give the same tool back
  // with the next hint: Rehand{53, 4} follows hint 3.
  s.steps = {
      panelStep("Functtc_01", 1, "Functtc_02"),
      iconStep("Functtc_02", "panel001.ic01"),
      panelStep("Functtc_03", 2, "Functtc_04"),
      iconStep("Functtc_04", "panel001.ic02"),
      {"Functtc_0400", {op::Rehand{53, 4}}},
      panelStep("Functtc_05", 2, "Functtc_06"),
      iconStep("Functtc_06", "panel001.ic03"),
      panelStep("Functtc_07", 3, "Functtc_08"),
      iconStep("Functtc_08", "panel001.ic04"),
      panelStep("Functtc_09", 4, "Functtc_010"),
      iconStep("Functtc_010", "panel001.ic05"),
      panelStep("Functtc_011", 5, "Functtc_012"),
      iconStep("Functtc_012", "panel001.ic06"),
      {"Functtc_0120", {op::Rehand{57, 9}}},
      panelStep("Functtc_013", 5, "Functtc_014"),
      iconStep("Functtc_014", "panel001.ic07"),
      panelStep("Functtc_015", 6, "Functtc_016"),
      iconStep("Functtc_016", "panel001.ic08"),
      // The basket onto the roof rack.
      {"Functtc_017", {op::MakeAvailable{{"box01"}}}},
      // The lights, then the duckling's seat.
      armStep("Functtc_018", 12, "hit11"),
      armStep("Functtc_019", 13, "hit12"),
      panelStep("Functtc_020", 7, "Functtc_021"),
      iconStep("Functtc_021", "panel001.ic09"),
      {"Functtc_022", {op::Finale{1}, op::Then{{"Functtc_0214", 800ms}}}},
      {"Functtc_0214", {op::Finale{2}, op::Then{{"Functtc_0215", 800ms}}}},
      {"Functtc_0215", {op::Finale{3}}},
  };

  // Each hand here needs a rub or a drop with the same number: 53 and 57 are dropped, the others
  // rubbed. Hints 4 and 9 are absent because the Rehand steps bring them, and 12 and 13 because
  // they belong to the taps.
  s.tools = {
      {.icon = "panel001.ic01", .hand = 52, .hint = 2, .bar = 2, .dryer = true},
      {.icon = "panel001.ic02", .hand = 53, .hint = 3},
      {.icon = "panel001.ic03", .hand = 54, .hint = 5, .bar = 3},
      {.icon = "panel001.ic04", .hand = 55, .hint = 6, .bar = 2},
      // ic05 and ic09 keep outer frame 2 from the tool before: only the reset starts them afresh.
      {.icon = "panel001.ic05", .hand = 56, .hint = 7, .bar = 2, .resetInnerBar = true},
      {.icon = "panel001.ic06", .hand = 57, .hint = 8},
      {.icon = "panel001.ic07", .hand = 58, .hint = 10, .bar = 3},
      {.icon = "panel001.ic08", .hand = 59, .hint = 11, .bar = 2},
      {.icon = "panel001.ic09", .hand = 61, .hint = 14, .bar = 2, .resetInnerBar = true, .hintTarget = "street.car"},
  };

  // Hands 54 and 58 work on the same clips that hands 53 and 57 were dropped on. Hand 61 names no
  // targets, so its tool row needs hintTarget to give the idle hint a place to point at.
  s.rubs = {
      {.hand = 52, .mode = HitMode::HintArea, .targets = {"clean001"}, .dryer = true, .next = {"Functtc_03"}},
      {.hand = 54,
       .mode = HitMode::HintAreas,
       .targets = {"clean002", "clean003"},
       .arrows = {"a11", "a12"},
       .lastFrame = 60,
       .barTotal = 69,
       .hint = 5,
       .next = {"Functtc_07"}},
      {.hand = 55, .mode = HitMode::HintArea, .targets = {"clean004"}, .next = {"Functtc_09"}},
      {.hand = 56, .mode = HitMode::HintArea, .targets = {"clean005"}, .next = {"Functtc_011"}, .feel = RubFeel::Water},
      {.hand = 58,
       .mode = HitMode::HintAreas,
       .targets = {"clean006", "clean007"},
       .arrows = {"a21", "a22"},
       .lastFrame = 60,
       .barTotal = 69,
       .hint = 10,
       .next = {"Functtc_015"},
       .feel = RubFeel::Dry},
      {.hand = 59, .mode = HitMode::HintArea, .targets = {"clean008"}, .next = {"Functtc_017"}},
      {.hand = 61, .mode = HitMode::BarOnly, .next = {"Functtc_022"}, .feel = RubFeel::Dry},
  };

  s.drops = {doubleDrop(53, 3, "clean002", "clean003", "panel001.ic02"),
             doubleDrop(57, 8, "clean006", "clean007", "panel001.ic06")};

  // The piece is box01 and its slot box1. Hand 60 must stay out of the tool table, since the hints
  // tell a held piece from a held tool by this number alone.
  s.carries = {{.destination = CarryGroup::Destination::Slots,
                .pieces = {{"box01", 60, "", "box1"}},
                .check = {"Functtc_018", 500ms}}};

  // hit11 and hit12 are children of hint frames 12 and 13, the same numbers the two armStep rows
  // give.
  s.taps = {
      taskTap("hit11", "task01", {"Functtc_019", 500ms}),
      taskTap("hit12", "task02", {"Functtc_020", 500ms}),
  };

  // The 4 must equal the level's place in the catalog, or checkCatalog reports it.
  s.finale = {4, 980, "dream04"};
  s.doneLabel = "endpage";
  s.face = "task02.face";
  // Characters and props that answer a press outside their step, the small ones first. The car
  // springs as one: its body, wheels, lights, roof rack and dirt.
  s.props = {
      {.parts = {"box01"}, .sounds = {"boingsound", "popsound"}},
      {.parts = {"task02.face", "task02"}, .sounds = {"giggle2sound", "gigglesound"}, .face = true},
      {.parts = {"street.sign"}, .sounds = {"boingsound", "popsound"}},
      {.parts = {"street.car", "street.wheels", "task01", "box1", "clean001", "clean002", "clean003", "clean004",
                 "clean005", "clean006", "clean007", "clean008"},
       .sounds = {"boingsound", "squeaksound"}},
  };
  return s;
}

std::vector<rt::SymbolExpectation> expectations(const game::LevelSlot& slot) {
  std::vector<rt::SymbolExpectation> out;
  std::vector<std::string> paths = {"dragMc", "dragMc.hitmc", "panel001", "arrowMc", "bar_mc", "box01", "box1",
                                    "task01", "task02", "finalmodel01", "donebtn",
                                    "moregamesbtn", "maskanim"};
  // The fixed "00" prefix fits one digit only: n = 8 gives clean008, but n = 10 would give
  // clean0010.
  for (int n = 1; n <= 8; ++n) paths.push_back("clean00" + std::to_string(n));
  out.push_back(art::levelFrame(slot, paths));

  auto picture = art::cuesOf("L4FinalModel", 5, {{1, "stop"}});
  // The set-up sends finalmodel01 to "end", and the finale names dream04, so both must exist in
  // this clip.
  picture.labels = {"end"};
  picture.children = {{4, "dream04"}};
  out.push_back(picture);

  auto panel = art::cuesOf("L4Panel", 7, {{1, "stop"}});
  // Each pair is a panel frame and an icon, matching a panelStep and the iconStep after it. Frame
  // 2 holds ic02 and ic03, so two panel steps ask for it.
  panel.children = {{1, "ic01"}, {2, "ic02"}, {2, "ic03"}, {3, "ic04"}, {4, "ic05"},
                    {5, "ic06"}, {5, "ic07"}, {6, "ic08"}, {7, "ic09"}};
  out.push_back(panel);

  // The cue names must match step names in script(), as they alone carry the level on after a
  // drop.
  out.push_back(art::spray("Symbol132_560", "Functtc_0400", 100));
  out.push_back(art::spray("Symbol133_562", "Functtc_05", 800));
  out.push_back(art::spray("Symbol138_571", "Functtc_0120", 100));
  out.push_back(art::spray("Symbol139_573", "Functtc_013", 800));

  auto hint = art::cuesOf("L4Hint", 14, {{1, "stop"}});
  // Frames 5 and 10 hold two areas and two arrows each, for the rubs of hands 54 and 58. The drops
  // look for "hit" on frames 3, 4, 8 and 9.
  hint.children = {{2, "hit"},   {3, "hit"},   {4, "hit"},   {5, "hitt1"}, {5, "hitt2"}, {5, "a11"},
                   {5, "a12"},   {6, "hit"},   {7, "hit"},   {8, "hit"},   {9, "hit"},   {10, "hitt1"},
                   {10, "hitt2"}, {10, "a21"}, {10, "a22"},  {11, "hit"},  {12, "hit11"}, {13, "hit12"},
                   {14, "hit"}};
  out.push_back(hint);
  return out;
}

}  // namespace gameplay::level4
