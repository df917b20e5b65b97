#include "game/screens/SelectionPage.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "game/GameRoot.h"
#include "game/MenuBar.h"
#include "game/Sound.h"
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

// Each button's look from the finished-level flags; `open` also lets the open ones take presses.
void showLooks(GameRoot& root, bool open) {
  std::vector<int> flags;
  for (int level = 1; level <= root.levelCount(); ++level) flags.push_back(root.selectNo(level));
  const auto looks = levelButtonLooks(flags);
  for (int level = 1; level <= root.levelCount(); ++level) {
    const LevelButtonLook& look = looks[level - 1];
    if (!look.open) continue;
    rt::Clip& button = root.findClip(root.levels()[level - 1].button);
    button.gotoAndStop(look.frame);
    if (open) button.setMouseEnabled(true);
  }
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
