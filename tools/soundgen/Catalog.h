#pragma once

#include <span>
#include <string_view>

#include "soundgen/Signal.h"

namespace soundgen {

enum class Kind {
  OneShot,  // mono, 0.1-2 s, starts and ends on silence
  Loop,     // mono, 1-3 s, repeats seamlessly
  Music,    // stereo, 16-30 s, repeats seamlessly
};

struct Recipe {
  std::string_view name;  // the asset class the game plays it by
  Kind kind;
  double peakDb;  // level of the loudest sample in the shipped file
  Sound (*render)();
};

std::span<const Recipe> catalog();
const Recipe* findRecipe(std::string_view name);

// The recipe's sound as shipped: one-shots trimmed and faded within their length limits,
// everything brought to its peak level. Loops are only scaled, which keeps them seamless.
Sound finishedSound(const Recipe& recipe);

}  // namespace soundgen
