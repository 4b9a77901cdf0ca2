#include <algorithm>
#include <cmath>
#include <utility>

#include "model/binding_segments.h"

namespace kelvaris::binding {

double ExpDividedDifference(double a, double b) {
  // e^max · (1 − e^−gap)/gap: never e^gap, which could overflow while the
  // difference itself is small.
  return std::exp(std::max(a, b)) * Phi1(-std::fabs(a - b));
}

double ExpDividedDifference2(double a, double b) {
  if (std::fabs(a) > std::fabs(b)) std::swap(a, b);
  if (std::fabs(b) >= 1) return (ExpDividedDifference(a, b) - Phi1(a)) / b;
  // Both within 1 of 0, where the quotient above cancels: the series
  // Σ h_k(a, b)/(k + 2)!, h_k the complete symmetric polynomial of degree k.
  double h = 1, aPower = 1, factorial = 2, sum = 0.5;
  for (int k = 1; k < 24; ++k) {
    aPower *= a;
    h = b * h + aPower;
    factorial *= k + 2;
    const double term = h / factorial;
    sum += term;
    if (std::fabs(term) < 1e-18 * std::fabs(sum)) break;
  }
  return sum;
}

}  // namespace kelvaris::binding
