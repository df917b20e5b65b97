/*
 * Lists the four levels in play order and turns each row into the slot the shell works with. Label
 * and handlers come from running the row's script, the rest from the row itself, so neither is
 * written down twice. checkCatalog runs the same scripts to find numbers and names that disagree
 * or collide.
 */
#include "gameplay/LevelCatalog.h"

#include <map>

#include "game/Game.h"
#include "gameplay/Level1.h"
#include "gameplay/Level2.h"
#include "gameplay/Level3.h"
#include "gameplay/Level4.h"

namespace gameplay {

const LevelCatalog& catalog() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const LevelCatalog levels = {
      {level1::script, 4, "level1Mc", "LevelButton1", level1::expectations, level1::registerClasses},
      {level2::script, 5, "level2Mc", "LevelButton2", level2::expectations},
      {level3::script, 6, "level3Mc", "LevelButton3", level3::expectations},
      {level4::script, 7, "level4Mc", "LevelButton4", level4::expectations},
  };
  return levels;
}

game::LevelSlot slotOf(const LevelRow& row, const Script& script) {
  return {script.label, row.frame, row.button, row.buttonClass, script.handlers};
}

std::vector<game::LevelSlot> slots(const LevelCatalog& levels) {
  std::vector<game::LevelSlot> out;
  for (const LevelRow& row : levels) out.push_back(slotOf(row, row.script()));
  return out;
}

std::vector<std::string> checkCatalog(const LevelCatalog& levels) {
  std::vector<std::string> problems;
  std::map<std::string, std::string> used;  // label, frame or button -> the level that has it
  auto claim = [&](const std::string& what, const std::string& by) {
    // emplace leaves an existing entry alone, so the first owner is kept and named in each later
    // clash. The prefixes in the keys keep a label and a button with the same text apart.
    auto [it, fresh] = used.emplace(what, by);
    if (!fresh) problems.push_back(by + ": " + what + " is also taken by " + it->second);
  };
  // The shell's own screens hold their frames.
  for (const auto& [label, frame] : game::screenFrames({})) claim("frame " + std::to_string(frame), label);
  for (size_t i = 0; i < levels.size(); ++i) {
    const Script s = levels[i].script();
    // Places count from 1: the row at index 3 must hold a script with level 4.
    const int place = static_cast<int>(i) + 1;
    const std::string who = s.label.empty() ? "level " + std::to_string(place) : s.label;
    if (s.level != place) problems.push_back(who + ": its script is level " + std::to_string(s.level) +
                                             ", its place in the catalog " + std::to_string(place));
    if (s.finale.level != place)
      problems.push_back(who + ": its finale sets the flag of level " + std::to_string(s.finale.level));
    claim("label '" + s.label + "'", who);
    claim("frame " + std::to_string(levels[i].frame), who);
    claim("button '" + levels[i].button + "'", who);
  }
  return problems;
}

}  // namespace gameplay
