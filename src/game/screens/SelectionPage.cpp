#include "game/screens/SelectionPage.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "game/GameRoot.h"
#include "game/MenuBar.h"
#include "game/Sound.h"
#include "game/screens/LivingScreen.h"
#include "runtime/anim/Tween.h"

namespace game::selectionpage {
namespace {

// Three swings about the button's centre, fading out, ending level.
double wobble(double t) { return std::sin(t * 6 * std::numbers::pi) * (1 - t); }

constexpr double kWobbleDegrees = 9;
constexpr rt::Seconds kWobbleTime{0.45};

// A press on a locked button (which takes no pointer events itself) shakes it with a sound, so
// the player sees that it is shut rather than broken.
void wobbleLockedButton(GameRoot& root, const rt::MouseEvent& press) {
  for (const LevelSlot& level : root.levels()) {
    rt::Clip* button = root.clip(level.button);
    if (!button || button->mouseEnabled() || button->currentFrame() != 1) continue;
    if (!button->getBounds().contains({press.stageX, press.stageY})) continue;
    if (button->rotation() != 0) return;  // still shaking from the last press
    root.sounds().wrongsound();
    // The swing's curve ends level; a tween lands on its target, so the end puts it back.
    rt::tween(root.runtime().juggler(), *button, rt::Prop::Rotation, 0, kWobbleDegrees, kWobbleTime, wobble,
              [weak = button->weak_from_this()] {
                if (auto b = weak.lock()) b->setRotation(0);
              });
    return;
  }
}

}  // namespace

std::vector<LevelButtonLook> levelButtonLooks(std::span<const int> selectNo) {
  const size_t count = selectNo.size();
  std::vector<LevelButtonLook> looks(count);
  // Levels 1 .. `finished` show finished, the one after them open.
  auto open = [&](size_t finished) {
    for (size_t i = 0; i < finished && i < count; ++i) looks[i] = {3, true};
    if (finished < count) looks[finished] = {2, true};
  };
  if (count == 0) return looks;
  // One row per length of the run of finished levels, tested in this order; every row that
  // holds is applied. With flags set from level 1 on, exactly one holds.
  if (selectNo[0] == 0) open(0);
  for (size_t k = 1; k < count; ++k)
    if (selectNo[k - 1] == 1 && selectNo[k] != 1) open(k);
  if (selectNo[count - 1] == 1) open(count);
  return looks;
}

namespace {

std::vector<LevelButtonLook> currentLooks(GameRoot& root) {
  std::vector<int> flags;
  for (int level = 1; level <= root.levelCount(); ++level) flags.push_back(root.selectNo(level));
  return levelButtonLooks(flags);
}

// Each button's look from the finished-level flags; `open` also lets the open ones take presses.
void showLooks(GameRoot& root, bool open) {
  const auto looks = currentLooks(root);
  for (int level = 1; level <= root.levelCount(); ++level) {
    const LevelButtonLook& look = looks[level - 1];
    if (!look.open) continue;
    rt::Clip& button = root.findClip(root.levels()[level - 1].button);
    button.gotoAndStop(look.frame);
    if (open) button.setMouseEnabled(true);
  }
}

constexpr rt::Millis kPopAfter{750};
constexpr rt::Millis kBounceEvery{1400};
constexpr rt::Seconds kBounceTime{0.5};

// Up and back to rest, then a smaller second hop (the tween lands on its target; the end puts
// the button back at its own size).
double hop(double t) { return std::abs(std::sin(t * 2 * std::numbers::pi)) * (t < 0.5 ? 1 : 0.4); }
constexpr double kHopScale = 1.12;

void hopButton(GameRoot& root, rt::Clip& button, double scale) {
  for (rt::Prop prop : {rt::Prop::ScaleX, rt::Prop::ScaleY})
    rt::tween(root.runtime().juggler(), button, prop, 1, scale, kBounceTime, hop,
              [weak = button.weak_from_this(), prop] {
                if (auto b = weak.lock()) rt::setProperty(*b, prop, 1);
              });
}

// The button of a newly opened level bounces now and then until it is played.
void bounce(GameRoot& root, int level) {
  if (root.unlockBouncing != level) return;
  rt::Clip* button = root.clip(root.levels()[level - 1].button);
  if (!button) return;
  if (!living::screenCovered(root)) hopButton(root, *button, kHopScale);
  root.scheduleStep(kBounceEvery, "unlockBounce", [&root, level] { bounce(root, level); });
}

constexpr rt::Millis kInviteFirst{2400};
constexpr rt::Millis kInviteEvery{3200};
constexpr double kInviteScale = 1.06;

// The newest open level, when no newly opened one is bouncing, invites with a smaller hop now and
// then (a calm moment first, so the page settles).
void invite(GameRoot& root, int level) {
  rt::Clip* button = root.clip(root.levels()[level - 1].button);
  if (!button || button->currentFrame() != 2) return;
  if (!living::screenCovered(root)) hopButton(root, *button, kInviteScale);
  root.scheduleStep(kInviteEvery, "levelInvite", [&root, level] { invite(root, level); });
}

// The animals on the open levels' buttons breathe, blink and glance, and hop a little in turn.
void liveAnimals(GameRoot& root) {
  std::vector<std::string> animals;
  int newest = 0;
  for (int level = 1; level <= root.levelCount(); ++level) {
    const std::string& path = root.levels()[level - 1].button;
    rt::Clip* button = root.clip(path);
    if (!button || button->currentFrame() == 1) continue;
    if (button->clip("model")) animals.push_back(path + ".model");
    if (button->currentFrame() == 2) newest = level;
  }
  living::animals(root, animals, {.hop = 10, .taps = false});
  if (newest && root.unlockBouncing != newest)
    root.scheduleStep(kInviteFirst - kPopAfter, "levelInvite", [&root, newest] { invite(root, newest); });
}

// The newest open level, when it opened since the last visit: its lock pops off with a sparkle
// and a sound, and its button starts to bounce.
void celebrateUnlock(GameRoot& root, const std::vector<LevelButtonLook>& looks) {
  int newest = 0;
  for (size_t i = 0; i < looks.size(); ++i)
    if (looks[i].open && looks[i].frame == 2) newest = static_cast<int>(i) + 1;
  if (newest > root.unlockCelebrated) {
    root.unlockCelebrated = newest;
    root.unlockBouncing = newest;
    // Once the screen wipe has cleared, so that it is seen.
    root.scheduleStep(kPopAfter, "unlockPop", [&root, newest] {
      rt::Clip& button = root.findClip(root.levels()[newest - 1].button);
      if (root.runtime().library().has("UnlockPop")) {
        rt::ClipPtr pop = root.runtime().library().create("UnlockPop");
        pop->setName("unlockPop");
        pop->setMouseEnabled(false);
        pop->setMouseChildren(false);
        button.addChild(pop);
        pop->gotoAndPlay(1);
      }
      root.sounds().popsound();
    });
  }
  if (root.unlockBouncing)
    root.scheduleStep(kPopAfter + rt::Millis(300), "unlockBounce",
                      [&root, level = root.unlockBouncing] { bounce(root, level); });
}

}  // namespace

void enter(GameRoot& root) {
  root.stop();
  root.sounds().bg1soundChannel();
  menubar::showMenuButton(root);
  menubar::armMoreGamesButton(root);
  for (const LevelSlot& level : root.levels()) {
    rt::Clip& button = root.findClip(level.button);
    button.setButtonMode(true);
    button.setMouseChildren(false);
    button.setMouseEnabled(false);
  }
  // The page shows its true state from its first frame (after an ad it is drawn at once); the
  // buttons take presses 10 ms later, as before.
  showLooks(root, false);
  celebrateUnlock(root, currentLooks(root));
  root.scheduleStep(kPopAfter, "livingSelection", [&root] { liveAnimals(root); });
  root.scheduleStep(rt::Millis(10), "leveFun1", [&root] { leveFun1(root); });
  root.runtime().stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, "downfun10",
                                          [&root](rt::Event& e) { downfun10(root, e); });
}

void leveFun1(GameRoot& root) { showLooks(root, true); }

void downfun10(GameRoot& root, rt::Event& event) {
  if (auto* press = dynamic_cast<rt::MouseEvent*>(&event)) wobbleLockedButton(root, *press);
  rt::DisplayObject* pressed = event.targetObject();
  for (const LevelSlot& level : root.levels()) {
    rt::Clip* button = root.clip(level.button);
    if (!button || pressed != button || !button->buttonMode()) continue;
    root.sounds().clicksound();
    root.runtime().stage().removeEventListener(rt::MouseEvent::MOUSE_DOWN, "downfun10");
    root.gotoAndStop(level.label);
    return;
  }
}

}  // namespace game::selectionpage
