#pragma once

#include <string>
#include <vector>

namespace game {

// The ids of a level's three stage handlers. They are on the stage while the level is shown, and
// the menu bar's home button takes them off by these ids when it leads out of the level.
struct StageHandlers {
  std::string down{}, up{}, move{};
};

// What the shell knows of one level: the root frame it plays on, the button that opens it on
// the selection page, and its stage handlers. The level catalog (gameplay/) hands the shell one
// slot per level, in level order; the shell's screens and the menu bar loop over them.
struct LevelSlot {
  std::string label{};        // the root's frame label, "level1"
  int frame = 0;              // the root frame that carries the label
  std::string button{};       // the instance name of its button on the selection page
  std::string buttonClass{};  // that button's clip class: frame 1 locked, 2 open, 3 finished
  StageHandlers handlers{};
};

// Level `number` under the game's names: "level<N>" with the button "level<N>Mc" of class
// "LevelButton<N>" and the handlers "downFun<N>", "upFun1<N>" and "moveFun<N>".
LevelSlot numberedLevel(int number, int frame);

// The root's level frames as the shell plays them before any level is installed (a shell run
// without gameplay, as the shell's own tests do): levels 1 to 4 on frames 4 to 7.
std::vector<LevelSlot> placeholderLevels();

}  // namespace game
