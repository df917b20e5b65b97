/*
 * Binds the clip classes to their library names; privacy_80 and TranslationBox_77 set themselves
 * up on frame 1 and reach the game's services through rootOf, skipping that work when it gives
 * null.
 */
#include "game/clips/ButtonClips.h"

#include "game/GameRoot.h"
#include "runtime/TextField.h"

namespace game::clips {

privacy_80::privacy_80(std::shared_ptr<const rt::Timeline> timeline) : rt::Clip(std::move(timeline)) {
  addFrameScript(1, [this] {
    addEventListener(rt::MouseEvent::MOUSE_DOWN, "clickPolicy", [this](rt::Event&) { clickPolicy(); });
  });
}

void privacy_80::clickPolicy() {
  GameRoot* root = rootOf(*this);
  // The window finds the stage through the button's parent.
  if (root && root->privacy && parent()) root->privacy->show(*parent());
}

TranslationBox_77::TranslationBox_77(std::shared_ptr<const rt::Timeline> timeline) : rt::Clip(std::move(timeline)) {
  addFrameScript(1, [this] { firstFrame(); });
}

void TranslationBox_77::firstFrame() {
  stop();
  // A filled locBox makes later runs of frame 1 harmless. A run that finds no root, LOC or picker
  // leaves it empty, so the next run tries again.
  if (locBox) return;
  GameRoot* root = rootOf(*this);
  if (!root || !root->LOC) return;
  removeChildren();
  locBox = root->LOC->mcComboBox();
  if (locBox) addChild(locBox);
}

void registerButtonClips(rt::SymbolLibrary& library) {
  library.registerClass<moregames1_320>("moregames1_320");
  library.registerClass<replay_594>("replay_594");
  library.registerClass<done_321>("done_321");
  library.registerClass<loff_604>("loff_604");
  library.registerClass<privacy_80>("privacy_80");
  library.registerClass<TranslationBox_77>("TranslationBox_77");
}

}  // namespace game::clips
