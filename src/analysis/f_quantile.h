// Quantiles of the F distribution with one numerator degree of freedom, the
// level a profile of the residual sum of squares is cut at.
#pragma once

namespace kelvaris {

// The regularized incomplete beta function I_x(a, b) for a, b > 0 and x in
// [0, 1]; NaN outside.
double RegularizedIncompleteBeta(double a, double b, double x);

// F(p; 1, m): the value an F(1, m) variable stays below with probability p,
// the square of the two-sided Student t quantile t((1 + p)/2; m). NaN for
// p outside (0, 1) or m <= 0.
double FQuantileOneNumerator(double p, double m);

}  // namespace kelvaris
