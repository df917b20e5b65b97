#pragma once

namespace game {
class GameRoot;
}

// The loading screen between levels 1 and 3 and the selection page, showing an interstitial
// where ads are supported.
namespace game::loaderpage {

void enter(GameRoot& root);
void playGameEvt2(GameRoot& root);

}  // namespace game::loaderpage
