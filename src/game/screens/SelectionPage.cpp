#include "game/screens/SelectionPage.h"

#include <cmath>
#include <numbers>
#include <string>

#include "game/GameRoot.h"
#include "game/MenuBar.h"
#include "game/Sound.h"
#include "runtime/anim/Tween.h"

namespace game::selectionpage {
namespace {

std::string buttonName(int level) { return "level" + std::to_string(level) + "Mc"; }

// Three swings about the button's centre, fading out, ending level.
double wobble(double t) { return std::sin(t * 6 * std::numbers::pi) * (1 - t); }

constexpr double kWobbleDegrees = 9;
constexpr rt::Seconds kWobbleTime{0.45};

// A press on a locked button (which takes no pointer events itself) shakes it with a sound, so
// the player sees that it is shut rather than broken.
void wobbleLockedButton(GameRoot& root, const rt::MouseEvent& press) {
  for (int level = 1; level <= 4; ++level) {
    rt::Clip* button = root.clip(buttonName(level));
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

std::array<LevelButtonLook, 4> levelButtonLooks(const std::array<int, 4>& s) {
  std::array<LevelButtonLook, 4> looks{};
  auto set = [&](std::array<int, 4> frames) {
    for (size_t i = 0; i < 4; ++i)
      if (frames[i] != 1) looks[i] = {frames[i], true};
  };
  // Every row that holds is applied, in this order; with flags set from level 1 on, one holds.
  if (s[0] == 0) set({2, 1, 1, 1});
  if (s[0] == 1 && s[1] != 1) set({3, 2, 1, 1});
  if (s[1] == 1 && s[2] != 1) set({3, 3, 2, 1});
  if (s[2] == 1 && s[3] != 1) set({3, 3, 3, 2});
  if (s[3] == 1) set({3, 3, 3, 3});
  return looks;
}

void enter(GameRoot& root) {
  root.stop();
  root.sounds().bg1soundChannel();
  menubar::showMenuButton(root);
  menubar::armMoreGamesButton(root);
  for (root.d1 = 1; root.d1 <= 4; ++root.d1) {
    rt::Clip& button = root.findClip(buttonName(root.d1));
    button.setButtonMode(true);
    button.setMouseChildren(false);
    button.setMouseEnabled(false);
  }
  root.scheduleStep(rt::Millis(10), "leveFun1", [&root] { leveFun1(root); });
  root.runtime().stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, "downfun10",
                                          [&root](rt::Event& e) { downfun10(root, e); });
}

void leveFun1(GameRoot& root) {
  auto looks = levelButtonLooks({root.selectNo1, root.selectNo2, root.selectNo3, root.selectNo4});
  for (int level = 1; level <= 4; ++level) {
    const LevelButtonLook& look = looks[level - 1];
    if (!look.open) continue;
    rt::Clip& button = root.findClip(buttonName(level));
    button.gotoAndStop(look.frame);
    button.setMouseEnabled(true);
  }
}

void downfun10(GameRoot& root, rt::Event& event) {
  if (auto* press = dynamic_cast<rt::MouseEvent*>(&event)) wobbleLockedButton(root, *press);
  rt::DisplayObject* pressed = event.targetObject();
  for (int level = 1; level <= 4; ++level) {
    rt::Clip* button = root.clip(buttonName(level));
    if (!button || pressed != button || !button->buttonMode()) continue;
    root.sounds().clicksound();
    root.runtime().stage().removeEventListener(rt::MouseEvent::MOUSE_DOWN, "downfun10");
    root.gotoAndStop("level" + std::to_string(level));
    return;
  }
}

}  // namespace game::selectionpage
