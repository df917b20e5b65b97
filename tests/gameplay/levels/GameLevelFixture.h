#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <string_view>
#include <vector>

#include "ShellFixture.h"
#include "runtime/Stage.h"

namespace gameplaytest {

// Levels 2 to 4 on the game's own art and scripts, entered from the selection page with the
// levels before them finished in this play-through, and played through pointer input.
class GameLevelTest : public shelltest::ShellTest {
 protected:
  void startWithGameArt();
  // From the start page to the selection page with levels 1 .. level - 1 finished, then into the
  // level; returns once its first tool is available.
  void enterLevel(int level);

  // Runs one of the level's named steps now, as a frame cue of its art would.
  void step(std::string_view name);

  rt::Clip& clip(std::string_view path) { return root->findClip(path); }
  int frame(std::string_view path) { return clip(path).currentFrame(); }
  // The clip shows that frame; false while it is not there (its parent is on another frame).
  bool shows(std::string_view path, int f);
  rt::Clip& innerBar() { return clip("bar_mc.bar_mc"); }
  rt::Rect bounds(std::string_view path) { return root->find(path).getBounds(); }

  void move(rt::Point p) { runtime.stage().pointerMove(p); }
  void moveTimes(rt::Point p, int n) {
    for (int i = 0; i < n; ++i) move(p);
  }
  void pressOn(rt::Point p) {
    move(p);
    runtime.stage().pointerDown(p);
  }
  void pressOn(std::string_view path) { pressOn(centreOf(path)); }
  // From where the pointer is, in twelve steps a frame apart, then release.
  void carryTo(rt::Point to);
  void carryTo(std::string_view path) { carryTo(centreOf(path)); }
  // Moves over each place in turn until the held tool leaves the hand (the bar is full), at most
  // `limit` moves in all; returns the moves it took.
  int rubUntilDone(const std::vector<rt::Point>& places, int limit = 400);

  // Advances the clock a frame at a time until `done` holds, at most `limitMs`.
  bool advanceUntil(const std::function<bool()>& done, int limitMs);

  std::vector<std::string> problems;
};

}  // namespace gameplaytest
