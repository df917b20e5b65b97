/*
 * Checks the easing curves, functions that turn a progress from 0 to 1 into a share of the total
 * change. Fixed points and the two ends are tested directly. All but the linear curve are also
 * compared with four-argument reference equations written out here, and the bounce is probed on
 * both sides of its joins.
 */
#include "runtime/anim/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rt {
namespace {

struct KnownPoint {
  const char* curve;
  Easing fn;
  double t;
  double expected;
};

// Exact values of the published curves (fractions worked out by hand), including the bounce's
// touch-downs at 1/2.75, 2/2.75 and 2.5/2.75 and the tops of its three bounces.
TEST(Easing, KnownPoints) {
  // For example, strongOut at 0.1 is 1 - 0.9^5 = 0.40951. For bounceOut at 0.5 the second arc
  // applies: 0.5 - 1.5/2.75 is about -0.04545, its square times 7.5625 is 0.015625, and adding
  // 0.75 gives 0.765625.
  const KnownPoint cases[] = {
      {"linear", ease::linear, 0.3, 0.3},
      {"strongOut", ease::strongOut, 0.1, 0.40951},
      {"strongOut", ease::strongOut, 0.25, 0.7626953125},
      {"strongOut", ease::strongOut, 0.5, 0.96875},
      {"strongIn", ease::strongIn, 0.5, 0.03125},
      {"strongIn", ease::strongIn, 0.75, 0.2373046875},
      {"regularOut", ease::regularOut, 0.25, 0.4375},
      {"regularOut", ease::regularOut, 0.5, 0.75},
      {"bounceOut", ease::bounceOut, 0.25, 0.47265625},
      {"bounceOut", ease::bounceOut, 1 / 2.75, 1},
      {"bounceOut", ease::bounceOut, 0.5, 0.765625},
      {"bounceOut", ease::bounceOut, 1.5 / 2.75, 0.75},
      {"bounceOut", ease::bounceOut, 2 / 2.75, 1},
      {"bounceOut", ease::bounceOut, 2.25 / 2.75, 0.9375},
      {"bounceOut", ease::bounceOut, 2.5 / 2.75, 1},
      {"bounceOut", ease::bounceOut, 2.625 / 2.75, 0.984375},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.fn(c.t), c.expected, 1e-12) << c.curve << " at " << c.t;
}

TEST(Easing, EveryCurveRunsFromZeroToOne) {
  const std::pair<const char*, Easing> curves[] = {{"linear", ease::linear},         {"strongOut", ease::strongOut},
                                                   {"strongIn", ease::strongIn},     {"regularOut", ease::regularOut},
                                                   {"bounceOut", ease::bounceOut}};
  for (auto [name, fn] : curves) {
    EXPECT_NEAR(fn(0), 0, 1e-12) << name;
    EXPECT_NEAR(fn(1), 1, 1e-12) << name;
  }
}

// The equations as usually published: time t of duration d, from b by a change of c.
double publishedQuintOut(double t, double b, double c, double d) {
  // Shifting t to -1..0 keeps the fifth power negative, so the sum in brackets climbs from 0 to 1.
  t = t / d - 1;
  return c * (t * t * t * t * t + 1) + b;
}
double publishedQuintIn(double t, double b, double c, double d) {
  t /= d;
  return c * t * t * t * t * t + b;
}
double publishedQuadOut(double t, double b, double c, double d) {
  t /= d;
  return -c * t * (t - 2) + b;
}
double publishedBounceOut(double t, double b, double c, double d) {
  // The condition also divides t by d, and the later branches rely on that. Since 7.5625 is 2.75
  // squared, this arc reaches exactly b + c at 1/2.75.
  if ((t /= d) < (1 / 2.75)) return c * (7.5625 * t * t) + b;
  if (t < (2 / 2.75)) {
    t -= 1.5 / 2.75;
    return c * (7.5625 * t * t + .75) + b;
  }
  if (t < (2.5 / 2.75)) {
    // Centres the arc on its lowest point. At either edge t is 0.25/2.75 away, which adds 0.0625
    // to 0.9375 and so meets the neighbouring arcs at 1.
    t -= 2.25 / 2.75;
    return c * (7.5625 * t * t + .9375) + b;
  }
  t -= 2.625 / 2.75;
  return c * (7.5625 * t * t + .984375) + b;
}

TEST(Easing, MatchesThePublishedEquationsAcrossTheRange) {
  // A tween of 2 s from 10 down to 6, sampled every 0.01 s.
  const double b = 10, c = -4, d = 2;
  const struct {
    const char* curve;
    Easing fn;
    double (*published)(double, double, double, double);
  } curves[] = {{"strongOut", ease::strongOut, publishedQuintOut},
                {"strongIn", ease::strongIn, publishedQuintIn},
                {"regularOut", ease::regularOut, publishedQuadOut},
                {"bounceOut", ease::bounceOut, publishedBounceOut}};
  for (const auto& curve : curves)
    for (int i = 0; i <= 200; ++i) {
      double time = i * 0.01;
      // The runtime curves know nothing of b, c and d, so they are scaled here. At 1 s,
      // strongOut(0.5) = 0.96875 gives 10 - 4 * 0.96875 = 6.125, the same as the reference.
      EXPECT_NEAR(b + c * curve.fn(time / d), curve.published(time, b, c, d), 1e-9)
          << curve.curve << " at " << time << " s";
    }
}

TEST(Easing, BounceIsContinuousAtItsTouchDowns) {
  for (double edge : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
    // The curve is steepest at the first touch-down, with a slope of about 5.5, so a step of 1e-9
    // stays far inside the 1e-6 tolerance while a gap between two arcs would not.
    EXPECT_NEAR(ease::bounceOut(edge - 1e-9), 1, 1e-6) << edge;
    EXPECT_NEAR(ease::bounceOut(edge + 1e-9), 1, 1e-6) << edge;
  }
}

}  // namespace
}  // namespace rt
