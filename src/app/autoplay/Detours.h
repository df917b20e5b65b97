#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/autoplay/Motion.h"
#include "app/autoplay/Perception.h"
#include "runtime/Runtime.h"

namespace autoplay {

// A side trip a curious player takes on a screen before moving on: press a button, look at what
// it opens, close it again.
struct Detour {
  std::string screen;  // the root's label where it is taken, once a visit
  // Paths as in QA scripts: from the root, or from the stage ("stage.…"); `open` may also be
  // "key back", the device's back key.
  std::string open;
  std::string shown;
  std::string close;

  // The privacy window on the start page, the leave dialog with its banner on the selection
  // page, the more-games panel on the end page.
  static std::vector<Detour> curiousPlayer();
};

// Takes the detours of each screen visit in turn, through the bot's pointer. A detour whose
// button never comes, or whose window never shows, is given up after a while and said so: the
// services behind them may be offline, and the game goes on without them.
class Detours {
 public:
  Detours(rt::Runtime& runtime, const rt::Clip& root, std::vector<Detour> detours)
      : runtime_(runtime), root_(root), detours_(std::move(detours)) {}

  void screenChanged();
  // On the pointer's idle moments: plans the next step of a detour of this screen and returns
  // true, or returns false when none is under way or due (the bot then goes on).
  bool step(const Scene& scene, Pointer& pointer, const Pace& pace, std::ostream& out);
  // Whether `o` lies in the window of this screen's next detour: that one is the detour's to
  // look at and close, not a dialog in the way.
  bool owns(const Scene& scene, const rt::DisplayObject& o) const;
  // What the detour under way waits for, for the stuck message; empty when none.
  const std::string& intent() const { return intent_; }

 private:
  enum class Phase { Opening, Looking, Closing };
  bool giveUp(std::ostream& out, const std::string& why);
  void press(Pointer& pointer, const Pace& pace, rt::Point at);

  rt::Runtime& runtime_;
  const rt::Clip& root_;
  std::vector<Detour> detours_;
  size_t next_ = 0;  // the next detour of the list to consider on this visit
  Phase phase_ = Phase::Opening;
  bool pressed_ = false;
  rt::Micros since_{0};  // when the phase began
  rt::Micros pressedAt_{0};
  std::string intent_;
};

}  // namespace autoplay
