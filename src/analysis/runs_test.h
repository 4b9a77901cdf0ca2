// The Wald–Wolfowitz runs test on the signs of a sequence of residuals:
// residuals that a model follows well change sign at random, while a model
// that misses the shape of the data leaves long stretches of one sign, and
// so too few runs.
#pragma once

#include <span>

namespace kelvaris {

// Up to this many signed residuals the probability is summed exactly from
// the distribution of the number of runs; above it the normal
// approximation with continuity correction is within a few per mille.
inline constexpr int kRunsExactLimit = 40;

struct RunsTestResult {
  int positives = 0;
  int negatives = 0;  // residuals of exactly 0 belong to neither and are passed over
  int runs = 0;       // stretches of one sign
  double expected = 0;  // runs expected for random signs, 2·n₊·n₋/n + 1
  // One-sided: the probability of so few runs or fewer when the signs are
  // in random order. With one sign only, the chance that n symmetric signs
  // all agree with the first, 0.5^(n−1); 1 with fewer than two residuals.
  double pValue = 1;
  bool exact = false;  // summed exactly rather than approximated
};

RunsTestResult RunsTest(std::span<const double> residuals);

// P(R ≤ runs) for n₊ and n₋ signs in random order, summed exactly.
double RunsAtMostExact(int positives, int negatives, int runs);

// The same by the normal approximation with continuity correction.
double RunsAtMostNormal(int positives, int negatives, int runs);

}  // namespace kelvaris
