#include "analysis/kinetic_estimate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/kinetic_stage.h"
#include "model/experiment.h"
#include "model/kinetic_models.h"
#include "model/numbers.h"
#include "processing/stage_test_run.h"

namespace kelvaris {
namespace {

// 1:1 sensorgrams of one analyte at 1, 2 and 4 µM on flow cell 1: ka 1e4,
// kd 0.02, Rmax 80 RU, injected from 10 to 110 s, 301 points.
std::function<double(double)> OneToOne(double c, double kd = 0.02) {
  return [c, kd](double t) {
    TCurveKinetics r;
    r.model = 2;
    r.slot[ksConc].value = c;
    r.slot[ksKa].value = 1e4;
    r.slot[ksKd].value = kd;
    r.slot[ksRmax].value = 80;
    r.slot[ksStart].value = 10;
    r.slot[ksStop].value = 110;
    double v = 0;
    EvaluateModel(r, &t, &v, 1);
    return v;
  };
}

class KineticEstimateTest : public ::testing::Test {
 protected:
  void SetUp() override { Load({OneToOne(1e-6), OneToOne(2e-6), OneToOne(4e-6)}); }
  void Load(const std::vector<std::function<double(double)>>& curves) {
    test::LoadRun(e, {{1, 1, 1e-6, 1, curves[0], 301},
                      {1, 2, 2e-6, 1, curves[1], 301},
                      {1, 3, 4e-6, 1, curves[2], 301}});
    e.Ligands[1].Model = 2;
    e.Ligands[1].InjectionBegin = 10;
    e.Ligands[1].InjectionEnd = 110;
    e.Ligands[1].TimesSet = 1;
    ASSERT_FALSE(RunKineticStage(e, {1, false, false, 0}).Failed);
    ASSERT_EQ(e.Stage(stKinetics).CurveCount, 3);
  }
  TCurveKinetics& rec(int raw) { return e.KineticRecords()[static_cast<std::size_t>(raw)]; }
  void Mark(std::initializer_list<int> slots) {
    for (int raw = 0; raw < 3; ++raw)
      for (int slot : slots) rec(raw).slot[slot].estimate = 1;
  }

  TExperiment e;
};

TEST_F(KineticEstimateTest, StartingValuesFromTheCurves) {
  Mark({ksKa, ksKd, ksRmax});
  rec(0).slot[ksKd].error = 0.5;
  rec(1).kaKdCovariance = 3;
  e.Ligands[1].FitDone = 1;
  ASSERT_TRUE(EstimateKinetics(e, 1));
  // The dissociation is a pure exponential: kd exactly.
  EXPECT_NEAR(rec(0).slot[ksKd].value, 0.02, 1e-12);
  // Rmax: 1.1 times the highest plateau, the mean of the 4 µM curve's
  // responses from 91 to 110 s (the last 20 up to te, after te - 20).
  double plateau = 0;
  for (int t = 91; t <= 110; ++t) plateau += OneToOne(4e-6)(t) / 20;
  EXPECT_NEAR(rec(0).slot[ksRmax].value, 1.1 * plateau, 1e-9);
  // ka: the mean over the curves of kd / (C (Rmax / plateau - 1)).
  double ka = 0;
  for (double c : {1e-6, 2e-6, 4e-6}) {
    double p = 0;
    for (int t = 91; t <= 110; ++t) p += OneToOne(c)(t) / 20;
    ka += 0.02 / (c * (1.1 * plateau / p - 1)) / 3;
  }
  EXPECT_NEAR(rec(0).slot[ksKa].value, std::clamp(ka, 1e3, 1e7), 1e-6 * ka);
  // The curves that follow the leader take its values; marks, errors,
  // covariances and fit done are cleared and the texts written.
  EXPECT_EQ(rec(2).slot[ksKa].value, rec(0).slot[ksKa].value);
  EXPECT_EQ(rec(1).slot[ksRmax].value, rec(0).slot[ksRmax].value);
  EXPECT_EQ(rec(0).slot[ksKd].error, 0);
  EXPECT_EQ(rec(1).kaKdCovariance, 0);
  EXPECT_EQ(e.Ligands[1].FitDone, 0);
  EXPECT_FALSE(rec(0).slot[ksKa].estimate);
  EXPECT_STREQ(rec(0).slot[ksKd].text, FormatShortestWithError(0, rec(0).slot[ksKd].value).c_str());
  EXPECT_FALSE(EstimateKinetics(e, 1)) << "nothing marked";
}

TEST_F(KineticEstimateTest, OnlyMarkedSlotsChangeAndEdgesAreBounded) {
  rec(0).slot[ksRmax].value = 55;
  Mark({ksKa, ksKm});
  ASSERT_TRUE(EstimateKinetics(e, 1));
  EXPECT_EQ(rec(0).slot[ksRmax].value, 55) << "not marked";
  EXPECT_EQ(rec(0).slot[ksKm].value, 1e7);
  // Rmax 55 lies below the plateaus: no curve gives a ka, so 1000.
  EXPECT_EQ(rec(0).slot[ksKa].value, 1000);

  // No point after te: kd 0 (then the 0.001 default) and the amplitude the
  // largest response.
  for (int raw = 0; raw < 3; ++raw) rec(raw).slot[ksStop].value = 1e4;
  Mark({ksKd, ksA0});
  ASSERT_TRUE(EstimateKinetics(e, 1));
  EXPECT_EQ(rec(0).slot[ksKd].value, 0.001);
  EXPECT_DOUBLE_EQ(rec(2).slot[ksA0].value, OneToOne(4e-6)(110));
}

// The shared kd is the mean over the curves whose dissociation falls, and
// never above 0.1 /s.
TEST_F(KineticEstimateTest, TheSharedKdIsTheMeanOfTheFallingCurvesUpToATenth) {
  // 4 µM with a response that grows by 1 % a second after te: its own kd is -0.01.
  const auto rising = [](double t) { return OneToOne(4e-6)(std::min(t, 110.0)) * std::exp(0.01 * std::max(t - 110, 0.0)); };
  const struct {
    std::vector<std::function<double(double)>> curves;
    double kd;
    const char* why;
  } cases[] = {
      {{OneToOne(1e-6, 0.05), OneToOne(2e-6, 0.05), OneToOne(4e-6, 0.08)}, 0.06, "the mean below the cap"},
      {{OneToOne(1e-6, 0.3), OneToOne(2e-6, 0.3), OneToOne(4e-6, 0.3)}, 0.1, "0.3 /s is capped"},
      {{OneToOne(1e-6), OneToOne(2e-6), rising}, 0.02, "a rising dissociation is left out"},
  };
  for (const auto& c : cases) {
    Load(c.curves);
    Mark({ksKd});
    ASSERT_TRUE(EstimateKinetics(e, 1)) << c.why;
    for (int raw = 0; raw < 3; ++raw) EXPECT_NEAR(rec(raw).slot[ksKd].value, c.kd, 1e-9) << c.why << " curve " << raw;
  }
}

TEST_F(KineticEstimateTest, AnotherFlowCellsEstimateLeavesTheseCurvesAlone) {
  Mark({ksKa, ksKd, ksRmax, ksA0});
  rec(0).slot[ksKd].value = 0.5;
  rec(1).slot[ksA0].value = 7;
  EXPECT_FALSE(EstimateKinetics(e, 2)) << "flow cell 2 has nothing marked";
  EXPECT_EQ(rec(0).slot[ksKd].value, 0.5);
  EXPECT_EQ(rec(1).slot[ksA0].value, 7);
  EXPECT_TRUE(rec(0).slot[ksKd].estimate) << "the mark waits for flow cell 1";
  ASSERT_TRUE(EstimateKinetics(e, 1));
  EXPECT_NEAR(rec(0).slot[ksKd].value, 0.02, 1e-12);
}

// The later models start from the 1:1 estimate of the same curves, every
// curve of the analyte alike (the followers' values are the leader's).
TEST_F(KineticEstimateTest, TheLaterModelsStartFromTheOneToOneEstimate) {
  Mark({ksKa, ksKd, ksRmax});
  ASSERT_TRUE(EstimateKinetics(e, 1));
  const double ka = rec(0).slot[ksKa].value, kd = rec(0).slot[ksKd].value, rmax = rec(0).slot[ksRmax].value;
  const struct {
    int model;
    double rmax1, ka2, kd2, rmax2, drift;
  } cases[] = {
      {kmHeterogeneous, rmax / 2, ka / 10, kd * 10, rmax / 2, 0},
      {kmBivalent, rmax, 10 * kd / rmax, kd, 0, 0},
      {kmTwoState, rmax, 1e-3, 1e-3, 0, 0},
      {kmDrift, rmax, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    e.Ligands[1].Model = c.model;
    ASSERT_FALSE(RunKineticStage(e, {1, false, false, 0}).Failed);
    for (int raw = 0; raw < 3; ++raw) {
      for (int slot : {ksKa, ksKd, ksRmax, ksKa2, ksKd2, ksRmax2}) rec(raw).slot[slot].value = 0;
      rec(raw).slot[ksDrift].value = 5;
    }
    MarkUntypedForEstimate(e, 1);
    ASSERT_TRUE(EstimateKinetics(e, 1));
    for (int raw = 0; raw < 3; ++raw) {
      const TCurveKinetics& r = rec(raw);
      SCOPED_TRACE(testing::Message() << "model " << c.model << " curve " << raw);
      EXPECT_NEAR(r.slot[ksKa].value, ka, 1e-9 * ka);
      EXPECT_NEAR(r.slot[ksRmax].value, c.rmax1, 1e-9 * rmax);
      EXPECT_NEAR(r.slot[ksKa2].value, c.ka2, 1e-9 * std::fabs(c.ka2));
      EXPECT_NEAR(r.slot[ksKd2].value, c.kd2, 1e-9 * std::fabs(c.kd2));
      EXPECT_NEAR(r.slot[ksRmax2].value, c.rmax2, 1e-9 * rmax);
      if (c.model == kmDrift) EXPECT_EQ(r.slot[ksDrift].value, 0);
      for (int slot = ksKa; slot < kKineticSlots; ++slot)
        if (ModelUsesSlot(c.model, slot) && slot != ksStart && slot != ksStop && slot != ksJump)
          EXPECT_TRUE(r.slot[slot].fit) << "slot " << slot << " is fitted by default";
    }
  }
}

}  // namespace
}  // namespace kelvaris
