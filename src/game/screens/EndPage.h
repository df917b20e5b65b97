#pragma once

namespace game {
class GameRoot;
}

// The end page after level 4: the four models fly in, the dream picture zooms in, and replay
// starts the game again from the start page.
namespace game::endpage {

void enter(GameRoot& root);
void Fuunct_01(GameRoot& root);
void Fuunct_02(GameRoot& root);
void replaybtnfunc(GameRoot& root);

}  // namespace game::endpage
