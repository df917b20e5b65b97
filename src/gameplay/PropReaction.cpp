#include "gameplay/PropReaction.h"

#include <cmath>
#include <numbers>

#include "runtime/Clip.h"

namespace gameplay {

PropReaction::PropReaction(std::vector<rt::DisplayObject*> parts, std::vector<std::string> sounds)
    : sounds_(std::move(sounds)) {
  for (rt::DisplayObject* p : parts)
    if (p) rest_.push_back({p});
}

std::string PropReaction::poke(rt::Micros now) {
  if (rest_.empty()) return {};
  if (active_ && untouched()) place(1, 1);
  // The rest is taken at each poke: the game may have moved the prop since the last.
  for (Rest& r : rest_) r = {r.object, r.object->x(), r.object->y(), r.object->scaleX(), r.object->scaleY()};
  // The pivot is taken at rest, so a poke during a reaction springs about the same point.
  rt::Rect bounds{};
  for (const Rest& r : rest_) bounds = bounds.united(r.object->getBounds());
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
    const rt::DisplayObject& o = *p.object;
    if (o.x() != p.x || o.y() != p.y || o.scaleX() != p.scaleX || o.scaleY() != p.scaleY) return false;
  }
  return true;
}

void PropReaction::place(double sx, double sy) {
  placed_.clear();
  for (const Rest& r : rest_) {
    if (sx == 1 && sy == 1) {
      r.object->setScaleX(r.scaleX);
      r.object->setScaleY(r.scaleY);
      r.object->setX(r.x);
      r.object->setY(r.y);
      placed_.push_back(r);
      continue;
    }
    rt::Point p = r.object->parent() ? r.object->parent()->globalToLocal(pivot_) : pivot_;
    r.object->setScaleX(r.scaleX * sx);
    r.object->setScaleY(r.scaleY * sy);
    r.object->setX(p.x - sx * (p.x - r.x));
    r.object->setY(p.y - sy * (p.y - r.y));
    placed_.push_back({r.object, r.object->x(), r.object->y(), r.object->scaleX(), r.object->scaleY()});
  }
}

bool PropReaction::covers(rt::Point stagePoint) const {
  for (const Rest& r : rest_) {
    if (!r.object->visibleOnScreen()) continue;
    if (r.object->getBounds().contains(stagePoint)) return true;
  }
  return false;
}

}  // namespace gameplay
