/*
 * Stateless progress curves, computed directly from t.
 */
#include "runtime/anim/Easing.h"

namespace rt::ease {

double linear(double t) { return t; }

double strongOut(double t) {
  double u = 1 - t;
  return 1 - u * u * u * u * u;
}

double strongIn(double t) { return t * t * t * t * t; }

double regularOut(double t) { return t * (2 - t); }

double bounceOut(double t) {
  constexpr double k = 7.5625, d = 2.75;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    // Centres the parabola on this bounce's lowest point, 0.75; since k equals d squared, it meets
    // 1 at both ends.
    t -= 1.5 / d;
    return k * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return k * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return k * t * t + 0.984375;
}

}  // namespace rt::ease
