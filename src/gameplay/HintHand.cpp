#include "gameplay/HintHand.h"

#include <cmath>
#include <numbers>

namespace gameplay {

HintHand::HintHand(rt::ClipPtr hand, rt::ClipPtr glow) : hand_(std::move(hand)), glow_(std::move(glow)) {
  for (rt::Clip* c : {hand_.get(), glow_.get()}) {
    if (!c) continue;
    c->setMouseEnabled(false);
    c->setMouseChildren(false);
  }
  hand_->setName("hintHand");
  if (glow_) glow_->setName("hintGlow");
}

void HintHand::show(rt::Clip& layer, const Gesture& g, rt::Micros idle) {
  if (idle < kFirst) {
    hide();
    return;
  }
  bool handOnTop = hand_->parent() == &layer;
  if (glow_ && g.glow) {
    if (glow_->parent() != &layer) {
      layer.addChild(glow_);
      handOnTop = false;
    }
    glow_->setX(g.to.x);
    glow_->setY(g.to.y);
  } else if (glow_ && glow_->parent()) {
    glow_->parent()->removeChild(*glow_);
  }
  // The hand above the glow, on top of the level.
  if (!handOnTop) {
    if (hand_->parent()) hand_->parent()->removeChild(*hand_);
    layer.addChild(hand_);
  }
  const double scale = idle >= kAgain ? kBigger : 1.0;
  hand_->setScaleX(scale);
  hand_->setScaleY(scale);
  const double swing = double(rt::Micros(kSwing).count());
  const double phase = std::fmod(double((idle - kFirst).count()), swing) / swing;
  if (g.kind == Gesture::Kind::Tap) {
    // Two taps a swing: lifted, down onto the place, lifted again.
    const double lift = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * 2 * phase);
    hand_->setX(g.to.x);
    hand_->setY(g.to.y - kTapLift * scale * lift);
    return;
  }
  // There in the first half of the swing, back in the second, easing in and out.
  const double along = phase < 0.5 ? phase * 2 : 2 - phase * 2;
  const double eased = along * along * (3 - 2 * along);
  hand_->setX(g.from.x + (g.to.x - g.from.x) * eased);
  hand_->setY(g.from.y + (g.to.y - g.from.y) * eased);
}

void HintHand::hide() {
  for (rt::Clip* c : {hand_.get(), glow_.get()})
    if (c && c->parent()) c->parent()->removeChild(*c);
}

bool HintHand::cue(rt::Micros idle) {
  if (idle < kAgain || cued_) return false;
  cued_ = true;
  return true;
}

}  // namespace gameplay
