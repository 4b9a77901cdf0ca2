#include "analysis/kinetic_check_inputs.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kelvaris
