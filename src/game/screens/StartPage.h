#pragma once

namespace game {
class GameRoot;
}

// The start page: title, four models and the play button. Play leads to the selection page,
// behind an interstitial where ads are supported.
namespace game::startpage {

void enter(GameRoot& root);
void inFun1(GameRoot& root);
void playButfunc(GameRoot& root);
void playGameEvt(GameRoot& root);
void inFun2(GameRoot& root);
void inFun3(GameRoot& root);

}  // namespace game::startpage
