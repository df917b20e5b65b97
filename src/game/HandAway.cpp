#include "game/HandAway.h"

#include "game/GameRoot.h"
#include "runtime/Stage.h"

namespace game {

bool layerOverScreen(GameRoot& root) {
  if (auto* bar = root.clip("menubar"); bar && bar->visible()) return true;
  bool aboveRoot = false;
  for (const auto& child : root.runtime().stage().children()) {
    if (child.get() == &root) aboveRoot = true;
    else if (aboveRoot && child->visible()) return true;
  }
  return false;
}

void HandAway::update(GameRoot& root) {
  rt::Stage& stage = root.runtime().stage();
  rt::Clip* hand = root.clip("dragMc");
  const bool holding = hand && hand->currentFrame() != 1;
  if (layerOverScreen(root)) {
    // A tool may come into the hand while the layer is up (a drop tool coming back by itself).
    if (!holding || !hand->visible()) return;
    hand->setVisible(false);
    pointerWasShown_ = stage.systemPointerVisible();
    stage.showPointer();
    hidden_ = true;
    return;
  }
  if (!hidden_) return;
  hidden_ = false;
  if (!holding) return;
  hand->setVisible(true);
  if (!pointerWasShown_) stage.hidePointer();
}

}  // namespace game
