#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/LevelSlot.h"
#include "runtime/symbols/SymbolLibrary.h"

// Small builders for what a level's code expects of its art.
namespace gameplay::art {

inline rt::SymbolExpectation cuesOf(std::string className, int minFrames,
                                    std::vector<std::pair<int, std::string>> cues) {
  rt::SymbolExpectation e;
  e.className = std::move(className);
  e.minFrames = minFrames;
  e.cues = std::move(cues);
  return e;
}

// A spray clip: stops on 1, 25 and 60 (and `extraStop`), sprays on 10, calls `step` on 24 after
// `delayMs`.
inline rt::SymbolExpectation spray(std::string className, const std::string& step, int delayMs, int extraStop = 0) {
  std::vector<std::pair<int, std::string>> cues{{1, "stop"},
                                                {10, "sound:spraysound"},
                                                {24, "call:" + step + "@" + std::to_string(delayMs)},
                                                {25, "stop"},
                                                {60, "stop"}};
  if (extraStop) cues.emplace_back(extraStop, "stop");
  return cuesOf(std::move(className), extraStop ? extraStop : 60, std::move(cues));
}

// The root's frame of a level: its label and the named clips its script works on.
inline rt::SymbolExpectation levelFrame(const game::LevelSlot& slot, const std::vector<std::string>& paths) {
  rt::SymbolExpectation e;
  e.className = "GameRoot";
  e.minFrames = slot.frame;
  e.labels = {slot.label};
  for (const auto& p : paths) e.children.emplace_back(slot.frame, p);
  return e;
}

}  // namespace gameplay::art
