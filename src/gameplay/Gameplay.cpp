/*
 * Ties the four level scripts to the game root and describes the art they depend on. Installation
 * registers clip classes, then hands each script to Level. The check functions return readable
 * problems instead of throwing, and an empty list means none were found. The expectations are
 * plain data, gathered from levels 2 to 4 and from the entries built here; their cues are strings
 * such as \"call:Func_016@800\", a step name and a delay in milliseconds.
 */
#include "gameplay/Gameplay.h"

#include <map>
#include <string>

#include "game/GameRoot.h"
#include "game/Sound.h"
#include "gameplay/ArtExpectations.h"
#include "gameplay/Level.h"
#include "gameplay/Level1.h"
#include "gameplay/Level2.h"
#include "gameplay/Level3.h"
#include "gameplay/Level4.h"
#include "gameplay/PraiseLabels.h"

namespace gameplay {
namespace {

using art::cuesOf;

// Level 1 sits on root frame 4, in line with the level + 3 used for the face entries in
// expectations().
rt::SymbolExpectation level1Frame() {
  rt::SymbolExpectation e;
  e.className = "GameRoot";
  e.minFrames = 9;
  e.labels = {"level1"};
  constexpr int kFrame = 4;
  for (const char* path :
       {"dragMc", "dragMc.hitmc", "panel001", "panel001.ic01", "arrowMc", "bar_mc", "ic001", "trash01", "item",
        "item.toy01", "item.toy02", "item.toy03", "item.toy04", "item.toy011", "item.toy012", "item.toy013",
        "item.toy014", "item.toy05", "dust011", "dust012", "dust013", "dust021", "dust022", "dust023",
        "finalmodel01", "finalmodel01.dream01", "donebtn", "moregamesbtn", "maskanim"})
    e.children.emplace_back(kFrame, path);
  // The zeros are a fixed prefix, not padding: the names run from clean001 to clean009 and then
  // clean0010.
  for (int n = 1; n <= 10; ++n) e.children.emplace_back(kFrame, "clean00" + std::to_string(n));
  return e;
}

// With 35 frames and soap on 4, 13, 21 and 28, the bar stops on 1, sounds on those four frames,
// then both stops and plays panel2sound on 35. The last frame therefore carries two cues.
rt::SymbolExpectation innerBar(std::string className, int frames, std::initializer_list<int> soap) {
  std::vector<std::pair<int, std::string>> cues{{1, "stop"}};
  for (int f : soap) cues.emplace_back(f, "sound:soapsound");
  cues.emplace_back(frames, "stop");
  cues.emplace_back(frames, "sound:panel2sound");
  return cuesOf(std::move(className), frames, std::move(cues));
}

}  // namespace

std::vector<Script> scripts() { return {level1::script(), level2::script(), level3::script(), level4::script()}; }

void install(game::GameRoot& root) {
  rt::SymbolLibrary& library = root.runtime().library();
  praise::registerClasses(library);
  library.registerClass<level1::arrow11_309>("arrow11_309");
  // scripts() builds a new vector on each call, so moving its elements out leaves no other user
  // with emptied scripts.
  for (Script& s : scripts()) Level::install(root, std::move(s));
}

// Steps are compared across the whole set, because a cue carries no level.
std::vector<std::string> checkScripts(const std::vector<Script>& scripts) {
  std::vector<std::string> problems;
  std::map<std::string, std::string, std::less<>> owner;  // step -> label of the script that has it
  for (const Script& s : scripts) {
    for (const Step& step : s.steps) {
      // emplace keeps the first owner, so a later repeat is reported against the script that had
      // the name first, which may be the same script.
      auto [it, fresh] = owner.emplace(step.name, s.label);
      if (!fresh) problems.push_back(s.label + ": step '" + step.name + "' is also a step of " + it->second);
    }
    for (const Tap& t : s.taps)
      if (!game::GameSound::has(t.sound))
        problems.push_back(s.label + ": the tap on '" + t.target + "' plays '" + t.sound + "', which is no sound");
  }
  return problems;
}

// Looks only at sound cues; the sounds of taps belong to the scripts and are covered by
// checkScripts.
std::vector<std::string> checkSoundCues(const rt::SymbolLibrary& library) {
  std::vector<std::string> problems;
  for (const std::string& cls : library.classNames()) {
    for (const auto& [frame, cues] : library.timeline(cls)->cues)
      for (const rt::Cue& cue : cues)
        if (cue.kind == rt::Cue::Kind::Sound && !game::GameSound::has(cue.name))
          problems.push_back(library.origin(cls) + ": " + cls + ": frame " + std::to_string(frame) + " plays '" +
                             cue.name + "', which is no sound");
  }
  return problems;
}

std::vector<rt::SymbolExpectation> expectations() {
  std::vector<rt::SymbolExpectation> out;
  out.push_back(level1Frame());
  // Each function returns a temporary vector, so its entries can be moved rather than copied.
  for (auto* level : {&level2::expectations, &level3::expectations, &level4::expectations})
    for (auto& e : (*level)()) out.push_back(std::move(e));

  out.push_back(cuesOf("Symbol19_299", 60,
                       {{1, "stop"}, {10, "sound:spraysound"}, {24, "call:Func_016@800"}, {25, "stop"}, {60, "stop"}}));
  // The four bars grow by 34 frames each: 35, 69, 103 and 137. A change in a bar's length also
  // moves its closing stop and sound, since innerBar puts them on the last frame.
  out.push_back(innerBar("Symbol4copy7_304", 35, {4, 13, 21, 28}));
  out.push_back(innerBar("Symbol4copy2_305", 69, {3, 11, 19, 27, 36, 45, 52, 60}));
  out.push_back(innerBar("Symbol4copy3_306", 103, {4, 12, 19, 27, 36, 47, 59, 69, 78, 86, 95}));
  out.push_back(innerBar("Symbol4copy4_451", 137, {4, 14, 24, 33, 43, 54, 65, 74, 84, 95, 105, 114, 126}));

  // The cues are grouped by kind, not by frame. In frame order, sounds on 4, 13, 22 and 31
  // alternate with stops on 10, 19, 28 and 40, and the last stop shares its frame with the call to
  // strokePieceCheck.
  auto bin = cuesOf("Symbol24_307", 40,
                    {{1, "stop"}, {4, "sound:mixsound"}, {13, "sound:mixsound"}, {22, "sound:mixsound"},
                     {31, "sound:mixsound"}, {10, "stop"}, {19, "stop"}, {28, "stop"}, {40, "stop"},
                     {40, "call:strokePieceCheck@0"}});
  bin.labels = {"t1", "t2", "t3", "t4"};
  out.push_back(bin);

  const std::pair<const char*, const char*> spots[] = {
      {"Symbol31_292", "Func_031"}, {"Symbol31copy_297", "Func_032"}, {"Symbol31copy2_298", "Func_033"}};
  // The spots differ only in class and step. Func_031, for example, becomes \"call:Func_031@300\"
  // on frame 18, just before the stops on 19 and 20.
  for (const auto& [cls, step] : spots) {
    auto spot = cuesOf(cls, 20, {{1, "stop"}, {18, std::string("call:") + step + "@300"}, {19, "stop"}, {20, "stop"}});
    spot.children = {{3, "hit01"}, {3, "hit02"}};
    out.push_back(spot);
  }

  auto hint = cuesOf("arrow11_309", 15, {{1, "stop"}});
  // Each pair is a frame and a child's name. \"hit\" is repeated for 3, 8, 12, 13 and 14 because
  // it is expected on each of those frames.
  hint.children = {{2, "a1"},  {2, "a2"},  {2, "a3"},  {2, "hitt1"}, {2, "hitt2"}, {2, "hitt3"}, {3, "hit"},
                   {8, "hit"}, {9, "a11"}, {9, "a12"}, {10, "a21"},  {10, "a22"},  {10, "a23"},  {11, "a31"},
                   {11, "a32"}, {12, "hit"}, {13, "hit"}, {14, "hit"}};
  out.push_back(hint);

  out.push_back(cuesOf("Symbol12_11", 2, {{1, "stop"}, {2, "sound:pointsound"}}));
  // The animals' faces: they look about on their own and smile from "smile".
  for (const char* cls : {"LvFacePuppy", "LvFaceKitten", "LvFacePiglet", "LvFaceDuckling"}) {
    rt::SymbolExpectation e;
    e.className = cls;
    e.labels = {"look", "smile"};
    out.push_back(e);
  }
  // A script of level 1 gives frame 4. This adds a second GameRoot entry for that level, naming
  // only its face clip, beside the long list from level1Frame().
  for (const Script& s : scripts()) out.push_back(art::levelFrame(s.level + 3, s.label, {s.face}));
  {
    rt::SymbolExpectation hand;
    hand.className = std::string(kIdleHandClass);
    out.push_back(hand);
  }
  // The labels need a text field named txt on frame 1.
  for (const char* cls :
       {"Symbol55copy_315", "Symbol55copy4_317", "Symbol55copy2_318", "Symbol55copy3_319", "Symbol55copy5_592"}) {
    rt::SymbolExpectation e;
    e.className = cls;
    e.textFields = {{1, "txt"}};
    out.push_back(e);
  }
  return out;
}

}  // namespace gameplay
