// The affinity fit's profile intervals against an independent profile
// computed with scipy, an open side where the data cannot place a
// parameter, and the stop request.
#include "analysis/affinity_intervals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "affinity_test_run.h"

namespace kelvaris {
namespace {

using test::AffinityInjection;
using test::AffinityRun;
using test::kTwoSiteData;

// One parameter's reference interval from the independent profile: its lower and upper bound.
struct Expected {
  const char* name;
  double lower, upper;
};

// Both sides to 5 significant digits; the two computations agree to 1e-7.
void ExpectIntervals(const FitIntervals& got, const std::vector<Expected>& want, const std::string& what) {
  // An ASSERT here leaves only this helper, so the calling test still checks its remaining cases.
  ASSERT_TRUE(got.complete) << what;
  ASSERT_EQ(got.parameters.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const ParameterInterval& p = got.parameters[i];
    const Expected& w = want[i];
    EXPECT_EQ(p.name, w.name) << what;
    EXPECT_FALSE(p.lower.open || p.upper.open) << what << " " << w.name;
    // The tolerance is relative to the reference: the kd lower bound 1.887478257e-08 allows about
    // ±1.9e-13.
    EXPECT_NEAR(p.lower.value, w.lower, 1e-5 * std::fabs(w.lower)) << what << " " << w.name;
    EXPECT_NEAR(p.upper.value, w.upper, 1e-5 * std::fabs(w.upper)) << what << " " << w.name;
  }
}

TEST(AffinityIntervals, TwoSiteFitsAgreeWithAnIndependentProfile) {
  // From `/usr/bin/python3 tools/profile_reference.py` (least_squares refits,
  // brentq crossings) on the 60 raw points: n 60, level SSR_min·(1 + F/(n − p)).
  const struct {
    const char* what;
    int flags;
    // Free parameters: 4 when each site fits its own Rmax (kd, rmax1, kd2, rmax2), and 3 when the
    // shared Rmax stands for both.
    int free;
    double ssrMin;
    std::vector<Expected> intervals;
  } cases[] = {
      {"each site has its own fitted Rmax",
       afTwoSites | afRmax1Local | afRmax1Fitted | afRmax2Local | afRmax2Fitted,
       4,
       20.48380624,
       {{"kd", 1.887478257e-08, 2.206968329e-08},
        {"rmax1", 29.50746453, 31.32085116},
        {"kd2", 1.358802903e-06, 1.676267958e-06},
        {"rmax2", 28.72358698, 30.43802543}}},
      {"both sites read the shared Rmax",
       afTwoSites,
       3,
       20.8359936,
       {{"global_rmax", 29.76202442, 30.21592991},
        {"kd", 1.89238076e-08, 2.069119912e-08},
        {"kd2", 1.350186972e-06, 1.570338083e-06}}},
  };
  for (const auto& c : cases) {
    // Each case starts a fresh run on the same 60 points, so flags from the case before cannot
    // carry over.
    AffinityRun run;
    run.Load(kTwoSiteData, 1, {1});
    run.SetFlags(1, c.flags);
    ASSERT_EQ(run.Run().Warnings.at(1), "") << c.what;
    const FitIntervals got = AffinityIntervals(run.e, 1, 1, {});
    EXPECT_EQ(got.points, 60) << c.what;
    EXPECT_EQ(got.free, c.free) << c.what;
    EXPECT_NEAR(got.ssrMin, c.ssrMin, 1e-6 * c.ssrMin) << c.what;
    ExpectIntervals(got, c.intervals, c.what);
    // Only global_rmax has owner 0; every other parameter has owner 1.
    for (const ParameterInterval& p : got.parameters) EXPECT_EQ(p.owner, p.name == "global_rmax" ? 0 : 1) << c.what;
  }
}

// Concentrations a thousandth of KD and less: the points lie on a straight
// line whose slope Rmax/KD alone they fix.
std::vector<AffinityInjection> FarBelowKd() {
  std::vector<AffinityInjection> out;
  // A fixed seed gives the same noise on every run; the unsigned state wraps modulo 2^32.
  unsigned state = 99;
  for (double c : {1e-9, 2e-9, 4e-9, 8e-9, 1.6e-8}) {
    std::vector<double> values;
    for (int i = 0; i < 6; ++i) {
      state = state * 1103515245u + 12345u;
      // Rmax 5000 and KD 10 µM: the top point gives 5000·1.6e-8/1.0016e-5 ≈ 7.99, still near the
      // line. Sixteen bits of state give noise uniform within ±0.05.
      values.push_back(5000 * c / (1e-5 + c) + 0.1 * (((state >> 8) & 0xFFFF) / 65535.0 - 0.5));
    }
    out.push_back({1, 1, c, values});
  }
  return out;
}

TEST(AffinityIntervals, AnUndeterminedParameterIsOpenUpward) {
  AffinityRun run;
  run.Load(FarBelowKd(), 1, {1});
  ASSERT_EQ(run.Run().Warnings.at(1), "");
  const FitIntervals got = AffinityIntervals(run.e, 1, 1, {});
  ASSERT_TRUE(got.complete);
  // The one-site fit with shared Rmax has two parameters, KD and Rmax.
  ASSERT_EQ(got.parameters.size(), 2u);
  for (const ParameterInterval& p : got.parameters) {
    EXPECT_TRUE(p.upper.open) << p.name << ": nothing bends the line";
    EXPECT_GT(p.upper.value, p.value) << p.name << ": the last value tried lies above the fit";
    EXPECT_FALSE(p.lower.open) << p.name << ": a small KD would bend it";
    EXPECT_LT(p.lower.value, p.value) << p.name;
  }
}

TEST(AffinityIntervals, AStopRequestEndsTheComputation) {
  AffinityRun run;
  run.Load(kTwoSiteData, 1, {1});
  run.SetFlags(1, afTwoSites | afRmax1Local | afRmax1Fitted | afRmax2Local | afRmax2Fitted);
  ASSERT_EQ(run.Run().Warnings.at(1), "");
  // The first run never sets the flag, so progress must rise strictly and end at exactly 1.
  std::atomic<bool> stop{false};
  std::vector<double> heard;
  IntervalRun control;
  control.stop = &stop;
  control.progress = [&](double f) { heard.push_back(f); };
  const FitIntervals whole = AffinityIntervals(run.e, 1, 1, control);
  ASSERT_TRUE(whole.complete);
  ASSERT_FALSE(heard.empty());
  for (std::size_t i = 1; i < heard.size(); ++i) EXPECT_GT(heard[i], heard[i - 1]);
  EXPECT_DOUBLE_EQ(heard.back(), 1.0);

  heard.clear();
  // The second run sets stop inside its first progress report. The computation must then return
  // incomplete, with no interval and no further report.
  control.progress = [&](double f) {
    heard.push_back(f);
    stop = true;
  };
  const FitIntervals stopped = AffinityIntervals(run.e, 1, 1, control);
  EXPECT_FALSE(stopped.complete);
  EXPECT_TRUE(stopped.parameters.empty()) << "stopped within the first parameter";
  EXPECT_EQ(heard.size(), 1u) << "nothing runs after the request";
}

}  // namespace
}  // namespace kelvaris
