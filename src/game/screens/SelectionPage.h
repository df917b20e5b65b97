#pragma once

#include <span>
#include <vector>

namespace rt {
class Event;
}

namespace game {
class GameRoot;
}

// The level selection: one button per level, opened from the finished-level flags.
namespace game::selectionpage {

// Frame 1 of a level button is locked, 2 open, 3 finished.
struct LevelButtonLook {
  int frame = 1;
  bool open = false;
  bool operator==(const LevelButtonLook&) const = default;
};

// The looks of the level buttons for the levels' finished flags, in level order: the finished
// levels and the one after them open.
std::vector<LevelButtonLook> levelButtonLooks(std::span<const int> selectNo);

void enter(GameRoot& root);
void leveFun1(GameRoot& root);
void downfun10(GameRoot& root, rt::Event& event);

}  // namespace game::selectionpage
