#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gameplay/Script.h"

// Steps and rules that several level scripts are built from.
namespace gameplay::parts {

using namespace std::chrono_literals;

// The panel comes in on `frame`; 800 ms later `iconStep` hands out its tool.
inline Step panelStep(std::string name, int frame, std::string iconStep) {
  return {std::move(name), {op::Panel{frame}, op::Then{{std::move(iconStep), 800ms}}}};
}

inline Step iconStep(std::string name, std::string icon) {
  return {std::move(name), {op::MakeAvailable{{std::move(icon)}}}};
}

// A hotspot of the hint is armed, after `before`: the hint shows its frame and the hotspot
// takes one press.
inline Step armStep(std::string name, std::vector<Op> before, int hintFrame, std::string hotspot) {
  before.push_back(op::Hint{hintFrame});
  before.push_back(op::ArmHotspot{std::move(hotspot)});
  return {std::move(name), std::move(before)};
}

inline Step armStep(std::string name, int hintFrame, std::string hotspot) {
  return armStep(std::move(name), {}, hintFrame, std::move(hotspot));
}

// A task hotspot: its press plays the roll sound, shows the task done and scores a point.
inline Tap taskTap(std::string hotspot, std::string task, Next next) {
  return {.target = "arrowMc." + std::move(hotspot),
          .sound = "rollsound1",
          .clip = std::move(task),
          .frame = 2,
          .pointsound = true,
          .next = std::move(next)};
}

}  // namespace gameplay::parts
