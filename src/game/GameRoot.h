#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/HandAway.h"
#include "game/LevelScreen.h"
#include "game/LevelSlot.h"
#include "game/services/Services.h"
#include "runtime/Clip.h"
#include "runtime/Runtime.h"
#include "runtime/Timer.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace game {

class GameRoot;
class GameSound;

// A level's finished flag under the name the rest of the game knows it by: the first four
// levels' are the fields selectNo1 .. selectNo4 of the root; every level's is selectNo(level).
class FinishedFlag {
 public:
  FinishedFlag(GameRoot& root, int level) : root_(root), level_(level) {}
  FinishedFlag(const FinishedFlag&) = delete;
  FinishedFlag& operator=(const FinishedFlag&) = delete;

  // 0 for a level the game does not have.
  operator int() const;
  FinishedFlag& operator=(int value);

 private:
  GameRoot& root_;
  int level_;
};

// The outermost clip: its frames are the screens (the preloader, the shell's four pages and one
// per level), and it owns the long-lived services and the flags that screens, levels and dialogs
// share. Screen logic lives in the screen files
// (screens/, MenuBar, Preloader); this class only holds state and the scheduling that every
// screen relies on.
class GameRoot : public rt::Clip, public rt::CueHost {
 public:
  static constexpr std::string_view kClassName = "GameRoot";
  using Step = std::function<void()>;

  GameRoot(std::shared_ptr<const rt::Timeline> timeline, rt::Runtime& runtime,
           services::ServiceFactories factories);
  ~GameRoot() override;

  rt::Runtime& runtime() const { return runtime_; }
  const services::ServiceFactories& factories() const { return factories_; }
  GameSound& sounds() { return *sounds_; }

  // Mutes (false) or unmutes (true) everything; does nothing on the preloader.
  void activateSound(bool activate);

  // Runs `step` after `delay`, unless by then the root has left the screen visit that scheduled
  // it: a delayed step of a screen that was left (even if it was entered again) does nothing.
  void scheduleStep(rt::Millis delay, std::string name, Step step);
  // Steps that frame cues of the art may call by name ("call" cues); levels add theirs. A name
  // registered twice throws std::logic_error.
  void registerStep(std::string name, Step step);
  bool hasStep(std::string_view name) const;
  // Arrivals at a root frame so far; a screen visit is identified by it.
  uint64_t visit() const { return visit_; }

  // --- levels, in level order (the level catalog adds them before frame 1 runs) ---
  // Adds the next level. Throws std::logic_error once the levels are settled.
  void addLevel(LevelSlot slot);
  // Fixes the levels before frame 1: without any added, the placeholder levels, and a level
  // without its screen plays as a placeholder. game::start() calls it after the installers.
  void settleLevels();
  const std::vector<LevelSlot>& levels() const { return levels_; }
  int levelCount() const { return static_cast<int>(levels_.size()); }
  // The level played on root frame `frame`, 1 and up; 0 for any other frame.
  int levelOf(int frame) const;
  // The level whose label is `label`; 0 for a label no level has.
  int levelNamed(std::string_view label) const;
  // The level's screen: entered when the root arrives at its frame, left when the root goes to
  // another (the levels install theirs).
  void setLevel(int level, std::shared_ptr<LevelScreen> screen);
  // 1 once the level has been finished in this visit of the game, else 0. Throws
  // std::out_of_range for a level the game does not have.
  int& selectNo(int level);
  // A new visit of the game (the start page's entry): the levels forget what they kept between
  // their visits, and only those finished before (KeptProgress) stay finished.
  void startNewGame();

  void cueSound(rt::Clip& clip, std::string_view soundFunction) override;
  void cueCall(rt::Clip& clip, std::string_view step, rt::Millis delay) override;

  // --- services (created by the frame 1 start-up) ---
  std::shared_ptr<services::Localization> LOC;
  services::LocText locTx;
  std::shared_ptr<services::AdManager> adMob;
  std::shared_ptr<services::CrossPromotion> lumivex;
  int initLumivex = 0;
  bool LumiVexOutClick = false;
  std::shared_ptr<services::RatePrompt> rateBox;
  // The interstitial networks beside the ad manager, in the order of the start-up's list.
  std::vector<std::shared_ptr<services::InterstitialNetwork>> interstitialNetworks;
  // The player clicked a network's ad and the game was muted for it.
  bool chartboostSoundOff = false;
  // An ad or an outside link is about to take the screen: the next loss of focus opens no resume
  // panel. Every network and the cross-promotion links set it; chartBoostInterstitial is the
  // name the published game gives it.
  bool focusLossExcused = false;
  bool& chartBoostInterstitial = focusLossExcused;
  std::shared_ptr<services::LeaveDialog> leaveui;
  std::shared_ptr<services::PrivacyWindow> privacy;

  // --- preloader ---
  double totalFrameToLoad = 0;
  double frameLoaded = 0;
  double percentage = 0;
  int delaycount = 0;
  bool preloaderActive = false;
  int interstialSkip = 0;
  std::unique_ptr<rt::Timer> intervalWaitLoadGame;

  // --- progress of one visit of the game ---
  FinishedFlag selectNo1{*this, 1}, selectNo2{*this, 2}, selectNo3{*this, 3}, selectNo4{*this, 4};
  // The newest level whose opening was celebrated, and the level whose button bounces until it
  // is played (0: none) (selection page).
  int unlockCelebrated = 1;
  int unlockBouncing = 0;
  // The clip enlarged by the hover highlight.
  std::weak_ptr<rt::DisplayObject> overMc;
  // The level's hand while the menu bar or a dialog lies over it.
  HandAway handAway;

 private:
  friend class FinishedFlag;

  void arrive();

  rt::Runtime& runtime_;
  services::ServiceFactories factories_;
  std::unique_ptr<GameSound> sounds_;
  std::map<std::string, Step, std::less<>> steps_;
  std::vector<LevelSlot> levels_;
  bool levelsSettled_ = false;
  std::map<int, std::shared_ptr<LevelScreen>> levelScreens_;
  std::vector<int> finished_;
  uint64_t visit_ = 0;
  int arrivedFrom_ = 0;
};

// A clip that lies outside the root's tree (the leave dialog on the stage) and works for it.
class RootHolder {
 public:
  virtual ~RootHolder() = default;
  virtual GameRoot* gameRoot() const = 0;
};

// The GameRoot that holds `obj`, or that a clip above it works for; null when there is none.
GameRoot* rootOf(const rt::DisplayObject& obj);

}  // namespace game
