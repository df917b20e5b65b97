#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ShellFixture.h"
#include "gameplay/Level.h"
#include "gameplay/Script.h"

namespace gameplaytest {

// A level frame built in code on the shell's test art (root frame 4), with boxes at known places
// (stage units, every box centred on its instance):
//   targets clean001 (300, 100) and clean002 (340, 100), 60 × 60, overlapping in x 310..330;
//   spray clean0010 (300, 400), 60 frames (stops on 1, 25, 60; frame 24 calls "sprayed");
//   hint arrowMc, frame 2: hitt1 over clean001, hitt2 over clean002, hit (600, 100), arrows a1,
//   a2; frame 3: hit (600, 400); frame 4: hit (100, 650) over the bin;
//   hand dragMc (8 frames) with a 10 × 10 hitmc; panel001 with icons ic01, ic02 (4 frames);
//   bar_mc: outer frames 2 and 3 hold inner bars of 35 and 69 frames;
//   bin trash01 (100, 650), label "t1"; piece p1 (800, 600); slot s1 (900, 200), 80 × 80;
//   stroke spot spot1 (500, 300) with marks hit01 (-40, 0) and hit02 (40, 0) on frame 3.
void addLevelArt(rt::SymbolLibrary& library);

// The point where clean001 and clean002 (and hitt1 and hitt2) overlap.
inline constexpr rt::Point kOverlap{320, 100};
inline constexpr rt::Point kOnlyFirst{285, 100};
inline constexpr rt::Point kNowhere{700, 700};

class LevelTest : public shelltest::ShellTest {
 protected:
  // Starts the game on the shell's test art with the level art above and `script` as level 1,
  // then enters the level from the selection page.
  void enterLevel(gameplay::Script script);

  // The script every test starts from: label "level1", handlers downFun1/upFun11/moveFun1, a
  // first step "first" that does nothing; the rest is the test's.
  static gameplay::Script baseScript();

  rt::Clip& clip(std::string_view path) { return root->findClip(path); }
  int frame(std::string_view path) { return clip(path).currentFrame(); }
  void move(rt::Point p) { runtime.stage().pointerMove(p); }
  void pressAt(rt::Point p) { runtime.stage().pointerDown(p); }
  void releaseAt(rt::Point p) { runtime.stage().pointerUp(p); }
  void moveTimes(rt::Point p, int n) {
    for (int i = 0; i < n; ++i) move(p);
  }
  // Puts a tool in the hand the way a pick does, without the panel.
  void hold(int handFrame, int hintFrame);

  std::shared_ptr<gameplay::Level> level;
};

}  // namespace gameplaytest
