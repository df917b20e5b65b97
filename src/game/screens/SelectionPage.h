#pragma once

#include <array>

namespace rt {
class Event;
}

namespace game {
class GameRoot;
}

// The level selection: four level buttons, opened from the finished-level flags.
namespace game::selectionpage {

// Frame 1 of a level button is locked, 2 open, 3 finished.
struct LevelButtonLook {
  int frame = 1;
  bool open = false;
  bool operator==(const LevelButtonLook&) const = default;
};

// The looks of level1Mc .. level4Mc for the flags selectNo1 .. selectNo4.
std::array<LevelButtonLook, 4> levelButtonLooks(const std::array<int, 4>& selectNo);

void enter(GameRoot& root);
void leveFun1(GameRoot& root);
void downfun10(GameRoot& root, rt::Event& event);

}  // namespace game::selectionpage
