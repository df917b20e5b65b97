#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "runtime/Stage.h"
#include "runtime/Time.h"

namespace autoplay {

// How fast the bot's hand moves. Every duration is game time: in the window that is real time,
// headless it is virtual.
struct Pace {
  double speed = 0;  // stage units per second of a move; 0: moves take no time
  rt::Seconds shortestMove{0};
  rt::Seconds longestMove{0};
  int instantMoveEvents = 4;  // pointer events along a move that takes no time
  rt::Seconds rubStep{0};     // one small move while rubbing
  rt::Seconds beforePress{0};
  rt::Seconds afterRelease{0};
  rt::Seconds idle{0};  // between looks when there is nothing to do

  // Visible play: eased moves over real time, short pauses before presses and after releases.
  static Pace human();
  // As fast as the game lets it: pointer events only, no pauses.
  static Pace instant();
};

// One thing the pointer does.
struct Action {
  enum class Kind { Move, Down, Up, Wait };
  Kind kind = Kind::Wait;
  rt::Point to;             // Move; Down and Up happen where the pointer is
  rt::Seconds duration{0};  // Move, Wait
  int events = 1;           // Move that takes no time: pointer events along the way
  // Down: the press is meant for this object; it is re-aimed if the object moved, and the rest
  // of the plan is dropped if the object is gone or no longer under any point.
  std::weak_ptr<const rt::DisplayObject> onto;
  bool aimed = false;

  static Action move(rt::Point to, rt::Seconds duration, int events = 1);
  static Action down(std::weak_ptr<const rt::DisplayObject> onto = {});
  static Action up();
  static Action wait(rt::Seconds duration);
};

// The bot's pointer: a queue of actions played against the stage over game time.
class Pointer {
 public:
  explicit Pointer(rt::Stage& stage) : stage_(stage), at_(stage.pointer()) {}

  void push(Action a) { queue_.push_back(std::move(a)); }
  void clear() {
    queue_.clear();
    progress_ = rt::Seconds(0);
  }
  bool idle() const { return queue_.empty(); }
  bool pressed() const { return pressed_; }
  rt::Point position() const { return at_; }
  // Pointer events sent so far.
  long events() const { return events_; }

  // Plays actions for up to `budget` of game time; returns what is left of it (zero when an
  // action is still under way).
  rt::Seconds run(rt::Seconds budget);

 private:
  void emitMove(rt::Point p);
  // False when the press has nothing left to land on.
  bool runDown(const Action& a);

  rt::Stage& stage_;
  std::deque<Action> queue_;
  rt::Seconds progress_{0};  // of the front action
  rt::Point from_;           // where the front move started
  rt::Point at_;
  bool pressed_ = false;
  long events_ = 0;
};

// A move's duration at `pace` over `distance` stage units.
rt::Seconds travelTime(const Pace& pace, double distance);

}  // namespace autoplay
