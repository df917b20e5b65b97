#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/autoplay/EventLog.h"
#include "app/autoplay/LastWords.h"
#include "app/autoplay/Perception.h"
#include "runtime/Runtime.h"

// A monkey: random taps, double taps, long presses, drags, device keys, focus changes and short
// stretches of the bot's play, for a given span of game time, over as many launches of the game
// as it takes (the monkey may well quit the game through the leave dialog). After every event it
// checks that no handler ended in an error and that the root shows one of the game's screens;
// once its time is up the bot must finish the game from wherever the monkey left it.
// The same seed plays the same events, as long as the game answers the same (play()'s `settle`
// lets work in flight, such as requests, end between two frames).
namespace autoplay {

struct MonkeyOptions {
  uint64_t seed = 1;
  rt::Micros duration{60'000'000};  // of game time, over every launch
  std::ostream* out = nullptr;      // progress and the summary; null: stdout
  std::ostream* err = nullptr;      // the failure, seed and last events; null: stderr
  std::chrono::milliseconds hangAfter{60'000};  // of wall time inside one event
  std::vector<LevelSign> levels;  // the game's levels in order; empty: levelsOf(root)
};

class Monkey {
 public:
  explicit Monkey(MonkeyOptions options);
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  // Plays one launch of the game: random input until the monkey's time is up or the game
  // quits, then (time being up and the game still running) the bot to the end page. 0 when all
  // held, also when the game quit (see relaunch()); 1 after printing what failed. `settle`, if
  // given, runs after every frame.
  int play(rt::Runtime& runtime, rt::Clip& root, std::function<void()> settle = {});
  // The game quit before the bot finished it: start it again over the same storage and play().
  bool relaunch() const { return relaunch_; }

  uint64_t events() const { return events_; }
  int launches() const { return launches_; }
  // Of the monkey's input so far, over every launch.
  rt::Micros played() const { return played_; }
  // FNV-1a over every event's text: two runs of a seed played the same when these match.
  uint64_t digest() const { return digest_; }
  // The screens seen, in the order first seen ("preloader" for frame 1).
  const std::vector<std::string>& screens() const { return screens_; }
  std::vector<std::string> lastEvents() const { return log_.lines(); }

 private:
  struct Launch;

  void act(Launch& l, rt::Micros left);
  void tap(Launch& l, rt::Point p);
  void botStretch(Launch& l, rt::Micros span);
  void wait(Launch& l, rt::Micros dt);
  void frames(Launch& l, int n);
  rt::Point somewhere(Launch& l);
  void note(Launch& l, const std::string& what);
  // Empty when the game is sound, else what is wrong.
  std::string check(Launch& l);
  int fail(Launch& l, const std::string& problem);
  int finishWithTheBot(Launch& l);
  std::ostream& out() const;
  std::ostream& err() const;

  MonkeyOptions options_;
  std::mt19937_64 random_;
  EventLog log_;
  LastWords lastWords_;
  rt::Micros played_{0};
  uint64_t events_ = 0;
  uint64_t digest_ = 14695981039346656037ull;
  int launches_ = 0;
  bool relaunch_ = false;
  std::vector<std::string> screens_;
};

}  // namespace autoplay
