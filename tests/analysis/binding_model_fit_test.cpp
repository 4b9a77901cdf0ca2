// The later kinetic models through the program's fit: three concentrations
// of each model's own curves with a small deterministic ripple, every
// parameter started 20 % off, must come back within a few standard errors
// of the values the curves were made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/fit_parameters.h"
#include "analysis/fit_status.h"
#include "analysis/kinetic_fit.h"
#include "analysis/kinetic_texts.h"
#include "kinetic_test_run.h"

namespace kelvaris {
namespace {

using test::KineticRun;

struct TrueValue {
  int slot;
  double value;
};

struct ModelCase {
  const char* name;
  int model;
  std::vector<TrueValue> truth;  // the slots the model fits
};

const ModelCase kCases[] = {
    {"heterogeneous ligand",
     kmHeterogeneous,
     {{ksKa, 1e5}, {ksKd, 1e-3}, {ksRmax, 40}, {ksKa2, 2e5}, {ksKd2, 2e-2}, {ksRmax2, 30}}},
    {"bivalent analyte", kmBivalent, {{ksKa, 1e5}, {ksKd, 1e-2}, {ksKa2, 1e-3}, {ksKd2, 2e-3}, {ksRmax, 100}}},
    {"two state", kmTwoState, {{ksKa, 1e5}, {ksKd, 1e-2}, {ksKa2, 5e-3}, {ksKd2, 1e-3}, {ksRmax, 50}}},
    {"ka kd drift", kmDrift, {{ksKa, 1e5}, {ksKd, 1e-3}, {ksRmax, 50}, {ksDrift, 0.01}}},
};

// 20, 100 and 500 nM injected from 10 to 210 s, a point a second to 600 s;
// the curves are the model's own at the true values plus a ripple of
// ±0.05 RU, then every fitted value moves 20 % off (a drift from 0).
KineticRun RunOf(const ModelCase& c) {
  KineticRun run;
  for (double conc : {2e-8, 1e-7, 5e-7}) {
    TCurveKinetics r;
    r.model = c.model;
    r.slot[ksConc].value = conc;
    r.slot[ksStart].value = 10;
    r.slot[ksStop].value = 210;
    for (const TrueValue& v : c.truth) r.slot[v.slot] = {v.value, 0, 0, 1};
    run.records.push_back(r);
    std::vector<double> t, y(601);
    for (int i = 0; i <= 600; ++i) t.push_back(i);
    EXPECT_EQ(EvaluateModel(run.records.back(), t.data(), y.data(), 601), 0) << c.name;
    for (int i = 0; i <= 600; ++i) y[static_cast<std::size_t>(i)] += 0.05 * std::sin(0.7 * i + conc * 1e8);
    run.times.push_back(t);
    run.responses.push_back(y);
  }
  for (std::size_t k = 0; k < run.records.size(); ++k)
    for (const TrueValue& v : c.truth) {
      double& value = run.records[k].slot[v.slot].value;
      value = v.slot == ksDrift ? 0 : value * 1.2;
      if (k > 0) run.Link(static_cast<int>(k), v.slot, 0);
    }
  return run;
}

TEST(BindingModelFit, EachLaterModelFitsBackToTheValuesItsCurvesWereMadeFrom) {
  for (const ModelCase& c : kCases) {
    KineticRun run = RunOf(c);
    ASSERT_EQ(run.Fit({}, {}, KineticModel{}), frOk) << c.name;
    const TCurveKinetics& lead = run.records[0];
    for (const TrueValue& v : c.truth) {
      const KineticParameter& p = lead.slot[v.slot];
      EXPECT_GT(p.error, 0) << c.name << " slot " << v.slot;
      EXPECT_LE(std::fabs(p.value - v.value), 4 * p.error) << c.name << " slot " << v.slot << " at " << p.value;
      EXPECT_LT(p.error, 0.01 * std::fabs(v.value)) << c.name << " slot " << v.slot << ": the ripple is small";
    }
  }
}

// A later model lists exactly the slots it reads, and never the
// dissociation amplitude, which none of them reads.
TEST(BindingModelFit, EachLaterModelFreesTheSlotsItReads) {
  for (const ModelCase& c : kCases) {
    TCurveKinetics r;
    r.model = c.model;
    for (KineticParameter& p : r.slot) p.fit = 1;
    const int raw[] = {0};
    std::vector<TCurveKinetics> records{r};
    const std::vector<FitParameterEntry> entries = ListFreeParameters({0, 0, raw}, records, FitControl{});
    std::vector<int> listed;
    for (const FitParameterEntry& e : entries) listed.push_back(e.slot);
    std::vector<int> expected;
    for (int slot = 0; slot < kKineticSlots; ++slot)
      if (ModelUsesSlot(c.model, slot)) expected.push_back(slot);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected) << c.name;
  }
}

// The two-state model's KD is the overall one; the other two-step models
// show the first step's.
TEST(BindingModelFit, TheTwoStateKDIsTheOverallOne) {
  TCurveKinetics r;
  r.slot[ksKa].value = 1e5, r.slot[ksKd].value = 1e-2, r.slot[ksKa2].value = 5e-3, r.slot[ksKd2].value = 1e-3;
  const struct {
    int model;
    double kD;
  } cases[] = {{kmTwoState, 1e-7 / 6}, {kmBivalent, 1e-7}, {kmHeterogeneous, 1e-7}, {kmDrift, 1e-7}};
  for (const auto& c : cases) {
    r.model = c.model;
    const KineticKD k = KineticKDOf(r);
    EXPECT_TRUE(k.known) << c.model;
    EXPECT_NEAR(k.value, c.kD, 1e-12 * c.kD) << c.model;
  }
}

}  // namespace
}  // namespace kelvaris
