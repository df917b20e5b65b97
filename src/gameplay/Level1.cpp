/*
 * Describes one level as data: a chain of named steps, plus tables that tie tools, drops, rubs,
 * carries, a tap and strokes to the step that follows them. A step puts something within reach,
 * the matching rule names the next step and its delay, and cues inside the art call some steps
 * themselves. The tables are joined by step names, clip paths, hand numbers and hint frames, so a
 * change in one often needs its match elsewhere. The hint clip reads stroke progress from the
 * root, and expectations() lists the art those links depend on.
 */
#include "gameplay/Level1.h"

#include <string>

#include "game/GameRoot.h"
#include "gameplay/ArtExpectations.h"
#include "gameplay/ScriptParts.h"

namespace gameplay::level1 {
namespace {

using namespace std::chrono_literals;
using namespace parts;

// The three stroke spots with, by position, their arrow and drop area on hint frame 2.
constexpr const char* kSpots[] = {"dust021", "dust022", "dust023"};

}  // namespace

// To follow the play, take the icon a step offers, look up its hand in the tools, then find the
// rule for that hand. Func_05 offers panel001.ic02, which is hand 7, and the rub for hand 7 leads
// to Func_06.
Script script() {
  Script s;
  s.level = 1;
  s.label = "level1";
  s.handlers = {"downFun1", "upFun11", "moveFun1"};
  // The reset below puts bar_mc at x 1600, the second position here, so the two values have to
  // change together.
  s.bar = {BarTrack::Axis::X, 1200, 1600};
  s.binY = 660;
  s.setUp = {
      Reset::y("trash01", 1100),
      Reset::hide("trash01"),
      Reset::x("panel001", 1600),
      Reset::x("bar_mc", 1600),
      Reset::frame("bar_mc", 1),
      Reset::frame("trash01", 1),
      Reset::frame("item.toy01", 3),
      Reset::frame("item.toy02", 3),
      Reset::frame("item.toy03", 3),
      Reset::frame("item.toy04", 3),
      Reset::toLabel("finalmodel01", "end"),
      Reset::x("finalmodel01", 2000),
      Reset::x("donebtn", 1600),
      Reset::hide("ic001"),
  };
  s.first = {"Func_01", 600ms};

  // Names do not give the order: Func_0210 belongs to the stroke loop of stage 1, while Func_0211
  // follows Func_020. In that loop a drop leads to Func_021, the spot's cue calls Func_031 and the
  // bin's cue runs strokePieceCheck. Until all three spots stand on frame 20, the check offers
  // ic001 for another round. RequireDone takes a group's position in s.carries.
  s.steps = {
      // Stage 1: the three stroke spots, in any order.
      panelStep("Func_01", 1, "Func_02"),
      iconStep("Func_02", "panel001.ic01"),
      {"Func_021", {op::StrokeSetUp{"dust021"}}},
      {"Func_022", {op::StrokeSetUp{"dust022"}}},
      {"Func_023", {op::StrokeSetUp{"dust023"}}},
      {"Func_031", {op::Hint{4}, op::MakeAvailable{{"dust021"}, true}}},
      {"Func_032", {op::Hint{5}, op::MakeAvailable{{"dust022"}, true}}},
      {"Func_033", {op::Hint{6}, op::MakeAvailable{{"dust023"}, true}}},
      // The bin's cue at the end of each stroke piece's animation.
      {"strokePieceCheck",
       {op::IfAllOnFrame{{kSpots[0], kSpots[1], kSpots[2]}, 20, {{"Func_040", 100ms}, {"Func_04", 600ms}},
                         {{"Func_0210", 0ms}}}}},
      {"Func_0210", {op::Hint{7}, op::MakeAvailable{{"ic001"}, true, true}}},
      {"Func_040", {op::FadeOutBin{}}},
      // Stage 2: the tools with the bar.
      panelStep("Func_04", 2, "Func_05"),
      iconStep("Func_05", "panel001.ic02"),
      panelStep("Func_06", 3, "Func_07"),
      iconStep("Func_07", "panel001.ic03"),
      panelStep("Func_08", 4, "Func_09"),
      iconStep("Func_09", "panel001.ic04"),
      panelStep("Func_010", 5, "Func_011"),
      iconStep("Func_011", "panel001.ic05"),
      panelStep("Func_012", 6, "Func_013"),
      iconStep("Func_013", "panel001.ic06"),
      panelStep("Func_014", 7, "Func_015"),
      iconStep("Func_015", "panel001.ic07"),
      panelStep("Func_016", 7, "Func_017"),
      iconStep("Func_017", "panel001.ic08"),
      // Stage 3: the dirt into the bin.
      {"Func_018", {op::Bin{true}, op::Then{{"Func_019", 800ms}}}},
      {"Func_019", {op::MakeAvailable{{"dust011", "dust012", "dust013"}}}},
      {"Func_020", {op::RequireDone{0}, op::Bin{false}, op::Then{{"Func_0211", 800ms}}}},
      // Stage 4: the toys onto their places; stage 5: the last toy.
      {"Func_0211", {op::MakeAvailable{{"item.toy011", "item.toy012", "item.toy013", "item.toy014"}}}},
      {"Func_0212", {op::RequireDone{1}, op::Hint{15}, op::MakeAvailable{{"item.toy05"}, true}}},
      // Stage 6: the finale.
      {"Func_0213", {op::Finale{1}, op::Then{{"Func_0214", 800ms}}}},
      {"Func_0214", {op::Finale{2}, op::Then{{"Func_0215", 800ms}}}},
      {"Func_0215", {op::Finale{3}}},
  };

  // ic01 and the loose ic001 share hand 3 and hint 2, so later stroke rounds reuse the same drop
  // rules. The bar number is the count of rubbed areas plus one: hand 9 rubs three and uses bar 4.
  // ic06 leaves the bar on frame 2 and ic07 names none, so ic08 needs the inner reset to get a
  // fresh one.
  s.tools = {
      {.icon = "panel001.ic01", .hand = 3, .hint = 2},
      {.icon = "ic001", .hand = 3, .hint = 2, .loose = true},
      {.icon = "panel001.ic02", .hand = 7, .hint = 8, .bar = 2},
      {.icon = "panel001.ic03", .hand = 8, .hint = 9, .bar = 3},
      {.icon = "panel001.ic04", .hand = 9, .hint = 10, .bar = 4},
      {.icon = "panel001.ic05", .hand = 10, .hint = 11, .bar = 3},
      {.icon = "panel001.ic06", .hand = 11, .hint = 12, .bar = 2, .dryer = true},
      {.icon = "panel001.ic07", .hand = 12, .hint = 13},
      {.icon = "panel001.ic08", .hand = 13, .hint = 14, .bar = 2, .resetInnerBar = true},
  };

  // Arrows pair with targets by position, so both lists keep the same order. barTotal is 34 for
  // each target plus 1: 35 for one, 69 for two, 103 for three. The dryer flag is set on both the
  // rub and the tool of hand 11.
  s.rubs = {
      {.hand = 7, .mode = HitMode::HintArea, .targets = {"clean001"}, .barTotal = 35, .next = {"Func_06"}},
      {.hand = 8,
       .mode = HitMode::OwnBounds,
       .targets = {"clean002", "clean003"},
       .arrows = {"a11", "a12"},
       .barTotal = 69,
       .next = {"Func_08"}},
      {.hand = 9,
       .mode = HitMode::OwnBounds,
       .targets = {"clean004", "clean005", "clean006"},
       .arrows = {"a21", "a22", "a23"},
       .barTotal = 103,
       .next = {"Func_010"}},
      {.hand = 10,
       .mode = HitMode::OwnBounds,
       .targets = {"clean007", "clean008"},
       .arrows = {"a31", "a32"},
       .barTotal = 69,
       .next = {"Func_012"}},
      {.hand = 11,
       .mode = HitMode::HintArea,
       .targets = {"clean009"},
       .barTotal = 35,
       .dryer = true,
       .next = {"Func_014"}},
      // The spray clip rests on frame 25 when this rub begins.
      {.hand = 13,
       .mode = HitMode::HintArea,
       .targets = {"clean0010"},
       .lastFrame = 60,
       .barTotal = 35,
       .next = {"Func_018"},
       .feel = RubFeel::Water},
  };

  // visibleOnly keeps the tool off a treated spot, because showOpenSpots() hides that spot's drop
  // area. Hand 12 names no next step: the cue on frame 24 of the sprayed clip calls Func_016,
  // which brings back panel frame 7 for ic08, with ic07 used up.
  s.drops = {
      {3,
       {
           {.area = "hitt1", .visibleOnly = true, .clip = "dust021", .play = false, .next = Next{"Func_021", 500ms}},
           {.area = "hitt2", .visibleOnly = true, .clip = "dust022", .play = false, .next = Next{"Func_022", 500ms}},
           {.area = "hitt3", .visibleOnly = true, .clip = "dust023", .play = false, .next = Next{"Func_023", 500ms}},
       }},
      // The spray's own frame cue carries the script on.
      {12, {{.area = "hit", .clip = "clean0010", .usedUpIcon = "panel001.ic07"}}},
  };

  // The order counts: Func_020 requires group 0 and Func_0212 group 1, so a group inserted in
  // front would shift both.
  s.carries = {
      {.destination = CarryGroup::Destination::Bin,
       .pieces = {{"dust011", 14, "t1", ""}, {"dust012", 15, "t2", ""}, {"dust013", 16, "t3", ""}},
       .binHint = 3,
       .check = {"Func_020", 500ms}},
      {.destination = CarryGroup::Destination::Slots,
       .pieces = {{"item.toy011", 17, "", "item.toy01"},
                  {"item.toy012", 18, "", "item.toy02"},
                  {"item.toy013", 19, "", "item.toy03"},
                  {"item.toy014", 20, "", "item.toy04"}},
       .check = {"Func_0212", 500ms}},
  };

  s.taps = {{.target = "item.toy05",
             .sound = "rollsound1",
             .mouseOff = true,
             .clip = "item.toy05",
             .frame = 2,
             .pointsound = true,
             .next = {"Func_0213", 800ms}}};

  // The numbers 4, 5 and 6 match the hints in Func_031 to Func_033. Label t4 is separate from the
  // t1 to t3 of the carried pieces, since the stroke run has to reach the bin's frame 40, where
  // strokePieceCheck is called.
  s.stroke = Stroke{.hand = 2,
                    .spots = {{"dust021", 4, 4}, {"dust022", 5, 5}, {"dust023", 6, 6, true}},
                    .binHint = 3,
                    .binLabel = "t4"};

  s.finale = {1, 900, "dream01"};
  s.doneLabel = "loaderpage";
  s.face = "scene1.face";
  // Characters and props that answer a press outside their step, the small ones first (a toy
  // in front of the puppy takes the press).
  s.props = {
      {.parts = {"item.toy05"}, .sounds = {"squeaksound", "squeak2sound"}},
      {.parts = {"item.toy011"}, .sounds = {"boingsound", "popsound"}},
      {.parts = {"item.toy012"}, .sounds = {"popsound", "squeaksound"}},
      {.parts = {"item.toy013"}, .sounds = {"squeak2sound", "popsound"}},
      {.parts = {"item.toy014"}, .sounds = {"popsound", "boingsound"}},
      {.parts = {"dust011"}, .sounds = {"popsound"}},
      {.parts = {"dust012"}, .sounds = {"popsound"}},
      {.parts = {"dust013"}, .sounds = {"popsound"}},
      {.parts = {"scene1.face", "scene1.head", "scene1.ears", "scene1.body", "scene1.tail"},
       .sounds = {"gigglesound", "giggle2sound"},
       .face = true},
      {.parts = {"scene1.window"}, .sounds = {"chimesound"}},
      {.parts = {"trash01"}, .sounds = {"boingsound", "popsound"}},
  };
  return s;
}

arrow11_309::arrow11_309(std::shared_ptr<const rt::Timeline> timeline) : rt::Clip(std::move(timeline)) {
  // Frame 2 is the hint of both hand 3 tools, so the arrows are worked out afresh for each round
  // of stage 1.
  addFrameScript(2, [this] { showOpenSpots(); });
}

// Frame 1 of a spot means untouched; on another frame it counts as treated. With dust022 on frame
// 20 and the others on 1, a2 and hitt2 are hidden while a1 and a3 stay.
void arrow11_309::showOpenSpots() {
  for (const char* arrow : {"a1", "a2", "a3"})
    if (auto* a = getChildByName(arrow)) a->setVisible(true);
  game::GameRoot* root = game::rootOf(*this);
  if (!root) return;
  for (int i = 1; i <= 3; ++i) {
    rt::Clip* spot = root->clip(kSpots[i - 1]);
    // A spot that the root does not have is skipped like an untouched one, so its arrow stays.
    if (!spot || spot->currentFrame() == 1) continue;
    const std::string n = std::to_string(i);
    if (auto* a = getChildByName("a" + n)) a->setVisible(false);
    if (auto* area = getChildByName("hitt" + n)) area->setVisible(false);
  }
}

std::vector<rt::SymbolExpectation> expectations(const game::LevelSlot& slot) {
  std::vector<rt::SymbolExpectation> out;
  std::vector<std::string> paths = {"dragMc",       "dragMc.hitmc", "panel001",    "panel001.ic01",
                                    "arrowMc",      "bar_mc",       "ic001",       "trash01",
                                    "item",         "item.toy01",   "item.toy02",  "item.toy03",
                                    "item.toy04",   "item.toy011",  "item.toy012", "item.toy013",
                                    "item.toy014",  "item.toy05",   "dust011",     "dust012",
                                    "dust013",      "dust021",      "dust022",     "dust023",
                                    "finalmodel01", "finalmodel01.dream01", "donebtn", "moregamesbtn",
                                    "maskanim"};
  // The number is not padded: 10 gives clean0010, the name used by the last rub, not clean010.
  for (int n = 1; n <= 10; ++n) paths.push_back("clean00" + std::to_string(n));
  out.push_back(art::levelFrame(slot, paths));

  // The clip rests on 25 after the spray, and the rub of hand 13 then takes it to 60, so that
  // rub's lastFrame and this length belong together.
  out.push_back(art::cuesOf("Symbol19_299", 60,
                            {{1, "stop"}, {10, "sound:spraysound"}, {24, "call:Func_016@800"}, {25, "stop"},
                             {60, "stop"}}));
  // Of the four stops only the one on 40 comes with the check, so a run that ends on 10, 19 or 28
  // does not touch the stroke loop.
  auto bin = art::cuesOf("Symbol24_307", 40,
                         {{1, "stop"}, {4, "sound:mixsound"}, {13, "sound:mixsound"}, {22, "sound:mixsound"},
                          {31, "sound:mixsound"}, {10, "stop"}, {19, "stop"}, {28, "stop"}, {40, "stop"},
                          {40, "call:strokePieceCheck@0"}});
  bin.labels = {"t1", "t2", "t3", "t4"};
  out.push_back(bin);

  const std::pair<const char*, const char*> spots[] = {
      {"Symbol31_292", "Func_031"}, {"Symbol31copy_297", "Func_032"}, {"Symbol31copy2_298", "Func_033"}};
  for (const auto& [cls, step] : spots) {
    // The call on 18 comes before the stop on 19, so the step that frees the spot is already due
    // when the clip halts. strokePieceCheck wants 20, and a spot still on 19 counts as unfinished.
    auto spot =
        art::cuesOf(cls, 20, {{1, "stop"}, {18, std::string("call:") + step + "@300"}, {19, "stop"}, {20, "stop"}});
    spot.children = {{3, "hit01"}, {3, "hit02"}};
    out.push_back(spot);
  }

  auto hint = art::cuesOf("arrow11_309", 15, {{1, "stop"}});
  // Each pair is a hint frame and a child it must hold. Frame 8 needs hit for the HintArea rub of
  // hand 7, while 9 to 11 carry just the arrows of the OwnBounds rubs.
  hint.children = {{2, "a1"},  {2, "a2"},  {2, "a3"},  {2, "hitt1"}, {2, "hitt2"}, {2, "hitt3"}, {3, "hit"},
                   {8, "hit"}, {9, "a11"}, {9, "a12"}, {10, "a21"},  {10, "a22"},  {10, "a23"},  {11, "a31"},
                   {11, "a32"}, {12, "hit"}, {13, "hit"}, {14, "hit"}};
  out.push_back(hint);
  return out;
}

// The string has to equal the symbol name that expectations() checks, as it is what ties
// showOpenSpots() to the hint in the art.
void registerClasses(rt::SymbolLibrary& library) { library.registerClass<arrow11_309>("arrow11_309"); }

}  // namespace gameplay::level1
