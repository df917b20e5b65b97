#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay/Detours.h"
#include "app/autoplay/Motion.h"
#include "app/autoplay/Perception.h"
#include "app/autoplay/Progress.h"
#include "runtime/Runtime.h"

// A bot that plays the game from the start page to the end page as a player would: it looks
// at the display tree (screen, hand, hint, bar, icons, pieces, slots, hotspots, buttons) and
// moves the pointer. It never calls into the game.
namespace autoplay {

struct Options {
  Pace pace = Pace::instant();
  rt::Seconds stuckAfter{60};  // of game time without progress
  rt::Seconds endSettle{3};    // on the end page before finishing
  rt::Seconds giveUpAfter{1800};
  bool exitWhenDone = false;        // ask the application to quit when finished (the window)
  std::string until;                // a screen label where the bot stops (done) on arrival
  // Whole games to play: after each end page but the last the bot presses replay and plays
  // again from the start page.
  int games = 1;
  std::function<void(int game)> gameDone;  // each time the end page has settled, from 1
  std::vector<Detour> detours;              // side trips on the way, e.g. Detour::curiousPlayer()
  std::vector<LevelSign> levels;            // the game's levels in order; empty: levelsOf(root)
  std::ostream* out = nullptr;      // one line per screen reached; null: stdout
  std::ostream* err = nullptr;      // why it stopped, when stuck; null: stderr
  std::ostream* narrate = nullptr;  // each new intent with its game time; null: none

  static Options window();
  static Options headless();
};

class Autoplay {
 public:
  Autoplay(rt::Runtime& runtime, rt::Clip& root, Options options = Options::headless());
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Plays along as the runtime's display frames pass (in the window: real time).
  void attach();
  void detach();
  // One display frame: look, check for progress, move the pointer.
  void tick(rt::Seconds dt);

  bool finished() const { return finished_; }
  // 0 once the end page has settled; 1 when stuck, given up or not finished.
  int status() const { return finished_ ? status_ : 1; }
  // The exit status; a run that has not finished (the window was closed, the game quit) ends
  // here, saying where it stopped.
  int end();
  const std::string& failure() const { return failure_; }
  // What the bot is doing now, in words (the stuck message quotes it).
  const std::string& intent() const { return intent_; }
  // Games that reached the settled end page so far.
  int gamesDone() const { return gamesDone_; }

 private:
  class Ticker;
  struct Pick {
    Pressable::Kind kind;
    std::string name;
    int handFrame = 0;  // learned at the first look after the press
  };
  struct RubMark {
    std::string candidate;
    int outer = 0, inner = 0;
  };

  void screenChanged(const Scene& scene);
  void decide(const Scene& scene);
  void planPress(const Scene& scene, const Pressable& p);
  void planTool(const Scene& scene);
  void planCarry(const Scene& scene);
  void planStroke(const Scene& scene);
  void planRub(const Scene& scene, const Region& region);
  void waitFor(const std::string& what);
  void setIntent(std::string what);
  const Pressable* choose(const Scene& scene) const;
  bool settled(const Pressable& p) const;
  bool coolingDown(const Pressable& p) const;
  // A pointer position that puts the hand's working area on `region`: its centre on the first
  // try, other points inside it on later ones; if `press`, one where a press reaches the scene.
  rt::Point aimInto(const Scene& scene, const Region& region, int attempt, bool press) const;
  rt::Point clampToStage(rt::Point p) const;
  void moveTo(rt::Point p);
  void finish(int status, const std::string& failure, bool quit = true);
  void endOfGame();
  std::ostream& out() const;
  std::ostream& err() const;

  rt::Runtime& runtime_;
  rt::Clip& root_;
  Options options_;
  std::vector<LevelSign> levels_;
  Pointer pointer_;
  ProgressWatch watch_;
  Detours detours_;
  std::shared_ptr<Ticker> ticker_;
  rt::TaskId tickerId_ = 0;

  bool started_ = false;
  rt::Micros startedAt_{0};
  std::string screen_;
  rt::Micros screenSince_{0};
  std::string intent_;
  bool finished_ = false;
  int status_ = 1;
  std::string failure_;
  int gamesDone_ = 0;
  // The highest level played since the last start page: a game plays its levels in order, also
  // when the kept progress leaves them all open.
  int playedUpTo_ = 0;
  bool endCounted_ = false;  // this visit of the end page has counted its game

  // What the hand holds, as far as the bot's own presses tell.
  std::optional<Pick> pick_;
  // Per held tool and hint frame: whether a release was tried, rub spots that gave nothing.
  std::pair<int, int> toolKey_{0, 0};
  int dropTries_ = 0;
  bool dropDue_ = true;
  std::map<std::string, int> misses_;
  std::set<std::string> dead_;
  std::optional<RubMark> rubMark_;
  std::map<std::string, int> carryTries_;
  std::map<std::string, rt::Micros> pressedAt_;  // buttons and taps
  std::map<std::string, rt::Rect> lastBounds_;
  std::map<std::string, rt::Rect> bounds_;
};

// Plays headless in virtual time, frame after frame, until the bot finishes; its status.
int runHeadless(rt::Runtime& runtime, rt::Clip& root, Options options = Options::headless());

}  // namespace autoplay
