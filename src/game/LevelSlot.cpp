/*
 * Builds level slots by deriving every name from the level's number, and from these the default
 * set of four levels.
 */
#include "game/LevelSlot.h"

namespace game {

LevelSlot numberedLevel(int number, int frame) {
  const std::string n = std::to_string(number);
  return {"level" + n, frame, "level" + n + "Mc", "LevelButton" + n, {"downFun" + n, "upFun1" + n, "moveFun" + n}};
}

std::vector<LevelSlot> placeholderLevels() {
  std::vector<LevelSlot> slots;
  for (int n = 1; n <= 4; ++n) slots.push_back(numberedLevel(n, n + 3));
  return slots;
}

}  // namespace game
