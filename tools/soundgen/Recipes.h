#pragma once

#include "soundgen/Signal.h"

// Each function synthesises one asset class before levels and edges are finished.
namespace soundgen::recipes {

// Effects.cpp: taps, water and tools.
Sound bubble();
Sound soap();
Sound drop();
Sound btn();
Sound photo();
Sound panel();
Sound panel2();
Sound spray1();
Sound cut();
Sound mix();
Sound mixer();

// Jingles.cpp: musical rewards and flourishes.
Sound correct();
Sound wrong();
Sound magicsud();
Sound dream1();
Sound gift();
Sound winner();
Sound levelup();
Sound finalsnd();
Sound dsound();
Sound iconsud1();
Sound introsud();
Sound effect2();

// Reactions.cpp: props and animals answering a touch, hints and small rewards.
Sound giggle();
Sound giggle2();
Sound squeak();
Sound squeak2();
Sound boing();
Sound chime();
Sound pop();
Sound hint();

// Ambience.cpp: seamless effect loops.
Sound shower();
Sound shower1();
Sound dryer();
Sound teapour();
Sound timer1();

// Songs.cpp: music loops.
Sound bg1();
Sound bg2();

}  // namespace soundgen::recipes
