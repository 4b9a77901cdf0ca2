#include "analysis/f_quantile.h"

#include <cmath>
#include <limits>

namespace kelvaris {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The continued fraction of I_x(a, b) (modified Lentz); it converges fast
// for x < (a + 1)/(a + b + 2), and the caller uses the symmetry otherwise.
double BetaFraction(double a, double b, double x) {
  constexpr double kTiny = 1e-300;
  constexpr double kEpsilon = 1e-16;
  auto guard = [](double v) { return std::fabs(v) < kTiny ? kTiny : v; };
  double c = 1;
  double d = 1 / guard(1 - (a + b) * x / (a + 1));
  double h = d;
  for (int m = 1; m <= 10000; ++m) {
    const double m2 = 2.0 * m;
    // The even step, then the odd one.
    double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
    d = 1 / guard(1 + aa * d);
    c = guard(1 + aa / c);
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
    d = 1 / guard(1 + aa * d);
    c = guard(1 + aa / c);
    const double change = d * c;
    h *= change;
    if (std::fabs(change - 1) < kEpsilon) break;
  }
  return h;
}

}  // namespace

double RegularizedIncompleteBeta(double a, double b, double x) {
  if (!(a > 0) || !(b > 0) || !(x >= 0) || !(x <= 1)) return kNaN;
  if (x == 0 || x == 1) return x;
  const double logFront =
      std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x);
  const double front = std::exp(logFront);
  if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
  return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

// With T a Student variable of m degrees of freedom, P(T² > F) equals
// I_{m/(m+F)}(m/2, 1/2) = 1 - I_z(1/2, m/2) with z = F/(m + F). Solving for
// z rather than m/(m + F) keeps the digits when m is large and z small.
// I_z(1/2, m/2) rises with z, so bisection on z always finds it.
double FQuantileOneNumerator(double p, double m) {
  if (!(p > 0) || !(p < 1) || !(m > 0)) return kNaN;
  double low = 0, high = 1;
  for (int i = 0; i < 200 && high - low > 0; ++i) {
    const double z = 0.5 * (low + high);
    if (z == low || z == high) break;
    if (RegularizedIncompleteBeta(0.5, 0.5 * m, z) < p)
      low = z;
    else
      high = z;
  }
  const double z = 0.5 * (low + high);
  return m * z / (1 - z);
}

}  // namespace kelvaris
