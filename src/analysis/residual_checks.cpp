// Rule 7 of the fit checks: residuals with a shape, or larger than the
// noise of the baseline (fit_checks.h).
#include <cmath>

#include "analysis/fit_check_format.h"
#include "analysis/fit_checks.h"
#include "analysis/runs_test.h"

namespace kelvaris {

// The spread of successive differences estimates the noise SD. A difference of two independent
// noise values has variance 2σ², and a slow drift adds little to it. Example: 0, 1, 0 gives
// differences 1 and −1, so sqrt(2/4) ≈ 0.707. Fewer than two points give 0.
double BaselineNoise(std::span<const double> baseline) {
  if (baseline.size() < 2) return 0;
  double sum = 0;
  for (std::size_t i = 1; i < baseline.size(); ++i) sum += (baseline[i] - baseline[i - 1]) * (baseline[i] - baseline[i - 1]);
  return std::sqrt(sum / (2.0 * static_cast<double>(baseline.size() - 1)));
}

namespace {

void CheckRuns(const CurveResidualInput& in, std::vector<FitFinding>& found) {
  const RunsTestResult t = RunsTest(in.residuals);
  // Needs enough residuals of either sign. A NaN p-value fails the comparison and reports nothing.
  if (t.positives + t.negatives < kLeastRunsResiduals || !(t.pValue < kRunsLevel)) return;
  found.push_back({"residual-runs", fcResiduals, {}, in.curve, t.pValue,
                   WithLabel(in.label, "the residuals keep their sign in long stretches (" +
                                           std::to_string(t.runs) + " runs where " + CheckNumber(t.expected) +
                                           " are expected, p = " + CheckNumber(t.pValue) + " < " +
                                           CheckNumber(kRunsLevel) + "): the model misses the shape of the curve")});
}

void CheckNoise(const CurveResidualInput& in, std::vector<FitFinding>& found) {
  // Skipped on a short baseline or no residuals. Zero or NaN noise is skipped as well, since the
  // ratio would not be finite.
  if (in.baseline.size() < static_cast<std::size_t>(kLeastBaselinePoints) || in.residuals.empty()) return;
  const double noise = BaselineNoise(in.baseline);
  if (!(noise > 0)) return;
  double sum = 0;
  for (double r : in.residuals) sum += r * r;
  // The residuals' RMS; example: residuals 3, −3 give 3, which against noise 1 is a ratio of 3.
  const double sd = std::sqrt(sum / static_cast<double>(in.residuals.size()));
  const double ratio = sd / noise;
  if (!(ratio > kResidualNoiseRatioLimit)) return;
  found.push_back({"residual-noise", fcResiduals, {}, in.curve, ratio,
                   WithLabel(in.label, "the residual SD " + CheckNumber(sd) + " is " + CheckNumber(ratio) +
                                           " times the baseline noise " + CheckNumber(noise) + " (> " +
                                           CheckNumber(kResidualNoiseRatioLimit) + ")")});
}

}  // namespace

// The runs finding comes before the noise finding, and each appears at most once.
std::vector<FitFinding> CheckResiduals(const CurveResidualInput& in) {
  std::vector<FitFinding> found;
  CheckRuns(in, found);
  CheckNoise(in, found);
  return found;
}

}  // namespace kelvaris
