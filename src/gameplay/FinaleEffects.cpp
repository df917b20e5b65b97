/*
 * Computes each pose from a start time and a stored rest pose, so nothing drifts however unevenly
 * the frames come. rain, dance and pulse record what is to move; advance then places it for the
 * time it is given, and clear restores the rest poses and empties the layer. The times passed to
 * these calls must come from one clock, since advance subtracts the recorded starts from its own
 * now.
 */
#include "gameplay/FinaleEffects.h"

#include <cmath>
#include <numbers>

namespace gameplay {
namespace {

double seconds(rt::Micros d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

FinaleEffects::FinaleEffects(Factory make) : make_(std::move(make)), layer_(std::make_shared<rt::Clip>()) {
  layer_->setName("finaleLayer");
  layer_->setMouseEnabled(false);
  layer_->setMouseChildren(false);
}

// A linear congruential step on a 32-bit seed that wraps around. Dropping the low 8 bits and
// dividing by 2^24 gives a value from 0 up to, but not including, 1.
double FinaleEffects::random() {
  seed_ = seed_ * 1664525u + 1013904223u;
  return double(seed_ >> 8) / double(1u << 24);
}

void FinaleEffects::rain(double width, rt::Micros now) {
  rainStart_ = now;
  for (int i = 0; i < kConfetti; ++i) {
    rt::ClipPtr c = make_("FxConfetti");
    // A factory that has no such clip ends the rain quietly.
    if (!c) return;
    c->setName("confetti");
    c->setMouseEnabled(false);
    c->gotoAndStop(1 + i % 5);
    const double x = width * random();
    const double y = -40 - 500 * random();  // some start high, so they keep coming
    c->setX(x);
    c->setY(y);
    layer_->addChild(c);
    confetti_.push_back({c, x, y, 260 + 160 * random(), 20 + 30 * random(), 6.28 * random(), 360 * (random() - 0.5)});
  }
}

FinaleEffects::Group FinaleEffects::groupOf(const std::vector<rt::DisplayObject*>& parts, bool feet, rt::Micros now) {
  Group g;
  rt::Rect bounds{};
  for (rt::DisplayObject* o : parts) {
    if (!o) continue;
    // The pose is taken as it stands now, so the objects must be at rest when this runs.
    g.parts.push_back({o->weak_from_this(), o->x(), o->y(), o->scaleX(), o->scaleY(), o->rotation()});
    bounds = bounds.united(o->parent() ? o->getBounds(o->parent()) : o->getBounds());
  }
  g.pivot = {bounds.x + bounds.width / 2, feet ? bounds.y + bounds.height : bounds.y + bounds.height / 2};
  g.start = now;
  return g;
}

void FinaleEffects::dance(const std::vector<rt::DisplayObject*>& animal, rt::Micros now) {
  // An earlier group goes back to rest first; a dance restarted in mid-hop would otherwise record
  // the hop as its rest pose.
  place(dancer_, 1, 1, 0, 0);
  dancer_ = groupOf(animal, true, now);
}

void FinaleEffects::pulse(const std::vector<rt::DisplayObject*>& button, rt::Micros now) {
  place(button_, 1, 1, 0, 0);
  button_ = groupOf(button, false, now);
}

void FinaleEffects::place(const Group& g, double sx, double sy, double rotation, double dy) {
  const bool rest = sx == 1 && sy == 1 && rotation == 0 && dy == 0;
  const double a = rotation * std::numbers::pi / 180;
  for (const Rest& r : g.parts) {
    auto o = r.object.lock();
    if (!o) continue;
    o->setScaleX(r.scaleX * sx);
    o->setScaleY(r.scaleY * sy);
    o->setRotation(r.rotation + rotation);
    // The stored position is written back as it was, so no rounding error remains after the
    // movement.
    if (rest) {
      o->setX(r.x);
      o->setY(r.y);
      continue;
    }
    // About the pivot: the pivot's point of the drawing stays put (then lifts by dy).
    const double vx = (r.x - g.pivot.x) * sx, vy = (r.y - g.pivot.y) * sy;
    o->setX(g.pivot.x + vx * std::cos(a) - vy * std::sin(a));
    o->setY(g.pivot.y + vx * std::sin(a) + vy * std::cos(a) + dy);
  }
}

void FinaleEffects::advance(rt::Micros now) {
  const double since = seconds(now - rainStart_);
  for (auto it = confetti_.begin(); it != confetti_.end();) {
    Piece& p = *it;
    const double y = p.y + p.fall * since;
    // The slowest piece from the highest start, 260 a second from -540, passes 800 after about
    // 5.15 s, just inside the time limit of 5.2 s.
    if (y > 800 || since > seconds(kRain) * 2) {
      layer_->removeChild(*p.clip);
      it = confetti_.erase(it);
      continue;
    }
    p.clip->setX(p.x + p.sway * std::sin(p.phase + 3 * since));
    p.clip->setY(y);
    p.clip->setRotation(p.spin * since);
    ++it;
  }
  if (dancer_.active()) {
    const double t = seconds(now - dancer_.start);
    if (t >= seconds(kDance)) {
      place(dancer_, 1, 1, 0, 0);
      dancer_ = {};
    } else {
      // Three hops a second and a half, swaying side to side, squashing as it lands.
      const double beat = std::sin(2 * std::numbers::pi * 1.25 * t);
      // The absolute sine peaks twice per sway: 2.5 hops a second, six in the 2.4 s of the dance.
      const double hop = std::abs(std::sin(2 * std::numbers::pi * 1.25 * t));
      // Full strength until the last 0.4 s, then down to zero: at t = 2.2 it is (2.4 - 2.2) / 0.4
      // = 0.5.
      const double fade = t > seconds(kDance) - 0.4 ? (seconds(kDance) - t) / 0.4 : 1;
      place(dancer_, 1 + 0.04 * (1 - hop) * fade, 1 - 0.05 * (1 - hop) * fade + 0.03 * hop * fade, 6 * beat * fade,
            -18 * hop * fade);
    }
  }
  if (button_.active()) {
    const double t = seconds(now - button_.start);
    const double s = 1 + kPulse * std::sin(2 * std::numbers::pi * kPulseHz * t);
    place(button_, s, s, 0, 0);
  }
}

void FinaleEffects::clear() {
  // The groups hold the drawn poses, so they are placed before they are dropped.
  place(dancer_, 1, 1, 0, 0);
  place(button_, 1, 1, 0, 0);
  dancer_ = button_ = {};
  layer_->removeChildren();
  confetti_.clear();
}

}  // namespace gameplay
