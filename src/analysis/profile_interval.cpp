#include "analysis/profile_interval.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/f_quantile.h"

namespace kelvaris {

namespace {

constexpr double kConfidence = 0.95;
// How far a side goes without crossing before it counts as open: six
// decades on a log scale, a thousand first steps (or values) on a linear one.
constexpr double kLogSpan = 13.815510557964274;  // ln(1e6)
constexpr double kLinearSpan = 1000;
constexpr int kMaxBracketSteps = 60;
constexpr int kMaxRefineSteps = 60;
constexpr int kMaxFailedRefits = 8;
constexpr double kFirstStepInErrors = 2;
// The crossing is known once sqrt(SSR − SSR_min) is within this share of
// its value at the level (the crossing then lies within the share of the
// interval's half-width), or the bracket within the second share of the
// value.
constexpr double kRootTolerance = 1e-5;
constexpr double kCrossingTolerance = 1e-7;

// The parameter's coordinate: log(x) on a log scale, x on a linear one.
class Axis {
 public:
  explicit Axis(bool log) : log_(log) {}
  double To(double x) const { return log_ ? std::log(x) : x; }
  double From(double u) const { return log_ ? std::exp(u) : u; }

 private:
  bool log_;
};

struct Probe {
  double u = 0;
  double g = 0;  // sqrt(SSR − SSR_min) − sqrt(level − SSR_min): <= 0 inside
};

class SideSearch {
 public:
  SideSearch(const ProfileProblem& p, const IntervalRun& run, int direction)
      : p_(p), run_(run), axis_(p.logScale), direction_(direction), rise_(std::sqrt(p.level - p.ssrMin)) {}

  // The side's bound; `stopped` tells a stop request.
  IntervalSide Find(bool& stopped);

 private:
  // The probe at u; false when stopped or the refit failed (g is then NaN).
  bool Measure(double u, Probe& probe, bool& stopped);
  // Where the side starts: the optimum, or for a log-scale parameter that
  // sits at 0 the smallest value worth stepping from.
  double Origin() const { return axis_.To(p_.optimum > 0 || !p_.logScale ? p_.optimum : p_.smallest); }
  double FirstStep() const;
  double NextStep(const Probe& before, const Probe& last, double step) const;
  double Limit() const;
  IntervalSide Refine(Probe inside, Probe outside, bool& stopped);
  IntervalSide Open(const Probe& inside) const { return {axis_.From(inside.u), true}; }

  const ProfileProblem& p_;
  const IntervalRun& run_;
  Axis axis_;
  int direction_;
  double rise_;
};

bool SideSearch::Measure(double u, Probe& probe, bool& stopped) {
  probe.u = u;
  probe.g = std::numeric_limits<double>::quiet_NaN();
  if (run_.Stopped()) {
    stopped = true;
    return false;
  }
  const double ssr = p_.profile(axis_.From(u));
  if (!std::isfinite(ssr)) return false;
  probe.g = std::sqrt(std::max(ssr - p_.ssrMin, 0.0)) - rise_;
  return true;
}

// Twice the standard error, near where a parabolic profile crosses, is the
// first step; without an error a tenth of the value (or of a decade on a
// log scale) stands in.
double SideSearch::FirstStep() const {
  const double x = p_.optimum;
  if (p_.logScale) {
    const double relative = p_.step > 0 && x > 0 ? kFirstStepInErrors * p_.step / x : 0.1;
    return std::clamp(relative, 1e-4, 0.5);
  }
  if (p_.step > 0) return kFirstStepInErrors * p_.step;
  return x != 0 ? 0.1 * std::fabs(x) : 1;
}

// The end of the side in the axis' coordinate: the parameter's limit or the
// span, whichever comes first.
double SideSearch::Limit() const {
  const double u0 = Origin();
  const double span = p_.logScale ? kLogSpan * (p_.optimum > 0 ? 1 : 2)
                                  : kLinearSpan * std::max(FirstStep(), std::fabs(p_.optimum));
  const double bound = direction_ > 0 ? p_.highest : p_.lowest;
  double limit = u0 + direction_ * span;
  if (std::isfinite(bound) && (!p_.logScale || bound > 0)) {
    const double b = axis_.To(bound);
    limit = direction_ > 0 ? std::min(limit, b) : std::max(limit, b);
  }
  return limit;
}

IntervalSide SideSearch::Find(bool& stopped) {
  Probe inside{Origin(), -rise_};
  const double limit = Limit();
  double step = FirstStep();
  int failures = 0;
  for (int k = 0; k < kMaxBracketSteps; ++k) {
    if ((limit - inside.u) * direction_ <= 0) return Open(inside);
    double u = inside.u + direction_ * step;
    if ((u - limit) * direction_ > 0) u = limit;
    Probe probe;
    if (!Measure(u, probe, stopped)) {
      // A refit may fail where the parameter leaves the others nothing to
      // fit (an Rmax of 0): closer in, it may not.
      if (stopped || ++failures > kMaxFailedRefits) return Open(inside);
      step = 0.5 * std::fabs(u - inside.u);
      continue;
    }
    if (probe.g > 0) return Refine(inside, probe, stopped);
    step = NextStep(inside, probe, step);
    inside = probe;
  }
  return Open(inside);
}

// sqrt(SSR − SSR_min) grows nearly in proportion to the distance from the
// optimum, so the last two probes foretell the crossing: the next step goes
// a quarter past it, and the bracket it closes is narrow. Where the profile
// does not rise the step doubles.
double SideSearch::NextStep(const Probe& before, const Probe& last, double step) const {
  const double rise = (last.g - before.g) / std::fabs(last.u - before.u);
  const double first = FirstStep();
  if (!(rise > 0)) return 2 * step;
  return std::clamp(1.25 * (-last.g / rise), 0.05 * first, 4 * step);
}

// The Illinois variant of the secant rule: the end that stays put has its
// value halved, so that the bracket closes from both sides.
IntervalSide SideSearch::Refine(Probe inside, Probe outside, bool& stopped) {
  int lastMoved = 0;  // -1 inside, +1 outside
  Probe last = outside;  // the last probe measured, its value not halved
  const double scale = p_.logScale ? 1.0 : std::max(std::fabs(inside.u), FirstStep());
  for (int k = 0; k < kMaxRefineSteps; ++k) {
    if (std::fabs(outside.u - inside.u) <= kCrossingTolerance * scale) break;
    double u = outside.u - outside.g * (outside.u - inside.u) / (outside.g - inside.g);
    if (!(std::min(inside.u, outside.u) < u && u < std::max(inside.u, outside.u))) u = 0.5 * (inside.u + outside.u);
    Probe probe;
    if (!Measure(u, probe, stopped)) {
      if (stopped) break;
      // A failed refit inside the bracket: halve towards the known side.
      outside = {u, outside.g};
      continue;
    }
    if (std::fabs(probe.g) <= kRootTolerance * rise_) {
      // One more secant step through the previous probe costs no refit.
      const double settled = probe.u - probe.g * (probe.u - last.u) / (probe.g - last.g);
      const bool within = std::min(inside.u, outside.u) <= settled && settled <= std::max(inside.u, outside.u);
      return {axis_.From(within ? settled : u), false};
    }
    last = probe;
    if (probe.g <= 0) {
      inside = probe;
      if (lastMoved == -1) outside.g *= 0.5;
      lastMoved = -1;
    } else {
      outside = probe;
      if (lastMoved == 1) inside.g *= 0.5;
      lastMoved = 1;
    }
  }
  // The crossing lies within the bracket; its secant point is the best guess.
  const double g = outside.g - inside.g;
  const double u = g > 0 ? outside.u - outside.g * (outside.u - inside.u) / g : 0.5 * (inside.u + outside.u);
  return {axis_.From(u), false};
}

}  // namespace

double ProfileLevel(double ssrMin, int points, int free) {
  const int dof = points - free;
  if (dof < 1) return std::numeric_limits<double>::infinity();
  return ssrMin * (1 + FQuantileOneNumerator(kConfidence, dof) / dof);
}

ProfileOutcome ProfileParameter(const ProfileProblem& problem, const IntervalRun& run, double from, double to) {
  ProfileOutcome out;
  out.lower = {problem.optimum, true};
  out.upper = {problem.optimum, true};
  if (!(problem.level > problem.ssrMin) || !std::isfinite(problem.level) || !problem.profile) return out;
  // A rate at 0 has its lower side at that limit; the upper one is sought
  // from the smallest value worth stepping from.
  const bool atZero = problem.logScale && !(problem.optimum > 0);
  if (atZero && !(problem.smallest > 0)) return out;
  const int directions[] = {-1, 1};
  for (int side = atZero ? 1 : 0; side < 2 && !out.stopped; ++side) {
    if (problem.restart) problem.restart();
    SideSearch search(problem, run, directions[side]);
    (side == 0 ? out.lower : out.upper) = search.Find(out.stopped);
    if (!out.stopped) run.Report(from + (to - from) * (side + 1) / 2);
  }
  if (problem.restart) problem.restart();
  return out;
}

}  // namespace kelvaris
