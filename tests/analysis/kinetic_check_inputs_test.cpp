#include "analysis/kinetic_check_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvaris {
namespace {

// Two 1:1 curves of one analyte sampled every 0.5 s from 0 to 200 s, the
// injection from 20 to 100 s; curve 1 follows curve 0's rates and Rmax.
struct TwoCurves {
  std::vector<TCurveKinetics> records = std::vector<TCurveKinetics>(2);
  std::vector<double> times, responses[2];
  const double* timeArrays[2] = {};
  const double* responseArrays[2] = {};
  int counts[2] = {};
  int raw[2] = {0, 1};
  KineticFitCurves curves;

  TwoCurves() {
    for (int i = 0; i <= 400; ++i) times.push_back(0.5 * i);
    for (int c = 0; c < 2; ++c) {
      TCurveKinetics& r = records[static_cast<std::size_t>(c)];
      r.model = 2;
      r.slot[ksConc].value = c == 0 ? 1e-7 : 4e-7;
      r.slot[ksKa] = {2e5, 1e4, 0, 1};
      r.slot[ksKd] = {1e-3, 2e-5, 0, 1};
      r.slot[ksRmax] = {30, 1.5, 0, 1};
      r.slot[ksStart].value = 20;
      r.slot[ksStop].value = 100;
      r.kaKdCovariance = 1.9e-1;
      responses[c].resize(times.size());
      EvaluateModel(r, times.data(), responses[c].data(), static_cast<int>(times.size()));
      timeArrays[c] = times.data();
      responseArrays[c] = responses[c].data();
      counts[c] = static_cast<int>(times.size());
    }
    for (int slot : {ksKa, ksKd, ksRmax}) records[1].slot[slot].linked = 1;  // link target 0
    curves = {timeArrays, responseArrays, counts, raw};
  }
};

TEST(KineticCheckInputs, CurveDataSplitsTheBaselineFromTheResidualsOfTheFittedPoints) {
  TwoCurves run;
  // A step of +0.3 RU on every fitted point and a ±0.05 ripple before tb.
  for (std::size_t i = 0; i < run.times.size(); ++i)
    run.responses[1][i] += run.times[i] >= 20 ? 0.3 : (i % 2 ? -0.05 : 0.05);
  CurveCheckData data;
  ASSERT_EQ(KineticCurveCheckData(run.curves, 1, run.records, data), 0);
  EXPECT_EQ(data.curve, 1);
  ASSERT_EQ(data.baseline.size(), 40u);  // 0 to 19.5 s
  ASSERT_EQ(data.residuals.size(), 361u);
  for (double r : data.residuals) EXPECT_NEAR(r, 0.3, 1e-9);
  EXPECT_NEAR(data.baseline[1], -0.05, 1e-12);
  // All residuals of one sign, and 0.3 against a noise of sqrt(0.1²/2).
  const std::vector<FitFinding> found = CheckResiduals(data.Input("Fc 1 curve 2"));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].id, "residual-runs");
  EXPECT_EQ(found[1].id, "residual-noise");
  EXPECT_NEAR(found[1].value, 0.3 / std::sqrt(0.005), 1e-6);
  EXPECT_NE(KineticCurveCheckData(run.curves, 2, run.records, data), 0);
}

TEST(KineticCheckInputs, TheSetTakesTheLeadersValuesAndTheWidestReach) {
  TwoCurves run;
  run.counts[1] = 381;  // the second curve ends at 190 s
  const int positions[] = {0, 1};
  const KineticCheckInput in = KineticSetCheckInput(run.curves, positions, run.records);
  EXPECT_EQ(in.curve, 0);
  EXPECT_EQ(in.model, 2);
  EXPECT_EQ(in.ka, 2e5);
  EXPECT_EQ(in.kd, 1e-3);
  EXPECT_EQ(in.rmax, 30);
  EXPECT_EQ(in.highestConcentration, 4e-7);
  EXPECT_NEAR(in.dissociationWindow, 100, 1e-12);
  EXPECT_NEAR(in.sampleInterval, 0.5, 1e-12);
  // 1 − exp(−0.1) = 9.5 % decay, a half-time of ln2/0.081 = 8.6 s, a flux
  // ratio of 2e5 · 30/1e7 = 0.6 and 4e-7/(4e-7 + 5e-9) = 98.8 % of saturation.
  EXPECT_TRUE(CheckKinetics(in).empty());
}

TEST(KineticCheckInputs, ParametersCarryTheirLimitsAndTheKnownCovariance) {
  TwoCurves run;
  run.records[0].slot[ksKd].value = 0;
  const std::vector<CheckedParameter> p = KineticCheckedParameters(run.records, 0, 1e10);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].name, "ka");
  EXPECT_EQ(p[1].name, "kd");
  EXPECT_EQ(p[1].limit, lsLower);
  EXPECT_EQ(p[0].limit, lsFree);
  EXPECT_TRUE(KineticCheckedParameters(run.records, 1, 1e10).empty());  // follows curve 0

  // ka–kd correlation 0.19/(1e4 · 2e-5) = 0.95; Rmax's pairs are unknown.
  const std::vector<double> c = KineticKnownCovariance(run.records[0], p);
  EXPECT_EQ(c[0], 1e8);
  EXPECT_EQ(c[1], 1.9e-1);
  EXPECT_EQ(c[3], 1.9e-1);
  EXPECT_TRUE(std::isnan(c[2]));
  EXPECT_TRUE(CheckCorrelations(p, c).empty());
  run.records[0].kaKdCovariance = 1.99e-1;  // 0.995
  const std::vector<FitFinding> found = CheckCorrelations(p, KineticKnownCovariance(run.records[0], p));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].parameters, (std::vector<std::string>{"ka", "kd"}));
}

// One 1:1 curve, 0.5 s sampling, injection 20 to 120 s, dissociation to
// 300 s, with a ±0.1 RU ripple as noise, fitted for ka, kd and Rmax.
struct FittedCurve {
  TCurveKinetics record;
  std::vector<TCurveKinetics> records;
  KineticFitCovariance covariance;
  int code = -1;

  FittedCurve(double concentration, double ka, double kd, double rmax, double bulk = 0) {
    record.model = 2;
    if (bulk != 0) record.slot[ksJump] = {bulk, 0, 0, 1};
    record.slot[ksConc].value = concentration;
    record.slot[ksKa] = {ka, 0, 0, 1};
    record.slot[ksKd] = {kd, 0, 0, 1};
    record.slot[ksRmax] = {rmax, 0, 0, 1};
    record.slot[ksStart].value = 20;
    record.slot[ksStop].value = 120;
    std::vector<double> t, y;
    for (int i = 0; i <= 600; ++i) t.push_back(0.5 * i);
    y.resize(t.size());
    EvaluateModel(record, t.data(), y.data(), static_cast<int>(t.size()));
    for (std::size_t i = 0; i < y.size(); ++i) y[i] += 0.1 * std::sin(2.7 * static_cast<double>(i));
    records.assign(1, record);
    records[0].slot[ksKa].value *= 1.01;  // start near the truth: the covariance at the optimum is tested
    records[0].slot[ksKd].value *= 0.99;
    const double* ts[] = {t.data()};
    const double* ys[] = {y.data()};
    const int counts[] = {static_cast<int>(t.size())}, raw[] = {0};
    code = RunKineticFit(0, 0, KineticFitCurves{ts, ys, counts, raw}, {}, FitControl{}, records, {}, &covariance);
  }
};

TEST(KineticCheckInputs, TheFitsCovarianceTellsWhenKaAndRmaxCannotBeToldApart) {
  // At 1e-8 M and ka 1e4, ka·C = 1e-4/s is a tenth of kd: the association
  // rate ka·C + kd hardly depends on ka, so that only the plateau,
  // ka·C·Rmax/(ka·C + kd), and so the product ka·Rmax, is seen. At
  // 1e-6 M and ka 1e5 (0.11/s) the curve reaches its plateau and both are
  // measured.
  struct Row {
    double concentration, ka, kd, rmax;
    bool told;
  };
  for (const Row& row : {Row{1e-8, 1e4, 1e-3, 400, false}, Row{1e-6, 1e5, 1e-2, 50, true}}) {
    SCOPED_TRACE(row.concentration);
    FittedCurve fit(row.concentration, row.ka, row.kd, row.rmax);
    ASSERT_EQ(fit.code, 0);
    ASSERT_EQ(fit.covariance.slots, (std::vector<int>{ksKa, ksRmax, ksKd}));
    const std::vector<CheckedParameter> p = CovarianceParameters(fit.covariance, fit.records, 1e10);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].name, "Rmax");
    // The diagonal holds the squared standard errors the fit stored.
    for (std::size_t j = 0; j < 3; ++j)
      EXPECT_NEAR(std::sqrt(fit.covariance.values[j * 4]), fit.records[0].slot[fit.covariance.slots[j]].error,
                  1e-9 * fit.records[0].slot[fit.covariance.slots[j]].error);
    EXPECT_NEAR(fit.covariance.values[2], fit.records[0].kaKdCovariance, 1e-9 * std::fabs(fit.records[0].kaKdCovariance));
    const std::vector<FitFinding> found = CheckCorrelations(p, fit.covariance.values);
    std::vector<std::string> pairs;
    for (const FitFinding& f : found) pairs.push_back(f.parameters[0] + "-" + f.parameters[1]);
    if (row.told) EXPECT_TRUE(pairs.empty());
    else EXPECT_NE(std::find(pairs.begin(), pairs.end(), "ka-Rmax"), pairs.end());
    if (!row.told) EXPECT_EQ(found[0].text.rfind("ka and Rmax cannot be told apart (correlation -0.99999", 0), 0u);
    // The record keeps the ka–Rmax covariance, so the checks of the fit as
    // it stands (without the full covariance) find the same pair.
    EXPECT_NEAR(fit.records[0].kaRmaxCovariance, fit.covariance.values[1],
                1e-9 * std::fabs(fit.covariance.values[1]));
    const std::vector<CheckedParameter> own = KineticCheckedParameters(fit.records, 0, 1e10);
    const std::vector<FitFinding> kept = CheckCorrelations(own, KineticKnownCovariance(fit.records[0], own));
    ASSERT_EQ(kept.empty(), row.told);
    if (!row.told) EXPECT_EQ(kept[0].text, found[0].text);
  }
}

TEST(KineticCheckInputs, TheRecordKeepsTheKdBulkCovarianceOfAFitWithABulkJump) {
  FittedCurve fit(1e-6, 1e5, 1e-2, 50, 3);
  ASSERT_EQ(fit.code, 0);
  const std::vector<int>& slots = fit.covariance.slots;
  const std::size_t n = slots.size();
  const std::size_t kd = std::find(slots.begin(), slots.end(), ksKd) - slots.begin();
  const std::size_t bulk = std::find(slots.begin(), slots.end(), ksJump) - slots.begin();
  ASSERT_LT(kd, n);
  ASSERT_LT(bulk, n);
  const double expected = fit.covariance.values[kd * n + bulk];
  ASSERT_NE(expected, 0);
  EXPECT_NEAR(fit.records[0].kdBulkCovariance, expected, 1e-9 * std::fabs(expected));
  const std::vector<CheckedParameter> own = KineticCheckedParameters(fit.records, 0, 1e10);
  ASSERT_EQ(own.back().name, "bulk");
  const std::vector<double> known = KineticKnownCovariance(fit.records[0], own);
  EXPECT_EQ(known[1 * own.size() + own.size() - 1], fit.records[0].kdBulkCovariance);  // kd is second
}

}  // namespace
}  // namespace kelvaris
