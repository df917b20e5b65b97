#include <algorithm>
#include <string>

#include "game/Game.h"

namespace game {
namespace {

using Children = std::vector<std::pair<int, std::string>>;

void onFrames(Children& out, int first, int last, std::initializer_list<const char*> paths) {
  for (int f = first; f <= last; ++f)
    for (const char* p : paths) out.emplace_back(f, p);
}

rt::SymbolExpectation gameRoot(const std::vector<LevelSlot>& levels) {
  rt::SymbolExpectation e;
  e.className = std::string(GameRoot::kClassName);
  const auto screens = screenFrames(levels);
  e.minFrames = 1;
  for (const auto& [label, frame] : screens) {
    e.labels.push_back(label);
    e.minFrames = std::max(e.minFrames, frame);
  }
  Children& c = e.children;
  // Preloader.
  onFrames(c, 1, 1, {"loadbar", "loadbar.bar"});
  e.textFields.emplace_back(1, "Loader_txt");
  // The menu button and bar, the more-games button and the screen wipe on every screen after it;
  // the loader page has no more-games button.
  for (const auto& [label, frame] : screens) {
    onFrames(c, frame, frame, {"setmenu01", "menubar", "menubar.menubtn", "menubar.closeBtn", "menubar.snd_mc",
                               "menubar.snd_mc.snd1_mc", "menubar.snd_mc1", "menubar.snd_mc1.snd1_mc1", "maskanim"});
    if (label != "loaderpage") c.emplace_back(frame, "moregamesbtn");
  }
  // Start page.
  onFrames(c, 2, 2, {"playscreen", "playscreen.playBut", "playscreen.modelMc1", "playscreen.modelMc2",
                     "playscreen.modelMc3", "playscreen.modelMc4", "playscreen.title1", "textmc11", "starMc"});
  // Selection page.
  for (const LevelSlot& level : levels) c.emplace_back(3, level.button);
  // End page.
  onFrames(c, 8, 8, {"final1", "final1.modelMc1", "final1.modelMc2", "final1.modelMc3", "final1.modelMc4",
                     "dream05", "replaybtn"});
  return e;
}

// A clip that rests on frame 1 until the code moves it.
rt::SymbolExpectation resting(std::string className, int minFrames, Children children = {}) {
  rt::SymbolExpectation e;
  e.className = std::move(className);
  e.minFrames = minFrames;
  e.children = std::move(children);
  e.cues.emplace_back(1, "stop");
  return e;
}

rt::SymbolExpectation labelled(std::string className) {
  rt::SymbolExpectation e;
  e.className = std::move(className);
  e.textFields.emplace_back(1, "txt");
  return e;
}

rt::SymbolExpectation plain(std::string className) {
  rt::SymbolExpectation e;
  e.className = std::move(className);
  return e;
}

}  // namespace

std::vector<rt::SymbolExpectation> expectations() { return expectations(placeholderLevels()); }

std::vector<rt::SymbolExpectation> expectations(const std::vector<LevelSlot>& levels) {
  std::vector<rt::SymbolExpectation> out;
  out.push_back(gameRoot(levels));
  // Level buttons: 1 locked, 2 open, 3 finished.
  for (const LevelSlot& level : levels) out.push_back(resting(level.buttonClass, 3));
  // Toggles: 1 on, 2 off; the pressable child is on both.
  out.push_back(resting("MusicToggle", 2, {{1, "snd1_mc"}, {2, "snd1_mc"}}));
  out.push_back(resting("EffectsToggle", 2, {{1, "snd1_mc1"}, {2, "snd1_mc1"}}));
  // Played from frame 2.
  out.push_back(resting("MaskAnim", 2));
  out.push_back(resting("StarDecoration", 2));
  for (const char* c : {"moregames1_320", "replay_594", "done_321", "loff_604"}) out.push_back(labelled(c));
  out.push_back(plain("privacy_80"));
  out.push_back(plain("TranslationBox_77"));
  return out;
}

}  // namespace game
