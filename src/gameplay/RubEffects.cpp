/*
 * Draws the short-lived effects of rubbing: a pointer trail, lather, water drops and stars, all
 * children of one layer. moved, rubbed, cleaned and twinkle add or mark effects with a start time,
 * and advance works out each one's look from its age and removes the finished lather, drops and
 * stars. The caller's times must therefore come from one clock. clear empties the layer and the
 * lists together.
 */
#include "gameplay/RubEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gameplay {
namespace {

double seconds(rt::Micros d) { return std::chrono::duration<double>(d).count(); }
// Not clamped: the result passes 1 once the life is over, which callers use as the end test. An
// age of 100 ms in a life of 400 ms gives 0.25.
double fraction(rt::Micros age, rt::Millis life) { return seconds(age) / seconds(life); }

}  // namespace

RubEffects::RubEffects(Factory make) : make_(std::move(make)), layer_(std::make_shared<rt::Clip>()) {
  // The layer and its children ignore the mouse, so effects drawn over the art do not take its
  // presses.
  layer_->setName("rubLayer");
  layer_->setMouseEnabled(false);
  layer_->setMouseChildren(false);
}

// Each call moves the seed on, so the order of calls decides the picture. With a 32-bit seed the
// result runs from 0 up to, but not including, 1.
double RubEffects::random() {
  seed_ = seed_ * 1664525u + 1013904223u;
  return double(seed_ >> 8) / double(1u << 24);
}

rt::Point RubEffects::local(rt::Point p) const { return layer_->parent() ? layer_->globalToLocal(p) : p; }

// Returns null when the factory has no clip for the class; callers must check before storing it.
rt::ClipPtr RubEffects::place(const std::string& cls, rt::Point stagePoint) {
  rt::ClipPtr c = make_(cls);
  if (!c) return nullptr;
  // Named by what they are, so a script can look for them.
  static const std::pair<const char*, const char*> kNames[] = {
      {"FxLather", "lather"}, {"FxTrail", "trail"}, {"FxDrop", "splash"}, {"FxStar", "sparkle"}};
  for (const auto& [klass, name] : kNames)
    if (cls == klass) c->setName(name);
  c->setMouseEnabled(false);
  const rt::Point p = local(stagePoint);
  c->setX(p.x);
  c->setY(p.y);
  layer_->addChild(c);
  return c;
}

void RubEffects::moved(rt::Point at, rt::Micros now) {
  if (trail_.size() < kTrailLength) {
    if (rt::ClipPtr c = place("FxTrail", at)) trail_.push_back({c, now});
    return;
  }
  // With the trail full, the oldest dot is moved instead of making a new one. Alpha and scale are
  // put back because advance has faded and shrunk it.
  TrailDot& dot = trail_[nextTrail_];
  nextTrail_ = (nextTrail_ + 1) % trail_.size();
  const rt::Point p = local(at);
  dot.clip->setX(p.x);
  dot.clip->setY(p.y);
  dot.clip->setAlpha(1);
  dot.clip->setScaleX(1);
  dot.clip->setScaleY(1);
  dot.born = now;
}

void RubEffects::rubbed(const std::string& area, rt::Point at, Feel feel, rt::Micros now) {
  if (feel == Feel::Water) {
    // Water rinses lather of any area within reach, not just the area being rubbed. A popped time
    // below zero marks a bubble still standing.
    for (Bubble& b : lather_) {
      if (b.popped.count() >= 0) continue;
      const rt::Point p = b.clip->localToGlobal({0, 0});
      if (std::hypot(p.x - at.x, p.y - at.y) < kRinseRadius) pop(b, now);
    }
    size_t alive = 0;
    // Drops and stars share flying_, so only the falling ones count towards kMaxDrops.
    for (const Flying& f : flying_) alive += f.falls ? 1 : 0;
    for (int i = 0; i < 2 && alive < kMaxDrops; ++i, ++alive) {
      rt::ClipPtr c = place("FxDrop", at);
      if (!c) break;
      // y grows downwards, so angles from 1.1 to 1.9 pi point up; a random value of 0.5 gives 1.5
      // pi, straight up.
      const double angle = std::numbers::pi * (1.1 + 0.8 * random());  // up and to either side
      const double speed = 180 + 160 * random();
      flying_.push_back({c, local(at), {speed * std::cos(angle), speed * std::sin(angle)}, now, kDropLife, 0, true});
    }
    return;
  }
  if (feel != Feel::Lather) return;
  // Measured from the last accepted rub point, before jitter, so a pointer held still does not
  // pile up lather.
  if (std::hypot(at.x - lastLather_.x, at.y - lastLather_.y) < kLatherSpacing) return;
  const size_t here = std::count_if(lather_.begin(), lather_.end(), [&](const Bubble& b) {
    return b.area == area && b.popped.count() < 0;
  });
  if (here >= kMaxLatherPerArea) return;
  lastLather_ = at;
  const rt::Point jitter{at.x + (random() - 0.5) * 22, at.y + (random() - 0.5) * 22};
  rt::ClipPtr c = place("FxLather", jitter);
  if (!c) return;
  // Picks frame 1, 2 or 3: a random value of 0.7 gives 2.1, cut to 2, so frame 3.
  c->gotoAndStop(1 + int(random() * 3) % 3);
  c->setRotation(random() * 360);
  c->setScaleX(0.3);
  c->setScaleY(0.3);
  lather_.push_back({c, area, now});
}

// Only stamps the time; advance plays the pop and then removes the clip.
void RubEffects::pop(Bubble& b, rt::Micros now) { b.popped = now; }

void RubEffects::cleaned(const std::string& area, rt::Point centre, rt::Micros now) {
  for (Bubble& b : lather_)
    if (b.area == area && b.popped.count() < 0) pop(b, now);
  twinkle(centre, kSparkles, now);
}

void RubEffects::twinkle(rt::Point centre, int count, rt::Micros now) {
  for (int i = 0; i < count; ++i) {
    rt::ClipPtr c = place("FxStar", centre);
    if (!c) break;
    // Stars are spread evenly, each shifted by at most 0.3 of a step. With a count of 8 the step
    // is 45 degrees and the shift stays under 13.5. A count of 0 never reaches the division.
    const double angle = 2 * std::numbers::pi * (i + 0.3 * random()) / count;
    const double speed = 140 + 60 * random();
    flying_.push_back({c, local(centre), {speed * std::cos(angle), speed * std::sin(angle)}, now, kSparkleLife,
                       180 * (random() - 0.5), false});
  }
}

void RubEffects::advance(rt::Micros now) {
  for (TrailDot& dot : trail_) {
    const double t = fraction(now - dot.born, kTrailLife);
    // Spent dots stay in the list at alpha 0, ready for moved to reuse.
    const double alpha = t >= 1 ? 0 : 0.7 * (1 - t);
    dot.clip->setAlpha(alpha);
    if (alpha > 0) {
      dot.clip->setScaleX(1 - 0.5 * t);
      dot.clip->setScaleY(1 - 0.5 * t);
    }
  }
  for (auto it = lather_.begin(); it != lather_.end();) {
    Bubble& b = *it;
    if (b.popped.count() >= 0) {
      const double t = fraction(now - b.popped, kPop);
      if (t >= 1) {
        layer_->removeChild(*b.clip);
        it = lather_.erase(it);
        continue;
      }
      b.clip->setScaleX(1 + 0.4 * t);
      b.clip->setScaleY(1 + 0.4 * t);
      b.clip->setAlpha(1 - t);
    } else if (b.clip->scaleX() < 1) {
      const double t = std::min(1.0, fraction(now - b.born, kGrow));
      // Grows fast, then slows: 0.3 at the start, 0.825 halfway, 1 at the end, after which the
      // scale test above skips the bubble.
      const double s = 0.3 + 0.7 * t * (2 - t);
      b.clip->setScaleX(s);
      b.clip->setScaleY(s);
    }
    ++it;
  }
  for (auto it = flying_.begin(); it != flying_.end();) {
    Flying& f = *it;
    const double age = seconds(now - f.born);
    const double t = age / seconds(f.life);
    if (t >= 1) {
      layer_->removeChild(*f.clip);
      it = flying_.erase(it);
      continue;
    }
    const double gravity = f.falls ? 900 : 0;
    // Places are computed from the start point, so frame rate does not alter the path. For stars
    // the factor brings the speed down to zero just as life ends.
    const double drag = f.falls ? 1 : (1 - 0.5 * t);
    f.clip->setX(f.at.x + f.velocity.x * age * drag);
    f.clip->setY(f.at.y + f.velocity.y * age * drag + 0.5 * gravity * age * age);
    f.clip->setRotation(f.spin * age);
    // Full until 60% of life, then fading without a jump: 0.5 at 80%.
    f.clip->setAlpha(t < 0.6 ? 1 : (1 - t) / 0.4);
    if (!f.falls) {
      // Swells from 0.6 to 1.2 at about 42% of life, is back at 0.6 by 83% and stays there.
      const double s = 0.6 + 0.6 * std::sin(std::numbers::pi * std::min(1.0, t * 1.2));
      f.clip->setScaleX(s);
      f.clip->setScaleY(s);
    }
    ++it;
  }
}

void RubEffects::clear() {
  layer_->removeChildren();
  trail_.clear();
  // Must go back to 0 with the list, so that the refilled trail reuses its oldest dot first.
  nextTrail_ = 0;
  lather_.clear();
  flying_.clear();
  // Far from any real point, so the next lather rub passes the spacing test.
  lastLather_ = {-1e9, -1e9};
}

size_t RubEffects::latherCount() const {
  return std::count_if(lather_.begin(), lather_.end(), [](const Bubble& b) { return b.popped.count() < 0; });
}

}  // namespace gameplay
