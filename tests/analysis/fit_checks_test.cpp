/*
 * Tests the fit diagnostics, each of which returns FitFinding records carrying an id, a text, a
 * value, the parameters concerned and a curve index. CheckLimits names parameters at a bound or
 * with an open interval, CheckCorrelations reads a flattened covariance matrix, CheckKinetics
 * judges a kinetic set against its dissociation window, sampling, mass transport, km and
 * concentration rules, CheckSaturation judges an isotherm site, and CheckResiduals compares
 * residuals with noise that BaselineNoise estimates from neighbouring differences. Most tests
 * compare ids first and then values with a relative tolerance or exact texts.
 */
#include "analysis/fit_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kelvaris {
namespace {

// Comparing the ids as one vector checks the number of findings and their order at once.
std::vector<std::string> Ids(const std::vector<FitFinding>& found) {
  std::vector<std::string> ids;
  for (const FitFinding& f : found) ids.push_back(f.id);
  return ids;
}

TEST(FitChecks, ParametersAtALimitOrWithAnOpenIntervalAreNamed) {
  std::vector<CheckedParameter> p(4);
  p[0] = {"kd", 0, lsLower};
  p[1] = {"km", 1e10, lsUpper};
  // The fifth field marks the interval open above; setting lowerOpen as well makes the text say
  // both sides.
  p[2] = {"KD1", 2e-6, lsFree, false, true};
  p[3] = {"Rmax1", 120, lsFree};  // inside its range, interval closed: nothing to say
  const std::vector<FitFinding> found = CheckLimits(p);
  // Findings come out in parameter order, and Rmax1 adds none.
  ASSERT_EQ(Ids(found), (std::vector<std::string>{"parameter-at-limit", "parameter-at-limit", "interval-open"}));
  EXPECT_EQ(found[0].text, "kd at its lower limit 0: the data cannot place it within its range");
  EXPECT_EQ(found[1].text, "km at its upper limit 1e+10: the data cannot place it within its range");
  EXPECT_EQ(found[2].text, "KD1 is not determined by the data: its interval is open above");
  EXPECT_EQ(found[2].parameters, std::vector<std::string>{"KD1"});
  for (const FitFinding& f : found) EXPECT_EQ(f.rule, fcLimits);
  p[2].lowerOpen = true;
  EXPECT_EQ(CheckLimits(p)[2].text, "KD1 is not determined by the data: its interval is open on both sides");
}

TEST(FitChecks, PairsBeyondTheCorrelationLimitCannotBeToldApart) {
  // Variances 4 and 9: a covariance c gives the correlation c/6.
  struct Row {
    double covariance;
    bool found;
    double correlation;
  };
  // The matrix is row-major 3 by 3, so the correlation is c/sqrt(4·9) = c/6: 5.97 gives 0.995,
  // beyond the limit of 0.99, while 5.9 gives 0.983 and -5.93 gives -0.988, both inside it. The
  // sign is kept in the value.
  const Row rows[] = {{5.97, true, 0.995}, {-5.97, true, -0.995}, {5.9, false, 0}, {-5.93, false, 0}};
  const std::vector<CheckedParameter> p = {{"ka", 1e5}, {"Rmax", 80}, {"kd", 1e-3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.covariance);
    // kd's covariances are unknown (NaN), so no pair with it is judged.
    const double c = row.covariance, u = NAN;
    const std::vector<double> covariance = {4, c, u, c, 9, u, u, u, 1};
    const std::vector<FitFinding> found = CheckCorrelations(p, covariance);
    ASSERT_EQ(found.size(), row.found ? 1u : 0u);
    if (!row.found) continue;
    EXPECT_EQ(found[0].id, "parameters-correlated");
    EXPECT_EQ(found[0].parameters, (std::vector<std::string>{"ka", "Rmax"}));
    EXPECT_NEAR(found[0].value, row.correlation, 1e-12);
  }
  // Here kd's covariances are 0 rather than NaN, which gives a correlation of 0 and so still no
  // finding.
  const std::vector<double> tied = {4, 5.97, 0, 5.97, 9, 0, 0, 0, 1};
  EXPECT_EQ(CheckCorrelations(p, tied)[0].text, "ka and Rmax cannot be told apart (correlation 0.995, |r| > 0.99)");
  // Shown with the decimals it takes not to read as 1.
  const std::vector<double> nearlyOne = {1, 0.9999996, 0, 0.9999996, 1, 0, 0, 0, 1};
  EXPECT_EQ(CheckCorrelations(p, nearlyOne)[0].text,
            "ka and Rmax cannot be told apart (correlation 0.9999996, |r| > 0.99)");
  // Two numbers cannot fill a 3 by 3 matrix, so no pair is judged.
  EXPECT_TRUE(CheckCorrelations(p, std::vector<double>{4, 5.97}).empty());  // too short: nothing is read
}

// A 1:1 set that passes every rule: 95 % decay over 300 s, a half-time of
// 6.3 s against 0.1 s sampling, a flux ratio of 0.5 and the top
// concentration at 91 % of saturation.
KineticCheckInput QuietSet() {
  KineticCheckInput in;
  // The rows switch to model 3 for the km rules and to model 1 for the kd-only case.
  in.model = 2;
  // KD is 1e-7 here, so 1e-6 reaches 1e-6/1.1e-6 = 91 % of saturation, and ka·Rmax/km = 1e5·50/1e7
  // = 0.5.
  in.ka = 1e5, in.kd = 1e-2, in.rmax = 50;
  in.highestConcentration = 1e-6;
  in.dissociationWindow = 300;
  in.sampleInterval = 0.1;
  return in;
}

TEST(FitChecks, EachKineticRuleTripsOnItsCaseAndOnlyThere) {
  // Values by hand: 1 − exp(−1e-4·300) = 0.0295545; ln2/(1e6·1e-6 + 0.01)
  // = 0.686284 s; 1e5·200/1e7 = 2; 3e8/1e8 = 3; KD = 1e-2/1e5 = 1e-7 and
  // 5e-8/(5e-8 + 1e-7) = 1/3.
  struct Row {
    const char* name;
    std::function<void(KineticCheckInput&)> change;
    const char* id;  // nullptr: nothing found
    double value;
  };
  const Row rows[] = {
      {"quiet", [](KineticCheckInput&) {}, nullptr, 0},
      {"slow dissociation", [](KineticCheckInput& in) { in.kd = 1e-4, in.highestConcentration = 1e-5; },
       "dissociation-too-slow", 0.0295544664514183},
      {"decay of 26 %", [](KineticCheckInput& in) { in.kd = 1e-3, in.highestConcentration = 1e-5; }, nullptr, 0},
      {"fast binding", [](KineticCheckInput& in) { in.ka = 1e6, in.rmax = 5, in.sampleInterval = 0.5; },
       "binding-too-fast", 0.686284},
      {"half-time above two samples", [](KineticCheckInput& in) { in.ka = 1e6, in.rmax = 5, in.sampleInterval = 0.2; },
       nullptr, 0},
      {"transport without km", [](KineticCheckInput& in) { in.rmax = 200; }, "mass-transport", 2},
      {"undetermined km", [](KineticCheckInput& in) { in.model = 3, in.km = 1e8, in.kmError = 3e8; },
       "km-undetermined", 3},
      {"km known to 10 %", [](KineticCheckInput& in) { in.model = 3, in.rmax = 200, in.km = 1e8, in.kmError = 1e7; },
       nullptr, 0},
      {"km with an open interval", [](KineticCheckInput& in) { in.model = 3, in.km = 1e8, in.kmError = 1e7, in.kmOpen = true; },
       "km-undetermined", 0.1},
      {"short of KD", [](KineticCheckInput& in) { in.highestConcentration = 5e-8; }, "short-of-kd", 1.0 / 3},
      {"kd only: no association rules", [](KineticCheckInput& in) { in.model = 1, in.ka = 0, in.rmax = 1e9; },
       nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KineticCheckInput in = QuietSet();
    row.change(in);
    const std::vector<FitFinding> found = CheckKinetics(in);
    ASSERT_EQ(found.size(), row.id ? 1u : 0u);
    if (!row.id) continue;
    EXPECT_EQ(found[0].id, row.id);
    EXPECT_NEAR(found[0].value, row.value, 1e-6 * row.value);
  }
}

TEST(FitChecks, KineticTextsSayTheNumbersAndTheirLimits) {
  KineticCheckInput in = QuietSet();
  in.label = "Fc 2";
  in.kd = 1e-4, in.highestConcentration = 1e-5;
  EXPECT_EQ(CheckKinetics(in)[0].text,
            "Fc 2: the dissociation decays 2.96% in 300 s (< 5%): kd is too slow to measure in this window");
  in = QuietSet();
  in.rmax = 200;
  EXPECT_EQ(CheckKinetics(in)[0].text,
            "ka·Rmax/km = 2 > 1 for km = 1e+07: mass transport may limit the binding; try the model with km");
  in = QuietSet();
  in.ka = 1e6, in.rmax = 5, in.sampleInterval = 0.5;
  EXPECT_EQ(CheckKinetics(in)[0].text,
            "the association half-time 0.686 s is below two sample intervals (1 s): the binding is too fast for "
            "the sampling");
}

TEST(FitChecks, AnIsothermSiteShortOfSaturationExtrapolatesItsRmax) {
  // The highest concentration 1e-6 over 1e-6 + 2e-6 gives 1/3, below the 50 % limit.
  const std::vector<FitFinding> found = CheckSaturation("KD1", "Rmax1", 2e-6, 1e-6);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].value, 1.0 / 3, 1e-12);
  EXPECT_EQ(found[0].parameters, (std::vector<std::string>{"KD1", "Rmax1"}));
  EXPECT_EQ(found[0].text,
            "the highest concentration 1e-06 M reaches 33.3% of saturation at KD1 = 2e-06 M (< 50%): Rmax1 is "
            "extrapolated");
  // 0.9e-6 gives 1e-6/1.9e-6 = 52.6 %, above the limit.
  EXPECT_TRUE(CheckSaturation("KD1", "Rmax1", 0.9e-6, 1e-6).empty());  // 53 %
  EXPECT_TRUE(CheckSaturation("KD1", "Rmax1", 0, 1e-6).empty());       // no KD to compare
}

TEST(FitChecks, ResidualsWithAShapeOrAboveTheNoiseAreFound) {
  // Baseline alternating ±0.1: neighbours differ by 0.2, so the noise is
  // sqrt(0.04/2) = 0.141421. Residuals alternating ±a have SD a and as many
  // runs as points; ten + then ten − make 2 runs, p = 2/C(20,10).
  auto alternating = [](double a, int n) {
    std::vector<double> r;
    for (int i = 0; i < n; ++i) r.push_back(i % 2 ? -a : a);
    return r;
  };
  const std::vector<double> baseline = alternating(0.1, 8);
  std::vector<double> stretches(10, 0.05);
  stretches.resize(20, -0.05);
  struct Row {
    const char* name;
    std::vector<double> residuals, baseline;
    const char* id;
    double value;
  };
  const Row rows[] = {
      {"noise-sized residuals", alternating(0.4, 20), baseline, nullptr, 0},
      {"residuals 3.5 times the noise", alternating(0.5, 20), baseline, "residual-noise", 0.5 / std::sqrt(0.02)},
      {"too short a baseline", alternating(0.5, 20), alternating(0.1, 4), nullptr, 0},
      {"a flat baseline measures no noise", alternating(0.5, 20), std::vector<double>(8, 1.0), nullptr, 0},
      {"two runs", stretches, baseline, "residual-runs", 2.0 / 184756},
      {"too few residuals to judge", std::vector<double>(9, 1.0), {}, nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<FitFinding> found = CheckResiduals({"curve 3", 2, row.residuals, row.baseline});
    ASSERT_EQ(found.size(), row.id ? 1u : 0u);
    if (!row.id) continue;
    EXPECT_EQ(found[0].id, row.id);
    EXPECT_EQ(found[0].curve, 2);
    EXPECT_NEAR(found[0].value, row.value, 1e-9 * row.value);
  }
  EXPECT_EQ(CheckResiduals({"curve 3", 2, stretches, {}})[0].text,
            "curve 3: the residuals keep their sign in long stretches (2 runs where 11 are expected, p = 1.08e-05 "
            "< 0.01): the model misses the shape of the curve");
  const std::vector<double> wide = alternating(0.5, 20);
  // An empty label leaves the text without its prefix and colon.
  EXPECT_EQ(CheckResiduals({"", 0, wide, baseline})[0].text,
            "the residual SD 0.5 is 3.54 times the baseline noise 0.141 (> 3)");
}

TEST(FitChecks, BaselineNoiseIgnoresASlowDrift) {
  // ±0.1 noise on a drift of 0.001 per point: the differences are ±0.2 +
  // 0.001, against a plain SD that the drift of 0.5 over 500 points would
  // swamp.
  std::vector<double> drifting;
  for (int i = 0; i < 500; ++i) drifting.push_back(0.001 * i + (i % 2 ? -0.1 : 0.1));
  // Differences of neighbours are ±0.2 plus 0.001, which keeps the estimate near sqrt(0.02)
  // despite the drift.
  EXPECT_NEAR(BaselineNoise(drifting), std::sqrt(0.02), 0.002);
  // A single value has no neighbour difference, so the noise is 0.
  EXPECT_EQ(BaselineNoise(std::vector<double>{3.0}), 0);
}

}  // namespace
}  // namespace kelvaris
