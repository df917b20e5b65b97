/*
 * Brings the game up on its real art, walks it into a chosen level and drives the pointer and
 * clock for the level tests. Entering a level comes first, since it sets the root the other
 * helpers work on. A failed assertion ends only the helper it is in, so the calling test runs on.
 */
#include "GameLevelFixture.h"

#include <stdexcept>

#include "game/Game.h"
#include "gameplay/Gameplay.h"

namespace gameplaytest {

void GameLevelTest::startWithGameArt() {
  problems = runtime.library().loadDirectory(SUDSY_ASSETS_DIR "/symbols");
  game::StartOptions options;
  options.services = services;
  options.installers.push_back(gameplay::install);
  root = game::start(runtime, options);
}

void GameLevelTest::enterLevel(int level) {
  startWithGameArt();
  ASSERT_TRUE(problems.empty()) << problems.front();
  // The start page clears the flags on entry; the selection page reads them on its own.
  toStartPage();
  // Level 3 marks 1 and 2; level 1 marks none.
  for (int earlier = 1; earlier < level; ++earlier) root->selectNo(earlier) = 1;
  click("playscreen.playBut");
  advanceMs(1800);
  ASSERT_EQ(root->currentLabel(), "selectionpage");
  advanceMs(10);
  click("level" + std::to_string(level) + "Mc");
  ASSERT_EQ(root->currentLabel(), "level" + std::to_string(level));
  advanceMs(1500);
  ASSERT_EQ(frame("panel001.ic01"), 2);
}

void GameLevelTest::step(std::string_view name) {
  ASSERT_TRUE(root->hasStep(name)) << name;
  root->cueCall(*root, name, rt::Millis(0));
}

bool GameLevelTest::shows(std::string_view path, int f) {
  try {
    return frame(path) == f;
  } catch (const std::runtime_error&) {
    return false;
  }
}

void GameLevelTest::carryTo(rt::Point to) {
  rt::Stage& stage = runtime.stage();
  const rt::Point from = stage.pointer();
  // The steps divide the way evenly: from x 100 to 220, each moves 10.
  for (int i = 1; i <= 12; ++i) {
    runtime.advanceFrames(1);
    double t = i / 12.0;
    stage.pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  stage.pointerUp(to);
}

int GameLevelTest::rubUntilDone(const std::vector<rt::Point>& places, int limit) {
  const int held = frame("dragMc");
  int moves = 0;
  // Four places use up to 160 moves, leaving 240 of 400 for the last; `places` must not be empty.
  for (rt::Point p : places) {
    // Long enough for one target, then the next place.
    for (int i = 0; i < 40 && moves < limit && frame("dragMc") == held; ++i, ++moves) move(p);
  }
  while (moves < limit && frame("dragMc") == held) {
    move(places.back());
    ++moves;
  }
  return moves;
}

bool GameLevelTest::advanceUntil(const std::function<bool()>& done, int limitMs) {
  const rt::Micros until = runtime.now() + rt::Millis(limitMs);
  // Tested before the deadline, so a condition met on the last frame still counts.
  while (!done()) {
    if (runtime.now() >= until) return false;
    runtime.advanceFrames(1);
  }
  return true;
}

}  // namespace gameplaytest
