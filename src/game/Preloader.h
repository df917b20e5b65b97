#pragma once

namespace game {
class GameRoot;
}

namespace game::preloader {

// Resets the bar and the percentage and binds `progressing` to the display's frame tick.
void prepare(GameRoot& root);
// One display frame of the bar; when it is full, starts the 1000 ms check.
void progressing(GameRoot& root);
// Ends the preloader once the gate is open.
void doLoadGame(GameRoot& root);

}  // namespace game::preloader

namespace game {

// A whole number drawn uniformly from low to high, both included.
int randomNumber(int low = 0, int high = 1);
// The same from a given draw `unit` in [0, 1).
int randomNumber(int low, int high, double unit);

}  // namespace game
