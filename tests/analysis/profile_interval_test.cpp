// The profile engine on profiles whose crossings are known by hand, and the
// F quantile against scipy.
#include "analysis/profile_interval.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include "analysis/f_quantile.h"

namespace kelvaris {
namespace {

// Each row must match to a relative 1e-9, so the 4052.18 row allows about 4e-6 of absolute error.
// Probabilities of 0 or 1, outside that range or NaN, and a zero denominator must all give NaN
// rather than a number.
TEST(FQuantile, AgreesWithScipy) {
  // scipy.stats.f.ppf(p, 1, m), printed by
  //   /usr/bin/python3 -c "from scipy.stats import f; print(f.ppf(0.95, 1, 10))"
  // and so on; kept to 12 digits, checked to 1e-9.
  const struct {
    double p, m, f;
  } rows[] = {
      {0.95, 1, 161.447638798},   {0.95, 2, 18.5128205128},   {0.95, 3, 10.127964486},
      {0.95, 5, 6.6078909737},    {0.95, 10, 4.96460274373},  {0.95, 30, 4.17087678577},
      {0.95, 100, 3.93614298631}, {0.95, 1000, 3.85077466814}, {0.95, 5997, 3.84300991563},
      {0.95, 100000, 3.84155181374}, {0.99, 1, 4052.18069548}, {0.99, 3, 34.1162215645},
      {0.99, 30, 7.56247609464},  {0.99, 100000, 6.6351498918},
  };
  for (const auto& r : rows) EXPECT_NEAR(FQuantileOneNumerator(r.p, r.m), r.f, 1e-9 * r.f) << r.p << " " << r.m;
  for (double p : {0.0, 1.0, -0.5, std::nan("")}) EXPECT_TRUE(std::isnan(FQuantileOneNumerator(p, 10))) << p;
  EXPECT_TRUE(std::isnan(FQuantileOneNumerator(0.95, 0)));
}

TEST(ProfileLevel, IsTheMinimumRaisedByTheFQuantileShare) {
  // n − p = 10: F(0.95; 1, 10) = 4.96460274373 (scipy), level = 2·(1 + F/10).
  EXPECT_NEAR(ProfileLevel(2, 13, 3), 2 * (1 + 4.96460274373 / 10), 1e-9);
  // With 3 points and 3 parameters n − p is 0; the level must then be infinite, not NaN from a
  // division by zero.
  EXPECT_TRUE(std::isinf(ProfileLevel(2, 3, 3))) << "no degrees of freedom left";
}

// Stands for an unbounded lowest or highest limit in the rows below.
double Inf() { return std::numeric_limits<double>::infinity(); }

// ssrMin 10, level 14: a crossing wherever the excess reaches 4.
TEST(ProfileParameter, FindsTheCrossingsOfKnownProfiles) {
  // lower and upper are the expected ends and lowerOpen and upperOpen whether each side should
  // stay open. smallest keeps its default 0 except in the last row.
  const struct {
    const char* what;
    std::function<double(double)> profile;
    bool log;
    double optimum, step, lowest, highest;
    double lower, upper;
    bool lowerOpen, upperOpen;
    double smallest = 0;
  } rows[] = {
      {"symmetric parabola", [](double x) { return 10 + (x - 3) * (x - 3); }, false, 3, 1, -Inf(), Inf(), 1, 5,
       false, false},
      {"flatter above: asymmetric", [](double x) { return 10 + (x < 3 ? 1 : 0.25) * (x - 3) * (x - 3); }, false, 3,
       0.3, -Inf(), Inf(), 1, 7, false, false},
      {"parabola in log x", [](double x) { return 10 + std::pow(std::log(x / 2), 2); }, true, 2, 0.1, 0, Inf(),
       2 * std::exp(-2), 2 * std::exp(2), false, false},
      {"levels off below the level above: open at the limit",
       [](double x) { return 10 + (x < 3 ? (x - 3) * (x - 3) : std::min((x - 3) * (x - 3), 1.0)); }, false, 3, 1,
       -Inf(), 50, 1, 50, false, true},
      {"limit before the crossing below", [](double x) { return 10 + (x - 3) * (x - 3); }, false, 3, 0.5, 2, Inf(), 2,
       5, true, false},
      {"flat on a log scale: open at six decades", [](double x) { return 10.0 + (x < 2 ? 5 : 0); }, true, 2, 0, 0,
       Inf(), 2, 2e6, false, true},
      {"a rate at its limit 0: open below, sought upward from the smallest value",
       [](double x) { return 10 + (x / 1e-3) * (x / 1e-3); }, true, 0, 0, 0, Inf(), 0, 2e-3, true, false, 1e-9},
  };
  // Worked crossings: 10 + (x − 3)² reaches 14 at 1 and 5. The flatter side needs 0.25(x − 3)² =
  // 4, so 7. log(x/2) = ±2 gives 2e^±2. Capping the excess at 1 above 3 leaves that side open at
  // the limit 50. A lowest of 2 cuts off the crossing at 1. The flat log profile opens at 2·10⁶,
  // six decades up. (x/1e-3)² = 4 gives 2e-3 when the search starts at 1e-9.
  for (const auto& r : rows) {
    ProfileProblem p;
    p.optimum = r.optimum;
    p.step = r.step;
    p.logScale = r.log;
    p.lowest = r.lowest;
    p.highest = r.highest;
    p.smallest = r.smallest;
    p.ssrMin = 10;
    p.level = 14;
    int calls = 0;
    // Wrapped so that the number of refits each row needs can be bounded.
    p.profile = [&](double x) {
      ++calls;
      return r.profile(x);
    };
    // Passes a default IntervalRun, so no stop flag or progress callback is set.
    const ProfileOutcome out = ProfileParameter(p, {});
    EXPECT_FALSE(out.stopped) << r.what;
    EXPECT_EQ(out.lower.open, r.lowerOpen) << r.what;
    EXPECT_EQ(out.upper.open, r.upperOpen) << r.what;
    // An open side's value is the last one tried; for the flat profile
    // below 2 the crossing is the jump itself.
    EXPECT_NEAR(out.lower.value, r.lower, 1e-6 * std::fabs(r.lower)) << r.what;
    // The tolerance is relative; for the open end 2e6 it allows an error of 2.
    EXPECT_NEAR(out.upper.value, r.upper, 1e-6 * std::fabs(r.upper)) << r.what;
    EXPECT_LT(calls, 80) << r.what << ": a smooth profile takes a few refits per side";
  }
}

// The cubic term makes the two sides differ slightly while the profile stays smooth. Both
// crossings must close within 16 profile calls in all.
TEST(ProfileParameter, ASmoothProfileTakesFewRefits) {
  ProfileProblem p;
  p.optimum = 3;
  p.step = 1;
  p.lowest = -Inf();
  p.highest = Inf();
  p.ssrMin = 10;
  p.level = 14;
  int calls = 0;
  p.profile = [&](double x) {
    ++calls;
    return 10 + (x - 3) * (x - 3) + 0.1 * std::pow(x - 3, 3);
  };
  const ProfileOutcome out = ProfileParameter(p, {});
  EXPECT_FALSE(out.lower.open || out.upper.open);
  EXPECT_LE(calls, 16);
}

// NaN above 4.5 stands for a refit that fails. The upper crossing of 10 + 0.5(x − 3)² would be at
// 3 + √8 ≈ 5.83, so that side can only end open inside (4.25, 4.5]. The lower crossing 3 − √8 ≈
// 0.17 is still found.
TEST(ProfileParameter, ARefitThatKeepsFailingLeavesTheSideOpenAtTheLastValueInside) {
  ProfileProblem p;
  p.optimum = 3;
  p.step = 1;
  p.lowest = -Inf();
  p.highest = Inf();
  p.ssrMin = 10;
  p.level = 14;
  p.profile = [](double x) { return x > 4.5 ? std::nan("") : 10 + 0.5 * (x - 3) * (x - 3); };
  const ProfileOutcome out = ProfileParameter(p, {});
  EXPECT_TRUE(out.upper.open);
  // Failed refits are retried closer in before the side gives up.
  EXPECT_GT(out.upper.value, 4.25);
  EXPECT_LE(out.upper.value, 4.5);
  EXPECT_FALSE(out.lower.open);
  EXPECT_NEAR(out.lower.value, 3 - std::sqrt(8.0), 1e-6);
}

// The stop flag is raised inside the second refit. The run must end there with exactly 2 calls,
// never call progress, and call restart at least once.
TEST(ProfileParameter, StopsBetweenRefitsAndReportsProgress) {
  std::atomic<bool> stop{false};
  ProfileProblem p;
  p.optimum = 3;
  p.step = 1;
  p.lowest = -Inf();
  p.highest = Inf();
  p.ssrMin = 10;
  p.level = 14;
  int calls = 0;
  p.profile = [&](double x) {
    if (++calls == 2) stop = true;
    return 10 + (x - 3) * (x - 3);
  };
  int restarts = 0;
  p.restart = [&] { ++restarts; };
  double last = -1;
  IntervalRun run;
  run.stop = &stop;
  run.progress = [&](double f) { last = f; };
  // 0.25 and 0.75 bound the progress fractions this profile reports, so a complete run ends by
  // reporting 0.75.
  const ProfileOutcome out = ProfileParameter(p, run, 0.25, 0.75);
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(calls, 2) << "no refit after the stop request";
  EXPECT_DOUBLE_EQ(last, -1) << "a side cut short reports no progress";
  EXPECT_GE(restarts, 1);

  stop = false;
  // Starting from −100 keeps the second refit's stop trigger far away, so the second run
  // completes.
  calls = -100;
  const ProfileOutcome whole = ProfileParameter(p, run, 0.25, 0.75);
  EXPECT_FALSE(whole.stopped);
  EXPECT_DOUBLE_EQ(last, 0.75);
}

}  // namespace
}  // namespace kelvaris
