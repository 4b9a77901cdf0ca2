#include "analysis/runs_test.h"

#include <cmath>

namespace kelvaris {

namespace {

// ln C(n, k); -infinity where the binomial is 0.
double LogChoose(int n, int k) {
  if (k < 0 || n < 0 || k > n) return -INFINITY;
  return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
}

// P(R = r) for n₊ = a and n₋ = b signs in random order: the arrangements of
// the a signs in k runs and the b signs in k or k ± 1 runs, over C(a+b, a).
double RunsExactly(int a, int b, int r, double logTotal) {
  const int k = r / 2;
  if (r % 2 == 0)
    return 2 * std::exp(LogChoose(a - 1, k - 1) + LogChoose(b - 1, k - 1) - logTotal);
  return std::exp(LogChoose(a - 1, k) + LogChoose(b - 1, k - 1) - logTotal) +
         std::exp(LogChoose(a - 1, k - 1) + LogChoose(b - 1, k) - logTotal);
}

}  // namespace

double RunsAtMostExact(int positives, int negatives, int runs) {
  const double logTotal = LogChoose(positives + negatives, positives);
  double p = 0;
  for (int r = 2; r <= runs; ++r) p += RunsExactly(positives, negatives, r, logTotal);
  return std::fmin(p, 1.0);
}

double RunsAtMostNormal(int positives, int negatives, int runs) {
  const double a = positives, b = negatives, n = a + b;
  const double mean = 2 * a * b / n + 1;
  const double variance = 2 * a * b * (2 * a * b - n) / (n * n * (n - 1));
  if (!(variance > 0)) return runs >= mean ? 1.0 : 0.0;
  const double z = (runs + 0.5 - mean) / std::sqrt(variance);
  return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

RunsTestResult RunsTest(std::span<const double> residuals) {
  RunsTestResult t;
  int last = 0;
  for (double r : residuals) {
    const int sign = r > 0 ? 1 : r < 0 ? -1 : 0;
    if (sign == 0) continue;
    (sign > 0 ? t.positives : t.negatives)++;
    if (sign != last) ++t.runs;
    last = sign;
  }
  const int n = t.positives + t.negatives;
  if (n < 2) return t;
  t.expected = 2.0 * t.positives * t.negatives / n + 1;
  if (t.positives == 0 || t.negatives == 0) {
    t.pValue = std::pow(0.5, n - 1);
    t.exact = true;
    return t;
  }
  t.exact = n <= kRunsExactLimit;
  t.pValue = t.exact ? RunsAtMostExact(t.positives, t.negatives, t.runs)
                     : RunsAtMostNormal(t.positives, t.negatives, t.runs);
  return t;
}

}  // namespace kelvaris
