// The kinetic fit's profile intervals against an independent profile
// computed with scipy, on the noisy runs of the fit's own reference.
#include "analysis/kinetic_intervals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/fit_status.h"
#include "analysis/kinetic_flow_cell_fit.h"
#include "kinetic_test_run.h"
#include "model/experiment.h"
#include "noisy_kinetic_run.h"

namespace kelvaris {
namespace {

using test::KineticTruth;

// Holds the expected name and profile bounds of one parameter.
struct Expected {
  const char* name;
  double lower, upper;
};

TEST(KineticIntervals, AgreeWithAnIndependentProfile) {
  // From `/usr/bin/python3 tools/profile_reference.py` (least_squares refits,
  // brentq crossings; KD with kd = KD·ka) on the 873 points from the
  // injection begin; every bound to 5 significant digits (the two
  // computations agree to 1e-7).
  const struct {
    KineticTruth truth;
    double start[4];  // km, ka, kd, Rmax
    // free is 3 when model 2 floats ka, kd and Rmax, and 4 when model 3 also floats km.
    int free;
    double ssrMin;
    std::vector<Expected> intervals;
  } cases[] = {
      {{2, 0, 1e4, 0.02, 80},
       {0, 1.2e4, 0.025, 70},
       3,
       73.07008108,
       {{"ka", 9794.487359, 10008.8508},
        {"rmax", 79.97982407, 81.26200283},
        {"kd", 0.01994276042, 0.02007255994},
        {"KD", 1.996711643e-06, 2.045065061e-06}}},
      {{3, 3e6, 1e4, 0.02, 80},
       {3.3e6, 1.2e4, 0.025, 70},
       4,
       73.04441398,
       {{"km", 2479698.025, 3285315.17},
        {"ka", 9692.305044, 10413.87804},
        {"rmax", 79.90646872, 81.32043021},
        {"kd", 0.0196583504, 0.02094740154},
        {"KD", 1.993549431e-06, 2.046071611e-06}}},
  };
  for (const auto& c : cases) {
    const std::string what = "model " + std::to_string(c.truth.model);
    TExperiment e;
    test::LoadKineticRun(e, c.truth, true);
    test::TypeKineticStart(e, c.start[0], c.start[1], c.start[2], c.start[3]);
    ASSERT_EQ(FitFlowCell(e, 1, {}, {}).code, frOk) << what;
    // A snapshot taken so the test can check that computing intervals leaves the fitted records
    // unchanged.
    const std::vector<TCurveKinetics> before = e.Kinetics;
    const FitIntervals got = FlowCellKineticIntervals(e, 1, {}, {});
    ASSERT_TRUE(got.complete) << what;
    // 873 is the number of points from the injection begin, as the reference computation counted
    // them.
    EXPECT_EQ(got.points, 873) << what;
    EXPECT_EQ(got.free, c.free) << what;
    EXPECT_NEAR(got.ssrMin, c.ssrMin, 1e-6 * c.ssrMin) << what;
    ASSERT_EQ(got.parameters.size(), c.intervals.size()) << what;
    for (std::size_t i = 0; i < c.intervals.size(); ++i) {
      const ParameterInterval& p = got.parameters[i];
      const Expected& w = c.intervals[i];
      EXPECT_EQ(p.name, w.name) << what;
      // Every interval belongs to record 0, the curve the others are linked to.
      EXPECT_EQ(p.owner, 0) << what << ": the first curve leads";
      // With noise and a real minimum, each bound must be a profile crossing, not an open end.
      EXPECT_FALSE(p.lower.open || p.upper.open) << what << " " << w.name;
      EXPECT_NEAR(p.lower.value, w.lower, 1e-5 * w.lower) << what << " " << w.name;
      EXPECT_NEAR(p.upper.value, w.upper, 1e-5 * w.upper) << what << " " << w.name;
    }
    for (std::size_t r = 0; r < before.size(); ++r)
      for (int s = 0; s < kKineticSlots; ++s)
        EXPECT_EQ(e.Kinetics[r].slot[s].value, before[r].slot[s].value) << what << ": the records stay as fitted";
  }
}

TEST(KineticIntervals, AStopRequestEndsTheComputation) {
  TExperiment e;
  test::LoadKineticRun(e, {2, 0, 1e4, 0.02, 80}, true);
  test::TypeKineticStart(e, 0, 1.2e4, 0.025, 70);
  ASSERT_EQ(FitFlowCell(e, 1, {}, {}).code, frOk);
  std::atomic<bool> stop{false};
  int reports = 0;
  IntervalRun run;
  run.stop = &stop;
  // The first progress report asks for the stop, so everything after it must be skipped.
  run.progress = [&](double) {
    ++reports;
    stop = true;
  };
  const FitIntervals got = FlowCellKineticIntervals(e, 1, {}, run);
  EXPECT_FALSE(got.complete);
  // No parameter finished, so none is reported.
  EXPECT_TRUE(got.parameters.empty()) << "stopped within the first parameter";
  EXPECT_EQ(reports, 1) << "nothing runs after the request";
}

// Curves that do not dissociate at all: the fit leaves kd at its limit 0.
// The data bound kd from above only, and KD = kd/ka has no profile.
TEST(KineticIntervals, ARateAtZeroIsOpenBelowAndBoundedAbove) {
  test::KineticRun run;
  // kd 0 makes curves that never dissociate.
  for (double conc : {1e-8, 3e-8, 9e-8}) run.Add(test::KineticRun::Curve(conc, 2e5, 0, 50));
  run.AddNoise(0.5);
  for (int c : {1, 2})
    for (int s : {ksKa, ksKd, ksRmax}) run.Link(c, s, 0);
  // The fit starts kd at 1e-3, so it has to drive kd down to its lower limit of 0.
  run.records[0].slot[ksKd].value = 1e-3;
  ASSERT_EQ(run.Fit(), frOk);
  ASSERT_EQ(run.records[0].slot[ksKd].value, 0) << "the fixture must leave kd at its limit";
  const KineticFitCurves curves = run.Curves();
  // This calls the interval routine directly on curves 0 to 2 of the KineticRun, without an
  // experiment.
  const FitIntervals got = KineticIntervals(0, 2, curves, {}, run.records, {}, test::TestModel());
  ASSERT_TRUE(got.complete);
  std::vector<std::string> names;
  for (const ParameterInterval& p : got.parameters) names.push_back(p.name);
  // The three linked parameters come in the order ka, Rmax, kd. KD is left out because kd is 0.
  EXPECT_EQ(names, (std::vector<std::string>{"ka", "rmax", "kd"})) << "no KD without a kd";
  const ParameterInterval& kd = got.parameters[2];
  // The lower end is open because kd cannot go below 0, and its value is that limit.
  EXPECT_TRUE(kd.lower.open);
  EXPECT_EQ(kd.lower.value, 0);
  EXPECT_FALSE(kd.upper.open);
  EXPECT_GT(kd.upper.value, 1e-6) << "above the smallest value tried";
  EXPECT_LT(kd.upper.value, 1e-3) << "a 10 % fall over 200 s would show";
  for (const ParameterInterval& p : {got.parameters[0], got.parameters[1]})
    EXPECT_TRUE(!p.lower.open && !p.upper.open && p.lower.value < p.value && p.value < p.upper.value) << p.name;
}

}  // namespace
}  // namespace kelvaris
