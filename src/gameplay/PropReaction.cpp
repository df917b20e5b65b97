#include "gameplay/PropReaction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/Clip.h"

namespace gameplay {

PropReaction::PropReaction(std::vector<rt::DisplayObject*> parts, std::vector<std::string> sounds)
    : sounds_(std::move(sounds)) {
  for (rt::DisplayObject* p : parts)
    if (p) rest_.push_back({p->weak_from_this()});
}

std::vector<std::shared_ptr<rt::DisplayObject>> PropReaction::parts() const {
  std::vector<std::shared_ptr<rt::DisplayObject>> out;
  for (const Rest& r : rest_) {
    auto part = r.object.lock();
    if (!part) return {};
    out.push_back(std::move(part));
  }
  return out;
}

bool PropReaction::partGone() const {
  return std::ranges::any_of(rest_, [](const Rest& r) { return r.object.expired(); });
}

std::string PropReaction::poke(rt::Micros now) {
  if (active_ && untouched()) place(1, 1);
  const auto held = parts();
  if (held.empty()) {
    active_ = false;
    return {};
  }
  // The rest is taken at each poke: the game may have moved the prop since the last.
  for (size_t i = 0; i < rest_.size(); ++i) {
    const rt::DisplayObject& o = *held[i];
    rest_[i] = {rest_[i].object, o.x(), o.y(), o.scaleX(), o.scaleY()};
  }
  // The pivot is taken at rest, so a poke during a reaction springs about the same point.
  rt::Rect bounds{};
  for (const auto& part : held) bounds = bounds.united(part->getBounds());
  pivot_ = {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
  start_ = now;
  active_ = true;
  placed_.clear();
  if (sounds_.empty()) return {};
  std::string sound = sounds_[nextSound_];
  nextSound_ = (nextSound_ + 1) % sounds_.size();
  return sound;
}

void PropReaction::advance(rt::Micros now) {
  if (!active_) return;
  if (!untouched()) {
    active_ = false;
    return;
  }
  // A part gone with its frame: what is left stands at rest again.
  if (partGone()) {
    place(1, 1);
    active_ = false;
    return;
  }
  const double t = std::chrono::duration<double>(now - start_) / std::chrono::duration<double>(kLength);
  if (t >= 1) {
    place(1, 1);
    active_ = false;
    return;
  }
  // Squashed first, then stretched, each swing smaller: a rubber toy pressed and let go.
  const double swing = std::sin(std::numbers::pi * 3 * t) * (1 - t);
  place(1 + 0.12 * swing, 1 - 0.14 * swing);
}

bool PropReaction::untouched() const {
  for (const Rest& p : placed_) {
    const auto o = p.object.lock();
    if (o && (o->x() != p.x || o->y() != p.y || o->scaleX() != p.scaleX || o->scaleY() != p.scaleY)) return false;
  }
  return true;
}

void PropReaction::place(double sx, double sy) {
  placed_.clear();
  for (const Rest& r : rest_) {
    const auto o = r.object.lock();
    if (!o) continue;
    if (sx == 1 && sy == 1) {
      o->setScaleX(r.scaleX);
      o->setScaleY(r.scaleY);
      o->setX(r.x);
      o->setY(r.y);
      placed_.push_back(r);
      continue;
    }
    rt::Point p = o->parent() ? o->parent()->globalToLocal(pivot_) : pivot_;
    o->setScaleX(r.scaleX * sx);
    o->setScaleY(r.scaleY * sy);
    o->setX(p.x - sx * (p.x - r.x));
    o->setY(p.y - sy * (p.y - r.y));
    placed_.push_back({r.object, o->x(), o->y(), o->scaleX(), o->scaleY()});
  }
}

bool PropReaction::covers(rt::Point stagePoint) const {
  const auto held = parts();
  for (const auto& part : held) {
    if (!part->visibleOnScreen()) continue;
    if (part->getBounds().contains(stagePoint)) return true;
  }
  return false;
}

}  // namespace gameplay
