#pragma once

namespace game {
class GameRoot;
}

namespace game::startup {

// The frame 1 script: creates every long-lived service once, in order, then starts the preloader.
void run(GameRoot& root);

}  // namespace game::startup
