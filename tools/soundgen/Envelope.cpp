/*
 * Turns breakpoints into a gain curve and multiplies signals by it in place, with the constructor
 * refusing an empty list or times that go back because the lookup relies on both.
 */
#include "soundgen/Envelope.h"

#include <cmath>
#include <stdexcept>

namespace soundgen {

Envelope::Envelope(std::initializer_list<Point> points) : points_(points) {
  if (points_.empty()) throw std::invalid_argument("envelope needs at least one point");
  for (std::size_t i = 1; i < points_.size(); ++i) {
    if (points_[i].time < points_[i - 1].time) throw std::invalid_argument("envelope times must not go back");
  }
}

double Envelope::at(double t) const {
  if (t <= points_.front().time) return points_.front().level;
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const Point& a = points_[i - 1];
    const Point& b = points_[i];
    if (t <= b.time) {
      double span = b.time - a.time;
      // Between {0.08, 0.6} and {0.3, 0.4}, t = 0.19 is halfway and gives 0.5. Where two points
      // share a time, the earlier one's level is returned at that time.
      return span > 0.0 ? a.level + (b.level - a.level) * (t - a.time) / span : b.level;
    }
  }
  return points_.back().level;
}

void applyEnvelope(Signal& s, const Envelope& env) {
  for (std::size_t i = 0; i < s.size(); ++i) s[i] *= env.at(timeOf(i));
}

void applyStrike(Signal& s, double attack, double tau) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = timeOf(i);
    double rise = attack > 0.0 && t < attack ? t / attack : 1.0;
    s[i] *= rise * std::exp(-t / tau);
  }
}

}  // namespace soundgen
