/*
 * Holds the state that outlasts a single screen: the visit count, the levels with their screens
 * and finished flags, and the steps that cues call by name. Levels and their screens are added
 * first, then settled once, which sizes the flags and hooks each screen to its frame. From then on
 * every arrival at a frame first does the bookkeeping in arrive(), which also tells the level just
 * left to clean up, and then runs the entry script of the new screen. The visit count ties delayed
 * steps to the screen that asked for them.
 */
#include "game/GameRoot.h"

#include <stdexcept>

#include "game/KeptProgress.h"
#include "game/Sound.h"
#include "game/StartUp.h"
#include "game/screens/EndPage.h"
#include "game/screens/LevelScreens.h"
#include "game/screens/LoaderPage.h"
#include "game/screens/SelectionPage.h"
#include "game/screens/StartPage.h"
#include "runtime/Trace.h"

namespace game {

GameRoot::GameRoot(std::shared_ptr<const rt::Timeline> timeline, rt::Runtime& runtime,
                   services::ServiceFactories factories)
    : rt::Clip(std::move(timeline)), runtime_(runtime), factories_(std::move(factories)),
      sounds_(std::make_unique<GameSound>(*this)) {
  // The visit count goes up before any entry script of the frame runs.
  for (int f = 1; f <= totalFrames(); ++f) addFrameScript(f, [this] { arrive(); });
  addFrameScript(1, [this] { startup::run(*this); });
  addFrameScript("startpage", [this] { startpage::enter(*this); });
  addFrameScript("selectionpage", [this] { selectionpage::enter(*this); });
  addFrameScript("endpage", [this] { endpage::enter(*this); });
  addFrameScript("loaderpage", [this] { loaderpage::enter(*this); });
}

GameRoot::~GameRoot() {
  // Another root may have become the cue host since, and it must keep its place.
  if (runtime_.library().cueHost() == this) runtime_.library().setCueHost(nullptr);
}

void GameRoot::arrive() {
  ++visit_;
  // Every level leads to another screen once its flag is set: the run so far is kept there.
  if (levelsSettled_) {
    // The run ends at the first unfinished level: flags 1, 1, 0, 1 keep 2, not 3.
    int run = 0;
    while (run < levelCount() && finished_[run] == 1) ++run;
    KeptProgress::keep(runtime_, run);
  }
  if (unlockBouncing && levelOf(currentFrame()) == unlockBouncing) unlockBouncing = 0;  // played
  // The old frame has to be read before arrivedFrom_ is overwritten below.
  const int left = levelOf(arrivedFrom_);
  // Arriving at the same frame again starts a new visit but does not count as leaving the level,
  // so its leave() is not called.
  const bool elsewhere = currentFrame() != arrivedFrom_;
  arrivedFrom_ = currentFrame();
  if (!left || !elsewhere) return;
  // A level's loops (the dryer) end with it, however it is left, and so do its listeners.
  sounds_->stopLoops();
  levelScreens_.at(left)->leave();
}

void GameRoot::addLevel(LevelSlot slot) {
  if (levelsSettled_) throw std::logic_error("level '" + slot.label + "' is added after the levels were settled");
  levels_.push_back(std::move(slot));
}

void GameRoot::settleLevels() {
  if (levelsSettled_) return;
  levelsSettled_ = true;
  if (levels_.empty()) levels_ = placeholderLevels();
  // Until this point there are no flags: selectNo() throws for every level, while a FinishedFlag
  // reads 0.
  finished_.assign(levels_.size(), 0);
  for (int level = 1; level <= levelCount(); ++level) {
    // The lookup creates an empty entry for a level without a screen, and the placeholder fills
    // it. Afterwards each level from 1 to levelCount() has a screen, which the at() calls
    // elsewhere rely on.
    auto& screen = levelScreens_[level];
    if (!screen) screen = levels::placeholder(*this);
    // The script keeps a bare pointer. That holds because the map owns the screen and setLevel()
    // refuses to replace it once the levels are settled.
    addFrameScript(levels_[level - 1].label, [screen = screen.get()] { screen->enter(); });
  }
}

int GameRoot::levelOf(int frame) const {
  // Slots count from 0 and levels from 1, which leaves 0 free for no level: with the placeholders,
  // frame 5 is level 2 and frame 8 gives 0.
  for (size_t i = 0; i < levels_.size(); ++i)
    if (levels_[i].frame == frame) return static_cast<int>(i) + 1;
  return 0;
}

int GameRoot::levelNamed(std::string_view label) const {
  for (size_t i = 0; i < levels_.size(); ++i)
    if (levels_[i].label == label) return static_cast<int>(i) + 1;
  return 0;
}

void GameRoot::activateSound(bool activate) { sounds_->activateSound(activate); }

void GameRoot::scheduleStep(rt::Millis delay, std::string name, Step step) {
  // A weak pointer, so that a waiting call does not keep the root alive; the lock below holds it
  // only while the step runs.
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  // The count tells two visits to one frame apart: a step scheduled in visit 7 is dropped if the
  // player goes to the selection page (8) and back (9).
  const uint64_t scheduledIn = visit_;
  runtime_.juggler().delayedCall(delay, [self, scheduledIn, name = std::move(name), step = std::move(step)] {
    auto keep = self.lock();
    if (!keep) return;
    if (static_cast<GameRoot&>(*keep).visit_ != scheduledIn) return;
    rt::guarded(name, step);
  });
}

void GameRoot::registerStep(std::string name, Step step) {
  // Cues find steps by name alone: a second step of one name would silently replace the first.
  if (steps_.count(name)) throw std::logic_error("step '" + name + "' is registered twice");
  steps_.emplace(std::move(name), std::move(step));
}

bool GameRoot::hasStep(std::string_view name) const { return steps_.find(name) != steps_.end(); }

void GameRoot::setLevel(int level, std::shared_ptr<LevelScreen> screen) {
  // Only the lower bound is checked, since a screen may be set before its slot is added.
  if (level < 1) throw std::out_of_range("no level " + std::to_string(level));
  if (levelsSettled_)
    throw std::logic_error("level " + std::to_string(level) + " is set after the levels were settled");
  // A second screen for the same level replaces the first without an error.
  levelScreens_[level] = std::move(screen);
}

void GameRoot::startNewGame() {
  for (int& finished : finished_) finished = 0;
  // What was finished before, in this launch or an earlier one, stays finished.
  const int kept = KeptProgress::read(runtime_, levelCount());
  // read() limits the count to levelCount(), so the index stays within the flags. With 2 kept,
  // levels 1 and 2 are finished and unlockCelebrated becomes 3, the level already open.
  for (int level = 1; level <= kept; ++level) finished_[level - 1] = 1;
  // What is open now was open before: only a level opened from here on is celebrated.
  unlockCelebrated = kept + 1;
  unlockBouncing = 0;
  // Needs settled levels, or at() may throw for one without a screen.
  for (int level = 1; level <= levelCount(); ++level) levelScreens_.at(level)->newGame();
}

void GameRoot::cueSound(rt::Clip& clip, std::string_view soundFunction) {
  if (!sounds_->call(soundFunction))
    rt::trace("[GameRoot] no sound function '" + std::string(soundFunction) + "' (cue of " + clip.className() +
              " frame " + std::to_string(clip.currentFrame()) + ")");
}

void GameRoot::cueCall(rt::Clip& clip, std::string_view step, rt::Millis delay) {
  auto it = steps_.find(step);
  if (it == steps_.end()) {
    rt::trace("[GameRoot] no step '" + std::string(step) + "' (cue of " + clip.className() + " frame " +
              std::to_string(clip.currentFrame()) + ")");
    return;
  }
  // Without a delay the step runs at once, inside the cue; with one it is also bound to the
  // current visit and may be dropped.
  if (delay.count() > 0) scheduleStep(delay, it->first, it->second);
  else rt::guarded(it->first, it->second);
}

int& GameRoot::selectNo(int level) {
  if (level < 1 || level > static_cast<int>(finished_.size()))
    throw std::out_of_range("no level " + std::to_string(level));
  return finished_[level - 1];
}

FinishedFlag::operator int() const {
  // Reading is lenient where writing is strict: in a game of three levels selectNo4 reads 0, but
  // assigning to it throws through selectNo().
  return level_ <= static_cast<int>(root_.finished_.size()) ? root_.finished_[level_ - 1] : 0;
}

FinishedFlag& FinishedFlag::operator=(int value) {
  root_.selectNo(level_) = value;
  return *this;
}

GameRoot* rootOf(const rt::DisplayObject& obj) {
  // The walk starts at the object itself, so a root finds itself. The first RootHolder on the way
  // up settles the answer, even when it returns null.
  for (const rt::DisplayObject* o = &obj; o; o = o->parent())
    if (auto* root = dynamic_cast<const GameRoot*>(o)) return const_cast<GameRoot*>(root);
    else if (auto* holder = dynamic_cast<const RootHolder*>(o)) return holder->gameRoot();
  return nullptr;
}

}  // namespace game
