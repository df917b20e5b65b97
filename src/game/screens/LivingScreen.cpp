/*
 * Drives idle motion with chains of steps: pulseOnce, breathe, hop and faceNext each make one move
 * and then schedule themselves again on the root. Clips are looked up by path at each turn, so a
 * missing one skips its move without breaking the chain. While the screen is covered the chains
 * keep ticking but start no new move.
 */
#include "game/screens/LivingScreen.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "game/GameRoot.h"
#include "game/Sound.h"
#include "runtime/Stage.h"
#include "runtime/anim/Tween.h"

namespace game::living {
namespace {

constexpr rt::Millis kPulseEvery{1600};
// Must stay longer than the 1.6 s breath: breathe() reads the current scale as rest, so an
// overlapping turn would take a half-swollen scale for it and the animal would drift.
constexpr rt::Millis kBreathEvery{2400};
constexpr rt::Millis kHopEvery{2700};
constexpr rt::Millis kBlinkTime{120};

// Turns the exception for a path that is not found into null, which callers test.
rt::DisplayObject* at(GameRoot& root, const std::string& path) {
  try {
    return &root.find(path);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Out and back: the tween lands on its target, so each end puts the clip back at rest.
double swell(double t) { return std::sin(t * std::numbers::pi); }
// Three full swings that fade out: with a `by` of 8 degrees the first peak, at t = 1/12, is 8 *
// 11/12, about 7.3 degrees.
double wiggle(double t) { return std::sin(t * 6 * std::numbers::pi) * (1 - t); }

// Tweens `prop` from `rest` by `by` and back along `curve`, then sets it exactly to `rest`.
void outAndBack(GameRoot& root, rt::DisplayObject& clip, rt::Prop prop, double rest, double by, rt::Seconds time,
                rt::Easing curve) {
  // The end callback holds the clip weakly, so a clip gone by then is simply left alone.
  rt::tween(root.runtime().juggler(), clip, prop, rest, rest + by, time, curve,
            [weak = clip.weak_from_this(), prop, rest] {
              if (auto c = weak.lock()) rt::setProperty(*c, prop, rest);
            });
}

void pulseOnce(GameRoot& root, std::string button) {
  if (auto* b = at(root, button); b && !screenCovered(root)) {
    outAndBack(root, *b, rt::Prop::ScaleX, 1, 0.06, rt::Seconds(0.8), swell);
    outAndBack(root, *b, rt::Prop::ScaleY, 1, 0.06, rt::Seconds(0.8), swell);
  }
  root.scheduleStep(kPulseEvery, "livingPulse", [&root, button] { pulseOnce(root, button); });
}

void breathe(GameRoot& root, std::vector<std::string> paths) {
  if (!screenCovered(root))
    for (const auto& p : paths)
      if (auto* a = at(root, p)) outAndBack(root, *a, rt::Prop::ScaleY, a->scaleY(), 0.03 * a->scaleY(), rt::Seconds(1.6), swell);
  root.scheduleStep(kBreathEvery, "livingBreath", [&root, paths] { breathe(root, paths); });
}

// `next` counts turns and wraps over the paths: with four animals, turn 5 lifts the second one. It
// advances even when covered, so that animal's turn is lost, not postponed.
void hop(GameRoot& root, std::vector<std::string> paths, double height, size_t next) {
  if (!paths.empty() && !screenCovered(root))
    if (auto* a = at(root, paths[next % paths.size()]))
      outAndBack(root, *a, rt::Prop::Y, a->y(), -height, rt::Seconds(0.45), swell);
  root.scheduleStep(kHopEvery, "livingHop", [&root, paths, height, next] { hop(root, paths, height, next + 1); });
}

// A small fixed generator per animal (the same numbers on every platform and run).
struct Rhythm {
  uint32_t state;
  explicit Rhythm(const std::string& path) : state(2166136261u) {
    for (unsigned char c : path) state = (state ^ c) * 16777619u;
  }
  uint32_t next(uint32_t below) {
    // Unsigned overflow wraps, as the generator needs. The low 8 bits are dropped because they
    // repeat after at most 256 draws. `below` must not be 0.
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  }
};

void look(GameRoot& root, const std::string& face, const char* how) {
  if (auto* f = dynamic_cast<rt::Clip*>(at(root, face))) f->gotoAndStop(how);
}

// Now and then a blink (sometimes two), or a glance aside or up that lasts a moment.
void faceNext(GameRoot& root, std::string face, Rhythm rhythm) {
  // Gives 1800 to 4399 ms. The shortest gap still exceeds the longest glance (1199 ms), so the
  // eyes are open again before the next look.
  const rt::Millis gap(1800 + rhythm.next(2600));
  root.scheduleStep(gap, "livingFace", [&root, face, rhythm]() mutable {
    if (!screenCovered(root)) {
      const uint32_t kind = rhythm.next(10);
      auto back = [&root, face] { look(root, face, "open"); };
      // Of the ten kinds, 0 to 6 blink and 7 to 9 glance. Kind 6 blinks twice: shut at 0, open at
      // 120, shut at 240 and open at 360 ms.
      if (kind < 7) {
        look(root, face, "blink");
        root.scheduleStep(kBlinkTime, "livingFace", back);
        if (kind == 6) {
          root.scheduleStep(kBlinkTime * 2, "livingFace", [&root, face] { look(root, face, "blink"); });
          root.scheduleStep(kBlinkTime * 3, "livingFace", back);
        }
      } else {
        look(root, face, kind == 7 ? "left" : kind == 8 ? "right" : "up");
        root.scheduleStep(rt::Millis(700 + rhythm.next(500)), "livingFace", back);
      }
    }
    faceNext(root, face, rhythm);
  });
}

void answerTaps(GameRoot& root, rt::DisplayObject& animal, std::string face) {
  // The listener belongs to the animal, so it captures it weakly; a shared pointer would let the
  // clip keep itself alive.
  animal.addEventListener(rt::MouseEvent::CLICK, "livingTap",
                          [&root, weak = animal.weak_from_this(), face](rt::Event&) {
                            auto clip = weak.lock();
                            if (!clip || clip->rotation() != 0) return;  // still wiggling from the last tap
                            root.sounds().tapGiggle();
                            outAndBack(root, *clip, rt::Prop::Rotation, 0, 8, rt::Seconds(0.5), wiggle);
                            // Eyes squeezed shut with the giggle.
                            look(root, face, "blink");
                            root.scheduleStep(rt::Millis(400), "livingFace", [&root, face] { look(root, face, "open"); });
                          });
}

}  // namespace

bool screenCovered(GameRoot& root) {
  // Waiting for an ad (the preloader is always marked so, and nothing covers it that way).
  if (root.preloaderActive && root.currentFrame() != 1) return true;
  const rt::Stage& stage = root.runtime().stage();
  const rt::Point centre{stage.stageWidth() / 2, stage.stageHeight() / 2};
  bool aboveRoot = false;
  // Children run from back to front, so only layers met after the root can cover it. Each is
  // probed at the stage's centre, and one that takes no pointer there does not count.
  for (const auto& layer : stage.children()) {
    if (layer.get() == &root) aboveRoot = true;
    else if (aboveRoot && layer->visible() && layer->pointerTarget(layer->globalToLocal(centre))) return true;
  }
  return false;
}

void pulse(GameRoot& root, const std::string& button) { pulseOnce(root, button); }

void animals(GameRoot& root, const std::vector<std::string>& paths, AnimalWays ways) {
  breathe(root, paths);
  root.scheduleStep(rt::Millis(1200), "livingHop", [&root, paths, height = ways.hop] { hop(root, paths, height, 0); });
  for (const auto& p : paths) {
    const std::string face = p + ".face";
    // Seeded from the animal's own path, so that the faces do not all blink in step.
    faceNext(root, face, Rhythm(p));
    // Taps are bound once, here: an animal missing at this moment gets no handler later, though
    // the chains would pick it up.
    if (auto* a = at(root, p); a && ways.taps) answerTaps(root, *a, face);
  }
}

}  // namespace game::living
