// The kinetic models against independent references: the Lambert W values
// and the sensorgrams of the rate equations integrated numerically by
// mpmath (odefun, 30 digits), kept here; the analytic derivatives against
// differences of the models themselves.
#include "model/kinetic_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/fit_status.h"
#include "analysis/kinetic_model.h"
#include "analysis/kinetic_residuals.h"

namespace kelvaris {
namespace {

TEST(LambertW, PrincipalBranchAgreesWithAnIndependentEvaluation) {
  const struct {
    double x, w;
    double tolerance = 1e-15;
  } cases[] = {
      {1, 0.567143290409783873},
      {2.718281828459045, 0.99999999999999995671},
      {10, 1.7455280027406993831},
      {-0.2, -0.25917110181907374506},
      {-0.36, -0.80608431597081777829},
      {1e-10, 9.9999999990000000001e-11},
      {1e100, 224.84310644511850154},
      {1e300, 684.24720862976084924},
      // Next to the branch point W is as sensitive to x as a square root.
      {-0.3678794411714423, -0.99999998916462096496, 1e-8},
  };
  for (const auto& c : cases) {
    bool error = false;
    EXPECT_NEAR(LambertW(c.x, error), c.w, c.tolerance * std::fabs(c.w)) << c.x;
    EXPECT_FALSE(error) << c.x;
  }
  bool error = false;
  EXPECT_EQ(LambertW(0, error), 0);
  EXPECT_FALSE(error);
  EXPECT_EQ(LambertW(-0.36787944117144233 - 0.001, error), 0);
  EXPECT_TRUE(error) << "below -1/e there is no real W";
}

TEST(SafeExp, StaysFiniteFarOut) {
  EXPECT_EQ(SafeExp(800), 1e300);
  EXPECT_EQ(SafeExp(-800), 0);
  EXPECT_EQ(SafeExp(700), std::exp(700.0));
  EXPECT_DOUBLE_EQ(SafeExp(1), std::exp(1.0));
}

// 1 µM of analyte, ka 1e5 /(M s), kd 0.01 /s, Rmax 100 RU, injected from 10
// to 70 s with a bulk jump of 2 RU; km 1e7 for the mass-transport model.
TCurveKinetics Record(int model) {
  TCurveKinetics r;
  r.model = model;
  r.slot[ksConc].value = 1e-6;
  r.slot[ksKm].value = 1e7;
  r.slot[ksKa].value = 1e5;
  r.slot[ksKd].value = 1e-2;
  r.slot[ksRmax].value = 100;
  r.slot[ksStart].value = 10;
  r.slot[ksStop].value = 70;
  r.slot[ksJump].value = 2;
  r.slot[ksA0].value = 50;
  return r;
}

std::vector<double> Evaluate(TCurveKinetics r, const std::vector<double>& t, int* code = nullptr) {
  std::vector<double> v(t.size(), -1);
  const int c = EvaluateModel(r, t.data(), v.data(), static_cast<int>(t.size()));
  if (code) *code = c;
  return v;
}

TEST(KineticModels, AgreeWithTheIntegratedRateEquations) {
  // dR/dt = ka C (Rmax - R) - kd R, and with mass transport (the analyte at
  // the surface in steady state) dR/dt = km (ka C (Rmax - R) - kd R) /
  // (ka (Rmax - R) + km); C = 0 after te. Values up to te include the bulk.
  const std::vector<double> t = {5, 10, 20, 40, 70, 80, 100, 300};
  const std::vector<double> oneToOne = {0,  0, 62.648083300174586, 89.556075690796363, 92.785421087495646,
                                        82.146046012116917, 67.255494113879032, 9.1020413451201566};
  const std::vector<double> massTransport = {0, 0, 44.115956742386154, 83.583960267081693, 92.418089121364564,
                                             82.789522732318993, 70.417455532665089, 20.147750740408379};
  const struct {
    int model;
    const std::vector<double>& expected;
  } cases[] = {{2, oneToOne}, {3, massTransport}};
  for (const auto& c : cases) {
    int code = -1;
    const std::vector<double> v = Evaluate(Record(c.model), t, &code);
    EXPECT_EQ(code, frOk);
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-9) << c.model << " t " << t[i];
  }
}

TEST(KineticModels, EdgesOfTheModels) {
  // Without a usable constant the 1:1 and mass-transport models are the bulk
  // jump during the injection.
  for (int model : {2, 3})
    for (int slot : {ksRmax, ksConc, ksKa}) {
      TCurveKinetics r = Record(model);
      r.slot[slot].value = 0;
      EXPECT_EQ(Evaluate(r, {10, 11, 70, 71}), (std::vector<double>{0, 2, 2, 0})) << model << " slot " << slot;
    }
  // Just after tb the mass-transport model is about the bulk jump; long
  // injections reach the equilibrium and long dissociations 0.
  TCurveKinetics r = Record(3);
  r.slot[ksStop].value = 1e5;
  const double req = 100 * 0.1 / 0.11;
  std::vector<double> v = Evaluate(r, {10.000001, 9e4});
  EXPECT_NEAR(v[0], 2, 1e-3);
  EXPECT_NEAR(v[1], req + 2, 1e-9);
  EXPECT_NEAR(Evaluate(Record(3), {1e5})[0], 0, 1e-9);
  // kd only: R0 and the bulk during the injection; far out R0 e^-100, not 0.
  EXPECT_EQ(Evaluate(Record(1), {10, 40}), (std::vector<double>{0, 52}));
  EXPECT_DOUBLE_EQ(Evaluate(Record(1), {70 + 1e6})[0], 50 * std::exp(-100.0));
  EXPECT_DOUBLE_EQ(Evaluate(Record(1), {170})[0], 50 * std::exp(-1.0));
  // No model is 0; an unknown one cannot be evaluated.
  EXPECT_EQ(Evaluate(Record(0), {20, 100}), (std::vector<double>{0, 0}));
  int code = 0;
  Evaluate(Record(8), {20}, &code);
  EXPECT_EQ(code, frMathError);
}

TEST(KineticModels, AFailingLambertWIsReported) {
  // A negative kd makes the dissociation's W argument fall below -1/e.
  TCurveKinetics r = Record(3);
  r.slot[ksKd].value = -9e-2;
  r.slot[ksKa].value = 1e6;
  int code = 0;
  Evaluate(r, {20, 500}, &code);
  EXPECT_EQ(code, frWCalcFailed);
}

// Entries for slots 1 to 8 of raw curve 0.
std::vector<FitParameterEntry> Entries(TCurveKinetics& r) {
  std::vector<FitParameterEntry> entries;
  for (int slot = ksKm; slot <= ksA0; ++slot) {
    FitParameterEntry e;
    e.value = &r.slot[slot].value;
    e.error = &r.slot[slot].error;
    e.slot = slot;
    e.curve = 0;
    e.step = std::fabs(r.slot[slot].value) * 1e-6 + 1e-9;
    e.stepClass = slot == ksKm || slot == ksKa || slot == ksKd ? scRate : scAmplitude;
    entries.push_back(e);
  }
  return entries;
}

TEST(KineticModels, DerivativesAgreeWithDifferencesOfTheModel) {
  for (int model : {1, 2, 3}) {
    for (double t : {5.0, 30.0, 70.0, 95.0, 250.0}) {
      TCurveKinetics r = Record(model);
      std::vector<FitParameterEntry> entries = Entries(r);
      ASSERT_EQ(ModelDerivatives(entries, 0, r, t), frOk);
      for (const FitParameterEntry& e : entries) {
        // A small difference of the model in this slot, worked out here.
        const double v = r.slot[e.slot].value, h = std::fabs(v) * 1e-5 + 1e-7;
        TCurveKinetics lo = r, hi = r;
        lo.slot[e.slot].value = v - h;
        hi.slot[e.slot].value = v + h;
        const double expected = (Evaluate(hi, {t})[0] - Evaluate(lo, {t})[0]) / (2 * h);
        // The bulk jump's and te's steps at te itself are not smooth; the
        // kd-only model is fitted from te on and has derivatives only there.
        if (t == 70.0 && (e.slot == ksStop || e.slot == ksJump)) continue;
        if (model == 1 && t <= 70) {
          EXPECT_EQ(e.derivative, 0) << "slot " << e.slot << " t " << t;
          continue;
        }
        EXPECT_NEAR(e.derivative, expected, 1e-5 * (std::fabs(expected) + 1)) << model << " slot " << e.slot << " t " << t;
      }
      EXPECT_EQ(r.slot[ksKa].value, 1e5) << "the record is left as it was";
    }
  }
  // Entries of another curve that this one does not follow get 0.
  TCurveKinetics r = Record(2);
  std::vector<FitParameterEntry> entries = Entries(r);
  for (FitParameterEntry& e : entries) e.curve = 1;
  r.slot[ksKd].linked = 1;
  r.slot[ksKd].linkTarget = 1;
  ASSERT_EQ(ModelDerivatives(entries, 0, r, 100), frOk);
  for (const FitParameterEntry& e : entries) {
    if (e.slot == ksKd)
      EXPECT_LT(e.derivative, 0) << "a linked slot follows curve 1's entry";
    else
      EXPECT_EQ(e.derivative, 0) << e.slot;
  }
}

// The fit asks for a whole curve's derivatives at once: every column, the
// bulk jump's included, is the one-point derivative above at each time.
TEST(KineticModels, CurveWiseDerivativesAreThePointwiseOnes) {
  const std::vector<double> t = {5, 10.5, 30, 69.5, 70.5, 95, 250};
  const int n = static_cast<int>(t.size());
  for (int model : {1, 2, 3}) {
    TCurveKinetics r = Record(model);
    std::vector<FitParameterEntry> entries = Entries(r);
    std::vector<int> which(entries.size());
    for (std::size_t a = 0; a < which.size(); ++a) which[a] = static_cast<int>(a);
    std::vector<double> out(which.size() * t.size(), -1), work(2 * t.size());
    ASSERT_EQ(ModelCurveDerivatives(entries, which, 0, r, t.data(), n, out.data(), work.data()), frOk);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(ModelDerivatives(entries, 0, r, t[i]), frOk);
      for (std::size_t a = 0; a < entries.size(); ++a) {
        const double expected = entries[a].derivative;
        EXPECT_NEAR(out[a * t.size() + static_cast<std::size_t>(i)], expected, 1e-9 * (std::fabs(expected) + 1))
            << model << " slot " << entries[a].slot << " t " << t[i];
      }
    }
  }
}

TEST(CurveResiduals, SumsTheFitsPointsAndCountsTheCurvesOwnFreeParameters) {
  // Curve 0 (1:1) and curve 1 (kd only) with data 1 RU above their models.
  TCurveKinetics rec[2] = {Record(2), Record(1)};
  rec[0].slot[ksKa].fit = rec[0].slot[ksKd].fit = rec[0].slot[ksRmax].fit = rec[0].slot[ksJump].fit = 1;
  rec[0].slot[ksKd].linked = 1;  // follows another curve: not its own
  rec[1].slot[ksKd].fit = rec[1].slot[ksA0].fit = 1;
  const std::vector<double> t = {0, 10, 20, 60, 80, 120};
  std::vector<double> y0 = Evaluate(rec[0], t), y1 = Evaluate(rec[1], t);
  for (double& y : y0) y += 1;
  for (double& y : y1) y += 1;
  const double* times[] = {t.data(), t.data()};
  const double* responses[] = {y0.data(), y1.data()};
  const int counts[] = {6, 6}, raw[] = {0, 1};
  const KineticFitCurves curves{times, responses, counts, raw};
  ASSERT_EQ(CurveResiduals(0, 5, curves, rec), frOk);
  EXPECT_DOUBLE_EQ(rec[0].residualSumOfSquares, 5);  // from tb = 10 s on
  EXPECT_EQ(rec[0].pointsUsed, 5);
  EXPECT_EQ(rec[0].ownFreeParameters, 3);
  EXPECT_DOUBLE_EQ(rec[1].residualSumOfSquares, 2);  // from te = 70 s on
  EXPECT_EQ(rec[1].pointsUsed, 2);
  EXPECT_EQ(rec[1].ownFreeParameters, 2);
}

}  // namespace
}  // namespace kelvaris
