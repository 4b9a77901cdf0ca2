// A confidence interval from the profile of the residual sum of squares:
// the parameter is held at trial values with the other parameters refitted,
// and the interval keeps the values whose smallest sum of squares stays at
// or below SSR_min · (1 + F(0.95; 1, n − p)/(n − p)).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace kelvaris {

// How a caller follows and ends a computation of intervals: `progress`
// hears the fraction done (0 to 1); `stop`, when set, is read between
// refits and ends the computation when it turns true.
struct IntervalRun {
  std::function<void(double fraction)> progress;
  const std::atomic<bool>* stop = nullptr;

  bool Stopped() const { return stop != nullptr && stop->load(); }
  void Report(double fraction) const {
    if (progress) progress(fraction);
  }
};

// One side of an interval. An open side is one where the profile never
// rose above the level within the parameter's limits or a generous span:
// `value` is then the last value tried, to be shown as "> value" (upper)
// or "< value" (lower).
struct IntervalSide {
  double value = 0;
  bool open = false;
};

// The interval of one fitted parameter; `name` is the name the parameter
// has in the JSON summary, `owner` the analyte (affinity) or raw curve
// (kinetics) it belongs to, 0 for a flow cell's own parameter.
struct ParameterInterval {
  std::string name;
  int owner = 0;
  double value = 0;  // the fitted value
  IntervalSide lower, upper;
};

// The intervals of one fit. `complete` is false when the computation was
// stopped or the fit could not be repeated; the intervals finished by then
// are kept.
struct FitIntervals {
  std::vector<ParameterInterval> parameters;
  double ssrMin = 0;
  double level = 0;  // the sum of squares that bounds the intervals
  int points = 0;    // n
  int free = 0;      // p
  bool complete = false;
};

// SSR_min · (1 + F(0.95; 1, n − p)/(n − p)); +infinity when n <= p.
double ProfileLevel(double ssrMin, int points, int free);

// One parameter's profile, as its fit offers it.
struct ProfileProblem {
  double optimum = 0;       // the fitted value
  double step = 0;          // its standard error when known (the first step is twice it), else 0
  bool logScale = false;    // stepped in log(value): rate constants and KD
  double lowest = 0;        // the parameter's limits
  double highest = 0;
  // On a log scale, for an optimum at 0: the smallest value worth stepping
  // from (the lower side is then open at 0); 0 leaves both sides open.
  double smallest = 0;
  double ssrMin = 0;
  double level = 0;         // see ProfileLevel
  // The smallest sum of squares with the parameter held at x, the others
  // refitted from where the previous call left them; NaN when the refit fails.
  std::function<double(double x)> profile;
  // Puts the other parameters back at the optimum before each side; may be empty.
  std::function<void()> restart;
};

struct ProfileOutcome {
  IntervalSide lower, upper;
  bool stopped = false;
};

// Brackets the crossing of the level on each side, each step foretold from
// the last two probes on sqrt(SSR − SSR_min), which is nearly straight in
// the parameter, then closes in on it by the secant rule on that root.
// `progress` is reported from `from` to `to` as the sides finish.
ProfileOutcome ProfileParameter(const ProfileProblem& problem, const IntervalRun& run, double from = 0,
                                double to = 1);

}  // namespace kelvaris
