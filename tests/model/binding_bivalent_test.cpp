#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/binding_models.h"
#include "model/binding_ode.h"
#include "model/kinetic_models.h"

namespace kelvaris {
namespace {

struct TimedResponse {
  double t, response;
};

// The rates tools/bivalent_reference.py integrates.
BindingRates ReferenceRates() {
  BindingRates r;
  r.ka1 = 1.0e5;
  r.kd1 = 1.0e-3;
  r.rmax1 = 120;
  r.ka2 = 2.0e-4;
  r.kd2 = 5.0e-3;
  r.bulk = 3;
  return r;
}

// One injection of 50 nM from 10 to 130 s.
std::vector<BindingInjection> MultiCycle() { return {{10, 130, 50e-9}}; }

// Five injections of 60 s every 150 s from 20 s, 6.25 nM doubling to 100 nM.
std::vector<BindingInjection> SingleCycle() {
  std::vector<BindingInjection> s;
  for (int k = 0; k < 5; ++k) s.push_back({20.0 + 150 * k, 80.0 + 150 * k, 6.25e-9 * std::pow(2.0, k)});
  return s;
}

std::vector<double> Evaluate(const BindingRates& r, const std::vector<BindingInjection>& schedule,
                             const std::vector<double>& times, int* code = nullptr) {
  std::vector<double> v(times.size(), -1);
  const int c = EvaluateBinding(BindingModel::Bivalent, r, schedule, times.data(), v.data(), int(times.size()));
  if (code) *code = c;
  EXPECT_EQ(c, 0);
  return v;
}

std::vector<double> EvenTimes(double from, double to, int n) {
  std::vector<double> t(n);
  for (int i = 0; i < n; ++i) t[i] = from + (to - from) * i / (n - 1);
  return t;
}

// From scipy's solve_ivp (Radau, rtol 1e-12, atol 1e-14 RU, stepping to every
// edge and time; LSODA agrees within 2e-13): `/usr/bin/python3
// tools/bivalent_reference.py`. Times at a begin, an end, inside the
// injections, between them and after the last.
TEST(BivalentBindingTest, MatchesAnIndependentIntegration) {
  const struct {
    const char* name;
    std::vector<BindingInjection> schedule;
    std::vector<TimedResponse> expected;
  } cases[] = {
      {"multi-cycle",
       MultiCycle(),
       {{5, 0}, {10, 0}, {40, 19.294725}, {130, 50.07509131}, {130.5, 47.06276935}, {200, 45.62051708},
        {400, 42.5170489}}},
      {"single-cycle",
       SingleCycle(),
       {{20, 0}, {50, 5.198430326}, {80, 7.303046082}, {120, 4.232601804}, {170, 4.181076477},
        {200, 11.23263987}, {230, 15.00730279}, {380, 27.81313524}, {500, 37.56659008}, {680, 65.91956758},
        {700, 62.26682473}, {1000, 54.2795535}, {1200, 50.10044452}}},
  };
  for (const auto& c : cases) {
    std::vector<double> times;
    for (const TimedResponse& p : c.expected) times.push_back(p.t);
    const std::vector<double> v = Evaluate(ReferenceRates(), c.schedule, times);
    for (std::size_t i = 0; i < times.size(); ++i)
      EXPECT_NEAR(v[i], c.expected[i].response, 1e-6 * std::fabs(c.expected[i].response))
          << c.name << " at " << times[i];
  }
}

// Without the second step the model is the 1:1 interaction, whose closed
// form (bulk included) is known.
TEST(BivalentBindingTest, WithoutTheSecondStepIsTheOneToOneInteraction) {
  BindingRates r = ReferenceRates();
  r.ka2 = r.kd2 = 0;
  TCurveKinetics record;
  record.slot[ksConc].value = 50e-9;
  record.slot[ksKa].value = r.ka1;
  record.slot[ksKd].value = r.kd1;
  record.slot[ksRmax].value = r.rmax1;
  record.slot[ksStart].value = 10;
  record.slot[ksStop].value = 130;
  record.slot[ksJump].value = r.bulk;
  const std::vector<double> times = EvenTimes(0, 600, 601);
  std::vector<double> closed(times.size());
  ASSERT_EQ(EvaluateOneToOne(record, times.data(), closed.data(), int(times.size())), 0);
  const std::vector<double> v = Evaluate(r, MultiCycle(), times);
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_NEAR(v[i], closed[i], 1e-8 * std::fabs(closed[i]) + 1e-12) << "at " << times[i];
}

// The fitted values must not depend on the integrator's tolerances: tighter
// ones move no response by more than 1e-8 of itself (the single-cycle case,
// and a stiff one where ka2·B is 100 times the fastest kd).
TEST(BivalentBindingTest, TighterTolerancesDoNotMoveTheResponses) {
  BindingRates stiff = ReferenceRates();
  stiff.ka2 = 0.1;
  const struct {
    const char* name;
    BindingRates rates;
  } cases[] = {{"reference rates", ReferenceRates()}, {"stiff", stiff}};
  const std::vector<BindingInjection> schedule = SingleCycle();
  const std::vector<double> times = EvenTimes(0, 1200, 2000);
  const int n = int(times.size());
  for (const auto& c : cases) {
    std::vector<double> normal(n), tight(n);
    ASSERT_EQ(IntegrateBivalentBinding(c.rates, schedule, times.data(), normal.data(), n, OdeTolerance{}), 0);
    ASSERT_EQ(IntegrateBivalentBinding(c.rates, schedule, times.data(), tight.data(), n, OdeTolerance{1e-12, 1e-14}),
              0);
    double worst = 0;
    for (int i = 0; i < n; ++i) {
      if (tight[i] == 0)
        EXPECT_EQ(normal[i], 0) << c.name << " at " << times[i];
      else
        worst = std::max(worst, std::fabs(normal[i] - tight[i]) / std::fabs(tight[i]));
    }
    EXPECT_LT(worst, 1e-8) << c.name;
  }
}

// The bound state goes on from one injection into the next: at the second
// begin the response is the first injection's dissociation there, and just
// after it that response plus the bulk.
TEST(BivalentBindingTest, CarriesTheBoundStateIntoTheNextInjection) {
  const std::vector<BindingInjection> both = SingleCycle();
  const std::vector<BindingInjection> first = {both[0]};
  const double begin = both[1].begin;
  const std::vector<double> times = {begin - 1, begin, begin + 1e-6};
  const std::vector<double> carried = Evaluate(ReferenceRates(), both, times);
  const std::vector<double> alone = Evaluate(ReferenceRates(), first, times);
  EXPECT_NEAR(carried[0], alone[0], 1e-9 * alone[0]);
  EXPECT_NEAR(carried[1], alone[1], 1e-9 * alone[1]);
  EXPECT_NEAR(carried[2], alone[2] + ReferenceRates().bulk, 1e-6);
}

// ka2·B a million times kd2: the step size is not held to the fast scale.
TEST(BivalentBindingTest, AStiffSurfaceCompletesWithFiniteBoundedResponses) {
  BindingRates r = ReferenceRates();
  r.ka2 = 10;
  r.kd2 = 1e-4;
  r.rmax1 = 1000;
  const std::vector<double> times = EvenTimes(0, 1200, 2000);
  const std::vector<double> v = Evaluate(r, SingleCycle(), times);
  for (std::size_t i = 0; i < times.size(); ++i) {
    ASSERT_TRUE(std::isfinite(v[i])) << "at " << times[i];
    EXPECT_GE(v[i], -1e-9) << "at " << times[i];
    EXPECT_LE(v[i], r.rmax1 + r.bulk) << "at " << times[i];
  }
  EXPECT_GT(v.back(), 1);
}

TEST(BivalentBindingTest, RefusesTimesOutOfOrderAndRatesItCannotIntegrate) {
  BindingRates nan = ReferenceRates();
  nan.ka2 = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    BindingRates rates;
    std::vector<double> times;
  } cases[] = {
      {"times out of order", ReferenceRates(), {40, 30, 50}},
      {"a rate that is not a number", nan, {40, 50, 60}},
  };
  for (const auto& c : cases) {
    std::vector<double> v(c.times.size());
    EXPECT_EQ(EvaluateBinding(BindingModel::Bivalent, c.rates, MultiCycle(), c.times.data(), v.data(),
                              int(c.times.size())),
              10)
        << c.name;
  }
}

}  // namespace
}  // namespace kelvaris
