// A fit that says it converged stands at the optimum, within 1 % of each
// parameter's standard error of where an independent solver ends; a fit
// started there converges at once; a rate pushed past its limit is held
// there while the others reach the optimum under that limit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/fit_status.h"
#include "analysis/kinetic_fit.h"
#include "analysis/marquardt_step.h"
#include "kinetic_test_run.h"

namespace kelvaris {
namespace {

using test::KineticRun;

// Uniform noise of amplitude `size` RU from the tests' 32-bit sequence,
// continued over the curves in order.
void AddSequenceNoise(KineticRun& run, unsigned seed, double size) {
  unsigned state = seed;
  for (auto& y : run.responses)
    for (double& v : y) {
      state = state * 1103515245u + 12345u;
      v += size * (static_cast<double>((state >> 8) & 0xFFFF) / 65535.0 - 0.5);
    }
}

// Curves of the program's own model at the records' values.
void FillFromModel(KineticRun& run) {
  for (std::size_t c = 0; c < run.records.size(); ++c)
    EvaluateModel(run.records[c], run.times[c].data(), run.responses[c].data(), static_cast<int>(run.times[c].size()));
}

// Four mass-transport curves at 1, 2, 4 and 8 nM sharing km, ka, kd and
// Rmax; 2000 points 0.2 s apart; started 20 % above the truth.
KineticRun MassTransportRun() {
  KineticRun run;
  for (int c = 0; c < 4; ++c) {
    TCurveKinetics r = KineticRun::Curve(1e-9 * std::pow(2.0, c), 2e5, 5e-3, 40, 20, 200);
    r.model = 3;
    r.slot[ksKm] = {3e8, 0, 0, 1};
    run.Add(r, 399.8, 0.2);
    for (std::size_t i = 0; i < run.times.back().size(); ++i) run.times.back()[i] = static_cast<double>(i) * 0.2;
  }
  FillFromModel(run);
  AddSequenceNoise(run, 1, 0.2);
  for (int c = 0; c < 4; ++c)
    for (int slot : {ksKm, ksKa, ksKd, ksRmax}) {
      run.records[static_cast<std::size_t>(c)].slot[slot].value *= 1.2;
      if (c > 0) run.Link(c, slot, 0);
    }
  return run;
}

// Two 1:1 curves at 10 and 30 nM that determine ka and Rmax only weakly.
KineticRun WeakOneToOneRun() {
  KineticRun run;
  for (double conc : {1e-8, 3e-8}) run.Add(KineticRun::Curve(conc, 1e5, 1e-2, 20, 0, 120));
  FillFromModel(run);
  AddSequenceNoise(run, 12345, 0.3);
  for (TCurveKinetics& r : run.records) {
    r.slot[ksKa].value = 5e4;
    r.slot[ksKd].value = 2e-2;
    r.slot[ksRmax].value = 12;
  }
  for (int slot : {ksKa, ksKd, ksRmax}) run.Link(1, slot, 0);
  return run;
}

struct ReferenceRow {
  const char* name;
  std::function<KineticRun()> make;
  std::vector<int> slots;
  std::vector<double> values, errors;  // scipy's optimum and standard errors
};

// tools/kinetic_convergence_reference.py: scipy least_squares at
// tolerances of 1e-15 on the same points.
const ReferenceRow kReferences[] = {
    {"mass transport", MassTransportRun, {ksKm, ksKa, ksKd, ksRmax},
     {111421702.8, 213253.7171, 0.00520994054, 39.20705823}, {3.96028e7, 7340.54, 0.000126334, 0.443}},
    {"weak 1:1", WeakOneToOneRun, {ksKa, ksKd, ksRmax}, {104320.1258, 0.009911987442, 19.21504413},
     {7008.6, 6.06679e-05, 1.17574}},
};

TEST(KineticConvergence, AConvergedFitStandsWhereAnIndependentSolverEnds) {
  for (const ReferenceRow& row : kReferences) {
    KineticRun run = row.make();
    ASSERT_EQ(run.Fit({}, {}, KineticModel{}), frOk) << row.name;
    const TCurveKinetics& lead = run.records[0];
    for (std::size_t k = 0; k < row.slots.size(); ++k) {
      const KineticParameter& p = lead.slot[row.slots[k]];
      EXPECT_LE(std::fabs(p.value - row.values[k]), 0.01 * row.errors[k]) << row.name << " slot " << row.slots[k];
      EXPECT_NEAR(p.error, row.errors[k], 0.001 * row.errors[k]) << row.name << " slot " << row.slots[k];
    }
  }
}

TEST(KineticConvergence, AFitStartedAtItsOptimumConvergesAtOnceWithItsErrors) {
  for (const ReferenceRow& row : kReferences) {
    KineticRun run = row.make();
    ASSERT_EQ(run.Fit({}, {}, KineticModel{}), frOk) << row.name;
    const std::vector<TCurveKinetics> first = run.records;
    int iterations = 0;
    const int code = run.Fit({}, [&](int, int b, double, double) {
      iterations += b == -3 || b == -4;
      return 0;
    }, KineticModel{});
    EXPECT_EQ(code, frOk) << row.name;
    EXPECT_EQ(iterations, 0) << row.name;
    for (int slot : row.slots) {
      EXPECT_NEAR(run.records[0].slot[slot].value, first[0].slot[slot].value, 1e-4 * first[0].slot[slot].error)
          << row.name;
      EXPECT_NEAR(run.records[0].slot[slot].error, first[0].slot[slot].error, 1e-4 * first[0].slot[slot].error)
          << row.name;
    }
    EXPECT_NEAR(run.records[0].kaKdCovariance, first[0].kaKdCovariance, 1e-4 * std::fabs(first[0].kaKdCovariance));
  }
}

TEST(KineticConvergence, ARejectedTrialCostsNoDerivatives) {
  // The derivatives are worked out at the start and once per accepted
  // point; a rejected trial leaves the point, and its derivatives, as they
  // were. The test model's points are asked one by one, so a pass is
  // counted at each curve's first point.
  KineticRun run = KineticRun();
  for (double conc : {1e-8, 3e-8, 9e-8}) run.Add(KineticRun::Curve(conc, 2e5, 5e-3, 50));
  run.AddNoise(0.5);
  for (TCurveKinetics& r : run.records) r.slot[ksKa].value = 2e4, r.slot[ksKd].value = 5e-2;
  for (int c : {1, 2})
    for (int s : {ksKa, ksKd, ksRmax}) run.Link(c, s, 0);
  int passes = 0;
  KineticModel model = test::TestModel();
  model.derivatives = [&](std::span<FitParameterEntry> entries, int curve, TCurveKinetics& r, double t) {
    if (curve == 0 && t == r.slot[ksStart].value) ++passes;
    return NumericalDerivatives(test::BindingModel, entries, curve, r, t);
  };
  // A step was accepted when it lowered chi-square.
  int accepted = 0, rejected = 0;
  double previous = 0;
  for (std::size_t c = 0; c < run.records.size(); ++c) previous += run.ResidualSum(c);
  ASSERT_EQ(run.Fit({}, [&](int, int b, double, double chisq) {
    if (b != -3 && b != -4) return 0;
    (chisq < previous * (1 - 1e-12) ? accepted : rejected) += 1;
    previous = chisq;
    return 0;
  }, model), frOk);
  EXPECT_GT(rejected, 0) << "the start must make some trials fail";
  // The start, each accepted step, at most one closing full step.
  EXPECT_GE(passes, 1 + accepted);
  EXPECT_LE(passes, 2 + accepted);
}

TEST(KineticConvergence, ARateBelowZeroIsHeldAtZeroWhileTheOthersReachTheirOptimum) {
  // A dissociation that creeps upwards asks for kd < 0. Held at 0, the
  // fit must end where a fit with kd fixed at 0 ends, say it converged,
  // and give kd no error.
  KineticRun free;
  for (double conc : {1e-8, 3e-8, 9e-8}) free.Add(KineticRun::Curve(conc, 2e5, -3e-4, 50));
  free.AddNoise(0.5);
  for (TCurveKinetics& r : free.records) r.slot[ksKd].value = 5e-3, r.slot[ksKa].value = 1e5;
  for (int c : {1, 2})
    for (int s : {ksKa, ksKd, ksRmax}) free.Link(c, s, 0);
  KineticRun fixed = free;
  for (TCurveKinetics& r : fixed.records) r.slot[ksKd] = {0, 0, 0, 0};

  ASSERT_EQ(fixed.Fit(), frOk);
  ASSERT_EQ(free.Fit(), frOk);
  const TCurveKinetics &a = free.records[0], &b = fixed.records[0];
  EXPECT_EQ(a.slot[ksKd].value, 0);
  EXPECT_EQ(a.slot[ksKd].error, 0);
  EXPECT_NEAR(a.slot[ksKa].value, b.slot[ksKa].value, 1e-3 * b.slot[ksKa].error);
  EXPECT_NEAR(a.slot[ksRmax].value, b.slot[ksRmax].value, 1e-3 * b.slot[ksRmax].error);
  EXPECT_NEAR(a.slot[ksKa].error, b.slot[ksKa].error, 1e-6 * b.slot[ksKa].error) << "the same free parameters";
  EXPECT_EQ(a.kaKdCovariance, 0);
}

TEST(KineticConvergence, ARateAboveTheUpperLimitIsHeldThereToo) {
  KineticRun free;
  for (double conc : {1e-8, 3e-8, 9e-8}) free.Add(KineticRun::Curve(conc, 2e5, 5e-3, 50));
  for (TCurveKinetics& r : free.records) r.slot[ksKa].value = 1e5, r.slot[ksKd].value = 1e-2;
  for (int c : {1, 2})
    for (int s : {ksKa, ksKd, ksRmax}) free.Link(c, s, 0);
  FitControl control;
  control.rateUpperLimit = 1.5e5;  // below the true ka
  KineticRun fixed = free;
  for (TCurveKinetics& r : fixed.records) r.slot[ksKa] = {1.5e5, 0, 0, 0};
  ASSERT_EQ(fixed.Fit(control), frOk);
  ASSERT_EQ(free.Fit(control), frOk);
  EXPECT_EQ(free.records[0].slot[ksKa].value, 1.5e5);
  EXPECT_NEAR(free.records[0].slot[ksKd].value, fixed.records[0].slot[ksKd].value, 1e-6 * fixed.records[0].slot[ksKd].value);
  EXPECT_NEAR(free.records[0].slot[ksRmax].value, fixed.records[0].slot[ksRmax].value, 1e-6 * 50);
}

// A problem of one parameter whose trials succeed or fail as scripted.
class ScriptedProblem : public TFitProblem {
 public:
  explicit ScriptedProblem(std::vector<bool> accept) : accept_(std::move(accept)) {}
  int Evaluate(TNormalEquations& out) override {
    out.chisq = chisq_;
    out.alpha[0] = 1;
    out.beta[0] = 1;
    return 0;
  }
  int EvaluateTrial(TNormalEquations& out) override {
    const bool ok = trial_ < accept_.size() && accept_[trial_];
    ++trial_;
    out.chisq = ok ? chisq_ - 1 : chisq_ + 1;
    if (ok) chisq_ -= 1;
    return 0;
  }
  int CompleteTrial(TNormalEquations& out) override {
    out.alpha[0] = 1;
    out.beta[0] = 1;
    return 0;
  }
  void SaveParameters() override {}
  void TakeStep(std::span<const FitReal>) override {}
  void RestoreParameters() override {}

 private:
  std::vector<bool> accept_;
  std::size_t trial_ = 0;
  FitReal chisq_ = 1000;
};

TEST(KineticConvergence, LambdaIsCountedNotMultipliedUp) {
  // Tenfold: ten rejections and ten acceptances bring lambda back to
  // exactly 0.001; multiplying by 10 and 0.1 leaves 0.0010000000000000002.
  // Adaptive: rejections in a row grow it by 2, 4, 8; an acceptance
  // divides it by 3.
  struct Row {
    DampingSchedule schedule;
    std::vector<bool> accept;
    double lambda;
  };
  std::vector<bool> tenEach(10, false);
  tenEach.insert(tenEach.end(), 10, true);
  const Row rows[] = {
      {DampingSchedule::Tenfold, tenEach, 1e-3},
      {DampingSchedule::Adaptive, {false, false, false}, 1e-3 * 2 * 4 * 8},
      {DampingSchedule::Adaptive, {false, false, true, false}, 1e-3 * 2 * 4 / 3 * 2},
  };
  for (const Row& row : rows) {
    ScriptedProblem problem(row.accept);
    TMarquardtState state;
    state.Resize(1, 0);
    MarquardtLimits limits;
    limits.schedule = row.schedule;
    ASSERT_EQ(MarquardtStart(problem, state), frOk);
    for (std::size_t k = 0; k < row.accept.size(); ++k) ASSERT_EQ(MarquardtStep(problem, state, limits), frOk);
    EXPECT_NEAR(state.lambda, row.lambda, 1e-12 * row.lambda);
    if (row.schedule == DampingSchedule::Tenfold) EXPECT_EQ(state.lambda, 1e-3) << "exactly";
  }
}

}  // namespace
}  // namespace kelvaris
