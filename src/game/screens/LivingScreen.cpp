#include "game/screens/LivingScreen.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "game/GameRoot.h"
#include "game/Sound.h"
#include "runtime/anim/Tween.h"

namespace game::living {
namespace {

constexpr rt::Millis kPulseEvery{1600};
constexpr rt::Millis kBreathEvery{2400};
constexpr rt::Millis kHopEvery{2700};

rt::DisplayObject* at(GameRoot& root, const std::string& path) {
  try {
    return &root.find(path);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Out and back: the tween lands on its target, so each end puts the clip back at rest.
double swell(double t) { return std::sin(t * std::numbers::pi); }
double wiggle(double t) { return std::sin(t * 6 * std::numbers::pi) * (1 - t); }

// Tweens `prop` from `rest` by `by` and back along `curve`, then sets it exactly to `rest`.
void outAndBack(GameRoot& root, rt::DisplayObject& clip, rt::Prop prop, double rest, double by, rt::Seconds time,
                rt::Easing curve) {
  rt::tween(root.runtime().juggler(), clip, prop, rest, rest + by, time, curve,
            [weak = clip.weak_from_this(), prop, rest] {
              auto c = weak.lock();
              if (!c) return;
              if (prop == rt::Prop::ScaleX) c->setScaleX(rest);
              else if (prop == rt::Prop::ScaleY) c->setScaleY(rest);
              else if (prop == rt::Prop::Y) c->setY(rest);
              else if (prop == rt::Prop::Rotation) c->setRotation(rest);
            });
}

void pulseOnce(GameRoot& root, std::string button) {
  if (auto* b = at(root, button)) {
    outAndBack(root, *b, rt::Prop::ScaleX, 1, 0.06, rt::Seconds(0.8), swell);
    outAndBack(root, *b, rt::Prop::ScaleY, 1, 0.06, rt::Seconds(0.8), swell);
  }
  root.scheduleStep(kPulseEvery, "livingPulse", [&root, button] { pulseOnce(root, button); });
}

void breathe(GameRoot& root, std::vector<std::string> paths) {
  for (const auto& p : paths)
    if (auto* a = at(root, p)) outAndBack(root, *a, rt::Prop::ScaleY, 1, 0.03, rt::Seconds(1.6), swell);
  root.scheduleStep(kBreathEvery, "livingBreath", [&root, paths] { breathe(root, paths); });
}

void hop(GameRoot& root, std::vector<std::string> paths, size_t next) {
  if (!paths.empty())
    if (auto* a = at(root, paths[next % paths.size()]))
      outAndBack(root, *a, rt::Prop::Y, a->y(), -22, rt::Seconds(0.45), swell);
  root.scheduleStep(kHopEvery, "livingHop", [&root, paths, next] { hop(root, paths, next + 1); });
}

}  // namespace

void pulse(GameRoot& root, const std::string& button) { pulseOnce(root, button); }

void animals(GameRoot& root, const std::vector<std::string>& paths) {
  breathe(root, paths);
  root.scheduleStep(rt::Millis(1200), "livingHop", [&root, paths] { hop(root, paths, 0); });
  for (const auto& p : paths) {
    auto* a = at(root, p);
    if (!a) continue;
    a->addEventListener(rt::MouseEvent::CLICK, "livingTap", [&root, weak = a->weak_from_this()](rt::Event&) {
      auto clip = weak.lock();
      if (!clip || clip->rotation() != 0) return;  // still wiggling from the last tap
      root.sounds().gigglesound();
      outAndBack(root, *clip, rt::Prop::Rotation, 0, 8, rt::Seconds(0.5), wiggle);
    });
  }
}

}  // namespace game::living
