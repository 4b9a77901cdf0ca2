// The Fit command's core on simulated runs: exact recovery without noise,
// agreement with an independent solver (scipy least_squares, see
// tools/kinetic_reference_fit.py) with noise, the second attempt and the
// stop request.
#include "analysis/kinetic_flow_cell_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/fit_status.h"
#include "model/experiment.h"
#include "noisy_kinetic_run.h"

namespace kelvaris {
namespace {

using test::KineticTruth;

class KineticFlowCellFitTest : public ::testing::Test {
 protected:
  void Load(const KineticTruth& truth, bool noisy) { test::LoadKineticRun(e, truth, noisy); }
  TCurveKinetics& leader() { return e.KineticRecords()[0]; }
  void Start(double km, double ka, double kd, double rmax) { test::TypeKineticStart(e, km, ka, kd, rmax); }

  TExperiment e;
};

TEST_F(KineticFlowCellFitTest, NoiseFreeCurvesGiveBackTheirParameters) {
  const KineticTruth truths[] = {{2, 0, 1e4, 0.02, 80}, {3, 3e6, 1e4, 0.02, 80}};
  for (const KineticTruth& truth : truths) {
    Load(truth, false);
    Start(truth.km * 1.1, truth.ka * 1.2, truth.kd * 1.25, truth.rmax * 0.875);
    FlowCellFitOptions options;
    const FlowCellFitOutcome out = FitFlowCell(e, 1, options, {});
    ASSERT_TRUE(out.ran);
    EXPECT_EQ(out.code, frOk) << FitStatusText(out.code);
    EXPECT_EQ(e.Ligands[1].FitDone, 1);
    for (const auto& [slot, value] : {std::pair{ksKa, truth.ka}, {ksKd, truth.kd}, {ksRmax, truth.rmax}})
      EXPECT_NEAR(leader().slot[slot].value, value, 1e-6 * value) << truth.model << " slot " << slot;
    if (truth.model == 3) {
      EXPECT_NEAR(leader().slot[ksKm].value, truth.km, 1e-6 * truth.km);
    }
    EXPECT_EQ(e.KineticRecords()[2].slot[ksKa].value, leader().slot[ksKa].value) << "the other curves follow";
  }
}

TEST_F(KineticFlowCellFitTest, NoisyCurvesAgreeWithAnIndependentSolver) {
  // scipy least_squares on the same points, model and free parameters; the
  // ka-kd covariance is the off-diagonal element of its (J'J)^-1 s^2. Its
  // sign is what KD's uncertainty takes off or adds.
  const struct {
    KineticTruth truth;
    double start[4];     // km, ka, kd, Rmax
    double value[4];     // fitted
    double error[4];     // standard errors
    double covariance;   // ka-kd
  } cases[] = {
      {{2, 0, 1e4, 0.02, 80},
       {0, 1.2e4, 0.025, 70},
       {0, 9901.449417, 0.02000753617, 80.61533992},
       {0, 54.64016424, 3.309999947e-05, 0.3267934084},
       -3.970975326e-4},
      {{3, 3e6, 1e4, 0.02, 80},
       {3.3e6, 1.2e4, 0.025, 70},
       {2825002.986, 10043.94522, 0.02028406586, 80.60624223},
       {200896.4467, 183.6237106, 0.0003278938114, 0.3604025464},
       5.618918922e-2},
  };
  for (const auto& c : cases) {
    Load(c.truth, true);
    Start(c.start[0], c.start[1], c.start[2], c.start[3]);
    const FlowCellFitOutcome out = FitFlowCell(e, 1, {}, {});
    ASSERT_EQ(out.code, frOk) << FitStatusText(out.code);
    const int slots[] = {ksKm, ksKa, ksKd, ksRmax};
    for (int k = c.truth.model == 3 ? 0 : 1; k < 4; ++k) {
      const KineticParameter& p = leader().slot[slots[k]];
      EXPECT_NEAR(p.value, c.value[k], 1e-4 * c.value[k]) << c.truth.model << " slot " << slots[k];
      EXPECT_NEAR(p.error, c.error[k], 1e-4 * c.error[k]) << c.truth.model << " slot " << slots[k];
    }
    EXPECT_NEAR(leader().kaKdCovariance, c.covariance, 1e-4 * std::fabs(c.covariance)) << c.truth.model;
  }
}

TEST_F(KineticFlowCellFitTest, AFailedFitIsTriedOnceMoreFromValuesTenPercentLarger) {
  Load({2, 0, 1e4, 0.02, 80}, false);
  FlowCellFitOptions options;
  options.control.maxIterations = 1;  // every attempt fails
  leader().slot[ksStart].fit = 1;
  std::vector<std::pair<double, double>> starts;  // ka and tb as each attempt starts
  const FitProgress progress = [&](int a, int b, double, double) {
    if (a == -5 && b == 0) starts.push_back({leader().slot[ksKa].value, leader().slot[ksStart].value});
    return 0;
  };
  Start(0, 1.2e4, 0.025, 70);
  FlowCellFitOutcome out = FitFlowCell(e, 1, options, progress);
  EXPECT_EQ(out.code, frIterationLimit);
  EXPECT_EQ(out.attempts, 1) << "no restart unless asked";
  EXPECT_EQ(e.Ligands[1].FitDone, 0);
  const double ka = leader().slot[ksKa].value, tb = leader().slot[ksStart].value;

  options.restartIfStalled = true;
  starts.clear();
  Start(0, 1.2e4, 0.025, 70);
  leader().slot[ksStart].value = 10;
  out = FitFlowCell(e, 1, options, progress);
  EXPECT_EQ(out.attempts, 2);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_DOUBLE_EQ(starts[1].first, 1.1 * ka) << "10 % larger than the first attempt left it";
  EXPECT_DOUBLE_EQ(starts[1].second, tb + 1) << "times 1 s later";

  // A stop request ends the fit: no second attempt.
  const FitProgress stop = [&](int, int b, double, double) { return b == -3 || b == -4 ? 1 : 0; };
  options.control.maxIterations = 100;
  out = FitFlowCell(e, 1, options, stop);
  EXPECT_EQ(out.code, frUserBreak);
  EXPECT_EQ(out.attempts, 1);
}

}  // namespace
}  // namespace kelvaris
