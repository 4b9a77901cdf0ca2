#include "analysis/runs_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvaris {
namespace {

// Residuals of `positives` and `negatives` signs in `runs` alternating
// stretches, beginning with a positive one; the stretches of one sign share
// its count as evenly as they can.
std::vector<double> Stretches(int positives, int negatives, int runs) {
  const int plusRuns = (runs + 1) / 2, minusRuns = runs / 2;
  std::vector<double> r;
  for (int k = 0; k < runs; ++k) {
    const bool plus = k % 2 == 0;
    const int total = plus ? positives : negatives, parts = plus ? plusRuns : minusRuns, i = k / 2;
    const int size = total / parts + (i < total % parts ? 1 : 0);
    for (int j = 0; j < size; ++j) r.push_back(plus ? 0.7 + 0.01 * j : -0.3 - 0.02 * j);
  }
  return r;
}

TEST(RunsTest, TooFewRunsHaveTheProbabilityOfTheirDistribution) {
  // Exact rows: counted over every arrangement of the signs (Python,
  // itertools.combinations), e.g. 5 + and 5 − in 2 runs: 2 of C(10,5) = 126.
  // Normal rows: scipy.stats.norm.cdf((r + 0.5 − μ)/σ) with μ = 2ab/n + 1,
  // σ² = 2ab(2ab − n)/(n²(n − 1)).
  struct Row {
    int positives, negatives, runs;
    double p;
    bool exact;
  };
  const Row rows[] = {
      {5, 5, 2, 1.0 / 126, true},        {5, 5, 3, 5.0 / 126, true},
      {6, 4, 3, 1.0 / 21, true},         {8, 7, 4, 1.0 / 65, true},
      {10, 10, 6, 1711.0 / 92378, true}, {7, 9, 5, 5.0 / 143, true},
      {30, 30, 22, 0.013430582451928989, false},
      {50, 50, 40, 0.01739960810493214, false},
      {100, 80, 70, 0.0016684430044849254, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.positives << "+ " << row.negatives << "- in " << row.runs << " runs");
    const std::vector<double> residuals = Stretches(row.positives, row.negatives, row.runs);
    const RunsTestResult t = RunsTest(residuals);
    EXPECT_EQ(t.positives, row.positives);
    EXPECT_EQ(t.negatives, row.negatives);
    EXPECT_EQ(t.runs, row.runs);
    EXPECT_EQ(t.exact, row.exact);
    EXPECT_NEAR(t.pValue, row.p, 1e-9 * row.p);
  }
  // Where both apply, the approximation is close to the sum.
  EXPECT_NEAR(RunsAtMostNormal(10, 10, 6), 1711.0 / 92378, 0.004);
}

TEST(RunsTest, ZerosAreSkippedAndOneSignIsAsFewRunsAsCanBe) {
  const double mixed[] = {1, 0, 1, -2, 0, -1, 3};
  const RunsTestResult t = RunsTest(mixed);
  EXPECT_EQ(t.positives, 3);
  EXPECT_EQ(t.negatives, 2);
  EXPECT_EQ(t.runs, 3);
  EXPECT_NEAR(t.expected, 2.0 * 3 * 2 / 5 + 1, 1e-12);

  const std::vector<double> allAbove(12, 0.5);
  EXPECT_NEAR(RunsTest(allAbove).pValue, 1.0 / 2048, 1e-15);
  EXPECT_EQ(RunsTest(std::vector<double>{0.0, 2.0}).pValue, 1);
}

}  // namespace
}  // namespace kelvaris
