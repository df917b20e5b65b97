/*
 * Supplies a level screen that does its work in `enter` alone; `leave` and `newGame` are empty, as
 * it keeps no level state.
 */
#include "game/screens/LevelScreens.h"

#include "game/GameRoot.h"
#include "game/MenuBar.h"
#include "game/Sound.h"

namespace game::levels {

namespace {

class Placeholder : public LevelScreen {
 public:
  explicit Placeholder(GameRoot& root) : root_(root) {}

  void enter() override {
    root_.stop();
    // The wipe is optional here: `clip` gives null for a frame without one.
    if (auto* mask = root_.clip("maskanim")) mask->gotoAndPlay(2);
    root_.sounds().bg2soundChannel();
    if (root_.clip("moregamesbtn")) menubar::armMoreGamesButton(root_);
  }
  void leave() override {}
  void newGame() override {}

 private:
  GameRoot& root_;
};

}  // namespace

std::shared_ptr<LevelScreen> placeholder(GameRoot& root) { return std::make_shared<Placeholder>(root); }

}  // namespace game::levels
