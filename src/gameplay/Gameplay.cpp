/*
 * Turns the rows of a level catalog into playable levels on a root, and into lists for checking
 * scripts and art. installLevels registers clip classes, adds each level's slot and hands its
 * script to Level. The forms without a catalog argument use the game's own. checkScripts and
 * checkSoundCues return problems as text and expectations returns what the art must offer; none of
 * these touches a root, so they can run without a game.
 */
#include "gameplay/Gameplay.h"

#include <map>
#include <string>

#include "game/GameRoot.h"
#include "game/Sound.h"
#include "gameplay/ArtExpectations.h"
#include "gameplay/Level.h"
#include "gameplay/LevelCatalog.h"
#include "gameplay/PraiseLabels.h"

namespace gameplay {
namespace {

using art::cuesOf;

// Stops on the first and last frames, with soapsound on the listed frames and panel2sound on the
// last. For 35 frames and {4, 13, 21, 28} that makes seven cues.
rt::SymbolExpectation innerBar(std::string className, int frames, std::initializer_list<int> soap) {
  std::vector<std::pair<int, std::string>> cues{{1, "stop"}};
  for (int f : soap) cues.emplace_back(f, "sound:soapsound");
  cues.emplace_back(frames, "stop");
  cues.emplace_back(frames, "sound:panel2sound");
  return cuesOf(std::move(className), frames, std::move(cues));
}

}  // namespace

std::vector<Script> scripts() { return scripts(catalog()); }

std::vector<Script> scripts(const LevelCatalog& levels) {
  std::vector<Script> out;
  for (const LevelRow& row : levels) out.push_back(row.script());
  return out;
}

void install(game::GameRoot& root) { installLevels(root, catalog()); }

void installLevels(game::GameRoot& root, const LevelCatalog& levels) {
  rt::SymbolLibrary& library = root.runtime().library();
  praise::registerClasses(library);
  for (const LevelRow& row : levels) {
    // Optional: a row may have no clip classes of its own to register.
    if (row.registerClasses) row.registerClasses(library);
    Script script = row.script();
    // The slot is read from the script before the next line moves the script away.
    root.addLevel(slotOf(row, script));
    Level::install(root, std::move(script));
  }
}

std::vector<std::string> checkScripts(const std::vector<Script>& scripts) {
  std::vector<std::string> problems;
  std::map<std::string, std::string, std::less<>> owner;  // step -> label of the script that has it
  for (const Script& s : scripts) {
    for (const Step& step : s.steps) {
      // emplace keeps the first owner, so a later use is reported against the script that had the
      // name first. A name used twice within one script is caught as well.
      auto [it, fresh] = owner.emplace(step.name, s.label);
      if (!fresh) problems.push_back(s.label + ": step '" + step.name + "' is also a step of " + it->second);
    }
    for (const Tap& t : s.taps)
      if (!game::GameSound::has(t.sound))
        problems.push_back(s.label + ": the tap on '" + t.target + "' plays '" + t.sound + "', which is no sound");
  }
  return problems;
}

std::vector<std::string> checkSoundCues(const rt::SymbolLibrary& library) {
  std::vector<std::string> problems;
  for (const std::string& cls : library.classNames()) {
    // Cues of other kinds, such as stops and calls, pass through unchecked.
    for (const auto& [frame, cues] : library.timeline(cls)->cues)
      for (const rt::Cue& cue : cues)
        if (cue.kind == rt::Cue::Kind::Sound && !game::GameSound::has(cue.name))
          problems.push_back(library.origin(cls) + ": " + cls + ": frame " + std::to_string(frame) + " plays '" +
                             cue.name + "', which is no sound");
  }
  return problems;
}

std::vector<rt::SymbolExpectation> expectations() { return expectations(catalog()); }

std::vector<rt::SymbolExpectation> expectations(const LevelCatalog& levels) {
  std::vector<rt::SymbolExpectation> out;
  for (const LevelRow& row : levels) {
    const Script script = row.script();
    const game::LevelSlot slot = slotOf(row, script);
    // Optional as well; the slot tells the row's expectations which frame and label the level has.
    if (row.expectations)
      for (auto& e : row.expectations(slot)) out.push_back(std::move(e));
    // Level looks the face up by this path at run time, so the level's frame must hold it. A
    // script without a face asks for nothing here.
    if (!script.face.empty()) out.push_back(art::levelFrame(slot, {script.face}));
  }

  // The inner bars, the marker, the faces, the idle hand and the praise labels serve every level.
  out.push_back(innerBar("Symbol4copy7_304", 35, {4, 13, 21, 28}));
  out.push_back(innerBar("Symbol4copy2_305", 69, {3, 11, 19, 27, 36, 45, 52, 60}));
  out.push_back(innerBar("Symbol4copy3_306", 103, {4, 12, 19, 27, 36, 47, 59, 69, 78, 86, 95}));
  out.push_back(innerBar("Symbol4copy4_451", 137, {4, 14, 24, 33, 43, 54, 65, 74, 84, 95, 105, 114, 126}));

  out.push_back(cuesOf("Symbol12_11", 2, {{1, "stop"}, {2, "sound:pointsound"}}));
  // The animals' faces: they look about on their own and smile from "smile".
  for (const char* cls : {"LvFacePuppy", "LvFaceKitten", "LvFacePiglet", "LvFaceDuckling"}) {
    // Level::smile plays from the label "smile", so a face needs the label whatever its frame
    // count.
    rt::SymbolExpectation e;
    e.className = cls;
    e.labels = {"look", "smile"};
    out.push_back(e);
  }
  {
    // Names the class and nothing more: no frame count, label or child is asked for.
    rt::SymbolExpectation hand;
    hand.className = std::string(kIdleHandClass);
    out.push_back(hand);
  }
  for (const char* cls :
       {"Symbol55copy_315", "Symbol55copy4_317", "Symbol55copy2_318", "Symbol55copy3_319", "Symbol55copy5_592"}) {
    // The text field txt must already be there on frame 1.
    rt::SymbolExpectation e;
    e.className = cls;
    e.textFields = {{1, "txt"}};
    out.push_back(e);
  }
  return out;
}

}  // namespace gameplay
