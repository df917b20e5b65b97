#pragma once

#include <string_view>

#include "runtime/Runtime.h"

namespace game {

// How far the player got, kept across launches: the number of levels finished in a run from the
// first, in the local record "progress" under "finished". A start page (a new visit of the game,
// a replay) opens the levels up to the one after them again.
class KeptProgress {
 public:
  static constexpr std::string_view kRecordName = "progress";
  static constexpr std::string_view kKey = "finished";
  // A record claiming more is damaged; one from a game with more levels than this counts as
  // all of this game's finished.
  static constexpr int kMaxLevels = 1000;

  // The levels kept as finished, 0 .. levelCount. A record that cannot be used (not a whole
  // number from 0 to kMaxLevels; a record that is no JSON object the storage already empties)
  // means none, level 1 alone open, and is traced and rewritten. Without local storage, none.
  static int read(rt::Runtime& runtime, int levelCount);
  // Keeps `finished` when it is more than the record holds (flushed at once, atomically).
  static void keep(rt::Runtime& runtime, int finished);
};

}  // namespace game
