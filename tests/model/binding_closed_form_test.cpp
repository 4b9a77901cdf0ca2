// The closed-form binding models over a schedule of injections, against
// an independent numerical integration of their rate equations, against the
// single-injection models they generalise, and at the schedule's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/binding_models.h"
#include "model/curve_kinetics.h"
#include "model/kinetic_models.h"

namespace kelvaris {
namespace {

// The five models evaluated in closed form; the refusal and carry-over tests run every one of
// them, and the zero-rate test uses all five for the cases that hold for any model.
constexpr BindingModel kClosedFormModels[] = {BindingModel::OneToOne, BindingModel::MassTransport,
                                              BindingModel::Heterogeneous, BindingModel::TwoState,
                                              BindingModel::Drift};

// A schedule of injections and the sample times evaluated against it; the times are
// non-decreasing, since EvaluateBinding answers 10 for times that go back.
struct Layout {
  std::vector<BindingInjection> schedule;
  std::vector<double> times;
};

// One injection (a multi-cycle curve) and five of rising concentration with
// buffer between (a single-cycle curve); the times fall before, at and just
// after begins, inside the injections, at their ends, between and after.
const Layout kMulti{{{100, 280, 50e-9}}, {50, 100, 101, 150, 280, 281, 400, 900}};
// Each injection lasts 60 s with 120 s of buffer before the next, and each concentration doubles
// the one before, from 6.25 to 100 nM.
const Layout kSingle{{{100, 160, 6.25e-9}, {280, 340, 12.5e-9}, {460, 520, 25e-9}, {640, 700, 50e-9},
                      {820, 880, 100e-9}},
                     {100, 101, 130, 160, 220, 280, 310, 340, 500, 520, 700, 760, 880, 881, 1200}};

// Values start at -1 so that a slot the evaluator never wrote cannot pass as a zero response; the
// return code goes out through `code` unchecked, and the caller tests it.
std::vector<double> Evaluate(BindingModel model, const BindingRates& rates, const Layout& layout, int* code) {
  std::vector<double> values(layout.times.size(), -1);
  *code = EvaluateBinding(model, rates, layout.schedule, layout.times.data(), values.data(),
                          static_cast<int>(values.size()));
  return values;
}

TEST(ClosedFormBinding, AgreesWithIntegratedRateEquations) {
  // From `/usr/bin/python3 tools/binding_reference.py` (solve_ivp, Radau,
  // rtol 1e-12, segment by segment); rates {ka1, kd1, rmax1, ka2, kd2,
  // rmax2, km, drift, bulk}.
  const struct {
    BindingModel model;
    BindingRates rates;
    const Layout* layout;
    // One reference response per time of the layout, in the same order.
    std::vector<double> expected;
  } cases[] = {
      {BindingModel::OneToOne, {200000, 0.005, 80, 0, 0, 0, 0, 0, 3}, &kMulti,
       {0, 0, 3.79402989, 31.1404505, 52.7490393, 49.500915, 27.3028517, 2.24115454}},
      {BindingModel::OneToOne, {200000, 0.005, 80, 0, 0, 0, 0, 0, 3}, &kSingle,
       {0, 3.09968815, 5.73553411, 8.00337154, 3.7065888, 2.74590852, 10.5655533, 14.4141179, 20.3862175, 24.4854008, 39.4436591, 26.9981267, 57.1824301, 53.9121941, 10.939244}},
      {BindingModel::MassTransport, {200000, 0.005, 80, 0, 0, 0, 10000000, 0, 3}, &kMulti,
       {0, 0, 3.30716864, 17.052815, 41.2372075, 38.133234, 28.0746241, 9.2889194}},
      {BindingModel::MassTransport, {200000, 0.005, 80, 0, 0, 0, 10000000, 0, 3}, &kSingle,
       {0, 3.03842102, 4.11791485, 5.16617632, 1.92655942, 1.71380238, 6.82570635, 8.78892931, 12.8836717, 15.3132979, 26.9730947, 20.8542166, 45.697345, 42.5753369, 19.2698257}},
      {BindingModel::Heterogeneous, {200000, 0.005, 80, 1000000, 0.05, 30, 0, 0, 3}, &kMulti,
       {0, 0, 5.22146862, 46.0393813, 67.7490391, 63.7693561, 27.3400329, 2.24115454}},
      {BindingModel::Heterogeneous, {200000, 0.005, 80, 1000000, 0.05, 30, 0, 0, 3}, &kSingle,
       {0, 3.28201221, 8.45226278, 11.2226445, 3.86686696, 2.7538883, 15.6466473, 20.2731991, 29.8890698, 34.3744722, 54.4065385, 27.7430846, 77.1799665, 72.9344391, 10.9392462}},
      {BindingModel::TwoState, {200000, 0.01, 80, 0.004, 0.001, 0, 0, 0, 3}, &kMulti,
       {0, 0, 3.79205834, 28.6742345, 47.5071997, 44.2249536, 27.1637208, 16.7941567}},
      {BindingModel::TwoState, {200000, 0.01, 80, 0.004, 0.001, 0, 0, 0, 3}, &kSingle,
       {0, 3.09944027, 5.56090564, 7.45983206, 2.8541287, 2.13374969, 9.83771248, 13.2118398, 19.3558387, 22.9481695, 37.8299937, 25.1820847, 55.9519474, 52.6260973, 25.4498605}},
      {BindingModel::Drift, {200000, 0.005, 80, 0, 0, 0, 0, 0.01, 3}, &kMulti,
       {0, 0, 3.80402989, 31.6404505, 54.5490393, 51.310915, 30.3028517, 10.2411545}},
      {BindingModel::Drift, {200000, 0.005, 80, 0, 0, 0, 0, 0.01, 3}, &kSingle,
       {0, 3.10968815, 6.03553411, 8.60337154, 4.9065888, 4.54590852, 12.6655533, 16.8141179, 24.3862175, 28.6854008, 45.4436591, 33.5981267, 64.9824301, 61.7221941, 21.939244}},
      // Equal eigenvalues during the injection (ka1·C = ka2, kd1 = kd2 = 0).
      {BindingModel::TwoState, {200000, 0, 80, 0.01, 0, 0, 0, 0, 3}, &kMulti,
       {0, 0, 3.7960133, 34.4775472, 69.7760889, 66.7760889, 66.7760889, 66.7760889}},
      // Transport so slow against binding that y0·e^y0 overflows a double.
      {BindingModel::MassTransport, {10000000, 0.0001, 100, 0, 0, 0, 10000, 0, 3}, &kSingle,
       {0, 3.0000625, 3.00187498, 3.00374996, 0.00374996216, 0.00374996194, 3.00749992, 3.01124989, 3.02124978, 3.02624973, 3.05624943, 0.0562494249, 3.11624882, 0.116248816, 0.116248779}},
  };
  for (const auto& c : cases) {
    // The model number and the layout are traced so a failing value names its case.
    SCOPED_TRACE(static_cast<int>(c.model));
    SCOPED_TRACE(c.layout == &kMulti ? "multi-cycle" : "single-cycle");
    int code = -1;
    const std::vector<double> values = Evaluate(c.model, c.rates, *c.layout, &code);
    EXPECT_EQ(code, 0);
    // The tolerance is relative, so where the reference is 0 (times up to the first begin) the
    // value must be exactly 0.
    for (std::size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(values[i], c.expected[i], 1e-6 * std::fabs(c.expected[i])) << "at t = " << c.layout->times[i];
  }
}

// With a single injection the schedule models must reproduce EvaluateOneToOne and
// EvaluateMassTransport, which take the same curve as a TCurveKinetics record.
TEST(ClosedFormBinding, OneInjectionFromZeroIsTheSingleInjectionModel) {
  // Rates {ka, kd, rmax, km}: mass transport from strongly limiting to
  // nearly absent, a fast and a slow 1:1 interaction.
  const struct {
    double ka, kd, rmax, km, concentration;
  } cases[] = {{2e5, 5e-3, 80, 1e7, 50e-9}, {1e6, 2e-2, 120, 5e6, 200e-9}, {3e4, 1e-4, 40, 1e10, 1e-6}};
  const double begin = 60, end = 250, bulk = 2.5;
  std::vector<double> times;
  // 1201 times, 0 to 600 s by 0.5 s; 0.5 is exact in binary, so the sum reaches 600 exactly.
  for (double t = 0; t <= 600; t += 0.5) times.push_back(t);
  const int n = static_cast<int>(times.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ka);
    // The record holds the same curve in slots: concentration, km, ka, kd, rmax, the injection's
    // start and stop, and the bulk jump.
    TCurveKinetics record;
    record.slot[ksConc].value = c.concentration;
    record.slot[ksKm].value = c.km;
    record.slot[ksKa].value = c.ka;
    record.slot[ksKd].value = c.kd;
    record.slot[ksRmax].value = c.rmax;
    record.slot[ksStart].value = begin;
    record.slot[ksStop].value = end;
    record.slot[ksJump].value = bulk;
    // Fields left unnamed stay zero, so ka2, kd2, rmax2 and drift take no part.
    const BindingRates rates{.ka1 = c.ka, .kd1 = c.kd, .rmax1 = c.rmax, .km = c.km, .bulk = bulk};
    const BindingInjection schedule[] = {{begin, end, c.concentration}};
    const struct {
      BindingModel model;
      // The single-injection evaluator paired with the model; it returns 0 on success, as
      // EvaluateBinding does.
      int (*single)(const TCurveKinetics&, const double*, double*, int);
      double tolerance;
    } pairs[] = {{BindingModel::OneToOne, EvaluateOneToOne, 1e-12},
                 {BindingModel::MassTransport, EvaluateMassTransport, 1e-10}};
    for (const auto& p : pairs) {
      std::vector<double> ours(n), theirs(n);
      ASSERT_EQ(EvaluateBinding(p.model, rates, schedule, times.data(), ours.data(), n), 0);
      ASSERT_EQ(p.single(record, times.data(), theirs.data(), n), 0);
      for (int i = 0; i < n; ++i)
        EXPECT_NEAR(ours[i], theirs[i], p.tolerance * std::fabs(theirs[i])) << "at t = " << times[i];
    }
  }
}

// Each malformed time list or schedule must give code 10 for each closed-form model.
TEST(ClosedFormBinding, RefusesTimesOutOfOrderAndOverlappingSchedules) {
  const struct {
    const char* what;
    std::vector<BindingInjection> schedule;
    std::vector<double> times;
  } cases[] = {
      {"times going back", {{10, 20, 1e-7}}, {5, 15, 12, 30}},
      {"a time that is not a number", {{10, 20, 1e-7}}, {5, NAN, 30}},
      {"injections overlapping", {{10, 20, 1e-7}, {19, 30, 2e-7}}, {5, 15, 25}},
      {"an injection ending before it begins", {{20, 10, 1e-7}}, {5, 15, 25}},
  };
  // Every rate is non-zero, so each refusal comes from the times or the schedule and not from the
  // rates.
  const BindingRates rates{.ka1 = 1e5, .kd1 = 1e-3, .rmax1 = 50, .ka2 = 1e-3, .kd2 = 1e-3, .rmax2 = 10, .km = 1e8};
  for (const auto& c : cases) {
    for (BindingModel model : kClosedFormModels) {
      SCOPED_TRACE(std::string(c.what) + ", model " + std::to_string(static_cast<int>(model)));
      std::vector<double> values(c.times.size());
      EXPECT_EQ(EvaluateBinding(model, rates, c.schedule, c.times.data(), values.data(),
                                static_cast<int>(values.size())),
                10);
    }
  }
}

TEST(ClosedFormBinding, CarriesTheBoundStateIntoTheNextInjection) {
  // At the second injection's begin the curve is still in the first one's
  // dissociation; a moment later it rises from exactly there, plus the bulk.
  const BindingRates rates{.ka1 = 2e5, .kd1 = 5e-3, .rmax1 = 80, .ka2 = 4e-3, .kd2 = 1e-3, .rmax2 = 30,
                           .km = 1e7, .drift = 0.01, .bulk = 3};
  const BindingInjection both[] = {{100, 160, 25e-9}, {280, 340, 50e-9}};
  const BindingInjection firstOnly[] = {{100, 160, 25e-9}};
  for (BindingModel model : kClosedFormModels) {
    SCOPED_TRACE(static_cast<int>(model));
    // The second time is 1e-9 s past the second begin: at 280 itself the response is still the
    // first injection's dissociation, and just past it the bulk has been added.
    const double times[] = {280, 280 + 1e-9};
    // `alone` has one slot because only the first time (t = 280) is evaluated against the first
    // injection alone.
    double single[2], alone[1];
    ASSERT_EQ(EvaluateBinding(model, rates, both, times, single, 2), 0);
    ASSERT_EQ(EvaluateBinding(model, rates, firstOnly, times, alone, 1), 0);
    // The first injection must leave a real bound response at 280, so that the comparisons below
    // test carried state and not two zeros.
    EXPECT_GT(alone[0], 1);
    EXPECT_NEAR(single[0], alone[0], 1e-12 * alone[0]);
    // The bulk is compared absolutely to 1e-6, because 1e-9 s of association adds next to nothing.
    EXPECT_NEAR(single[1], alone[0] + rates.bulk, 1e-6);
  }
}

TEST(ClosedFormBinding, NothingBindsWithoutAnalyteSitesOrTransport) {
  // Zero rates stay finite: only the bulk jump shows, inside the injections.
  const BindingRates base{.ka1 = 2e5, .kd1 = 5e-3, .rmax1 = 80, .ka2 = 4e-3, .kd2 = 1e-3, .rmax2 = 30,
                          .km = 1e7, .bulk = 3};
  // Each copy of base zeroes one path to binding.
  BindingRates noKa = base, noSites = base, noTransport = base, noRelease = base;
  noKa.ka1 = noKa.ka2 = 0;
  noSites.rmax1 = noSites.rmax2 = 0;
  noTransport.ka2 = noTransport.kd2 = 0;
  // km 0 is tried only with MassTransport, where transport is the only route to the surface.
  noTransport.km = 0;
  // With no analyte and kd, ka2 and kd2 all 0, TwoState has nothing to move between its states.
  noRelease.kd1 = noRelease.kd2 = noRelease.ka2 = 0;
  const struct {
    const char* what;
    BindingRates rates;
    double concentration;
    std::vector<BindingModel> models;
  } cases[] = {
      {"ka 0", noKa, 50e-9, {std::begin(kClosedFormModels), std::end(kClosedFormModels)}},
      {"rmax 0", noSites, 50e-9, {std::begin(kClosedFormModels), std::end(kClosedFormModels)}},
      {"concentration 0", base, 0, {std::begin(kClosedFormModels), std::end(kClosedFormModels)}},
      {"km 0", noTransport, 50e-9, {BindingModel::MassTransport}},
      {"kd and the second step 0, no analyte", noRelease, 0, {BindingModel::TwoState}},
  };
  // The concentrations here are overwritten per case before use.
  const BindingInjection schedule[] = {{10, 20, 0}, {30, 40, 0}};
  const double times[] = {5, 10, 15, 20, 25, 35, 40, 100};
  // The bulk shows on (begin, end]: at 10 and 30 the response is still 0, at 20 and 40 it is 3,
  // and at 25 and 100 it is 0 again.
  const double bulkOnly[] = {0, 0, 3, 3, 0, 3, 3, 0};
  for (const auto& c : cases) {
    BindingInjection withConcentration[] = {schedule[0], schedule[1]};
    for (BindingInjection& j : withConcentration) j.concentration = c.concentration;
    for (BindingModel model : c.models) {
      SCOPED_TRACE(std::string(c.what) + ", model " + std::to_string(static_cast<int>(model)));
      double values[8];
      ASSERT_EQ(EvaluateBinding(model, c.rates, withConcentration, times, values, 8), 0);
      // Compared exactly: with nothing binding, no rounding residue may appear beside the bulk.
      for (int i = 0; i < 8; ++i) EXPECT_EQ(values[i], bulkOnly[i]) << "at t = " << times[i];
    }
  }
}

}  // namespace
}  // namespace kelvaris
