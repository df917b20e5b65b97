#pragma once

namespace rt {

// Maps elapsed time t in [0, 1] to progress; every curve gives 0 at 0 and 1 at 1.
using Easing = double (*)(double);

namespace ease {

double linear(double t);
// Fifth-power curves.
double strongOut(double t);
double strongIn(double t);
// Quadratic ease-out.
double regularOut(double t);
// Three shrinking bounces before settling, the last one ending at 1.
double bounceOut(double t);

}  // namespace ease
}  // namespace rt
