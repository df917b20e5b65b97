/*
 * Answers where a child stands on a given frame and which label applies there, by scanning keys
 * and labels in their stored order.
 */
#include "runtime/Timeline.h"

namespace rt {

Placement TimelineChild::placementAt(int frame) const {
  if (keys.empty()) return {};
  if (frame <= keys.front().frame) return keys.front().placement;
  for (size_t i = 1; i < keys.size(); ++i) {
    const auto& a = keys[i - 1];
    const auto& b = keys[i];
    if (frame <= b.frame) {
      // Reached only when `frame` is past a.frame, so the divisor is above zero. Keys at frames 1
      // and 11 with x 0 and 50 give t = 0.2 and x = 10 on frame 3.
      double t = static_cast<double>(frame - a.frame) / static_cast<double>(b.frame - a.frame);
      auto mix = [t](double p, double q) { return p + (q - p) * t; };
      const Placement& p = a.placement;
      const Placement& q = b.placement;
      return {mix(p.x, q.x), mix(p.y, q.y), mix(p.scaleX, q.scaleX), mix(p.scaleY, q.scaleY),
              mix(p.rotation, q.rotation), mix(p.alpha, q.alpha)};
    }
  }
  return keys.back().placement;
}

std::optional<int> Timeline::frameOfLabel(std::string_view label) const {
  for (const auto& [name, frame] : labels)
    if (name == label) return frame;
  return std::nullopt;
}

std::string Timeline::labelAt(int frame) const {
  std::string best;
  int bestFrame = 0;
  // On a shared frame the later label wins here, while exactLabel returns the first.
  for (const auto& [name, f] : labels)
    if (f <= frame && f >= bestFrame) {
      best = name;
      bestFrame = f;
    }
  return best;
}

std::string Timeline::exactLabel(int frame) const {
  for (const auto& [name, f] : labels)
    if (f == frame) return name;
  return {};
}

}  // namespace rt
