#include "analysis/kinetic_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/fit_status.h"
#include "analysis/kinetic_objective.h"

namespace kelvaris {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// Every position's arrays and record exist, no record is fitted twice and
// every link points at a record.
bool InputsFit(int first, int last, const KineticFitCurves& c, std::span<const TCurveKinetics> records) {
  if (first > last) return true;
  if (first < 0) return false;
  const std::size_t need = Index(last) + 1;
  if (c.times.size() < need || c.responses.size() < need || c.pointCounts.size() < need || c.rawCurve.size() < need)
    return false;
  std::vector<char> seen(records.size(), 0);
  for (int pos = first; pos <= last; ++pos) {
    const int curve = c.rawCurve[Index(pos)];
    if (curve < 0 || Index(curve) >= records.size() || seen[Index(curve)]) return false;
    seen[Index(curve)] = 1;
    const int n = c.pointCounts[Index(pos)];
    if (n < 0 || (n > 0 && (!c.times[Index(pos)] || !c.responses[Index(pos)]))) return false;
    for (const KineticParameter& p : records[Index(curve)].slot)
      if (p.linked && (p.linkTarget < 0 || Index(p.linkTarget) >= records.size())) return false;
  }
  return true;
}

void ClearResults(const KineticFitRange& range, std::span<TCurveKinetics> records) {
  for (int pos = range.first; pos <= range.last; ++pos) {
    TCurveKinetics& r = records[Index(range.rawCurve[Index(pos)])];
    for (KineticParameter& p : r.slot) p.error = 0;
    r.ForgetCovariances();
  }
}

// The curves' residual sums of the values the fit leaves in the records.
void StoreResidualSums(const KineticFitRange& range, std::span<TCurveKinetics> records, const TMarquardtState& s) {
  if (!s.started) return;
  for (int pos = range.first; pos <= range.last; ++pos)
    records[Index(range.rawCurve[Index(pos)])].residualSumOfSquares =
        static_cast<double>(s.current.groups[Index(pos - range.first)]);
}

int EntryOf(const std::vector<FitParameterEntry>& entries, int curve, int slot) {
  for (std::size_t j = 0; j < entries.size(); ++j)
    if (entries[j].curve == curve && entries[j].slot == slot) return static_cast<int>(j);
  return -1;
}

// The residual variance that scales the covariance, chisq / (N − M) with N
// the points that entered chi-square and M the parameters not held at a
// limit; 0 with N ≤ M, where nothing is known.
FitReal ResidualVariance(std::size_t parameters, const TMarquardtState& s) {
  const double m = static_cast<double>(parameters) - s.HeldCount();
  return s.current.points > m ? s.current.chisq / static_cast<FitReal>(s.current.points - m) : 0;
}

// Stores the scaled standard errors and each curve's ka–kd, ka–Rmax and
// kd–bulk covariances; a parameter held at a limit has none.
int StoreErrors(const KineticFitRange& range, std::span<TCurveKinetics> records,
                const std::vector<FitParameterEntry>& entries, const TMarquardtState& s) {
  const FitReal factor = ResidualVariance(entries.size(), s);
  constexpr FitReal kLargest = std::numeric_limits<double>::max();
  for (std::size_t j = 0; j < entries.size(); ++j) {
    const FitReal c = s.Covariance(static_cast<int>(j), static_cast<int>(j)) * factor;
    if (!(std::fabs(c) <= kLargest)) return frMathError;
    *entries[j].error = c > 0 ? static_cast<double>(std::sqrt(c)) : 0;
  }
  for (int pos = range.first; pos <= range.last; ++pos) {
    const int curve = range.rawCurve[Index(pos)];
    TCurveKinetics& r = records[Index(curve)];
    const std::pair<int, int> pairs[] = {{ksKa, ksKd}, {ksKa, ksRmax}, {ksKd, ksJump}};
    double* const kept[] = {&r.kaKdCovariance, &r.kaRmaxCovariance, &r.kdBulkCovariance};
    for (std::size_t k = 0; k < std::size(pairs); ++k) {
      const int a = EntryOf(entries, curve, pairs[k].first), b = EntryOf(entries, curve, pairs[k].second);
      if (a < 0 || b < 0) continue;
      const FitReal c = s.Covariance(a, b) * factor;
      if (!(std::fabs(c) <= kLargest)) return frMathError;
      *kept[k] = static_cast<double>(c);
    }
  }
  return frOk;
}

void StoreCovariance(const std::vector<FitParameterEntry>& entries, const TMarquardtState& s, KineticFitCovariance& out) {
  const FitReal factor = ResidualVariance(entries.size(), s);
  const std::size_t n = entries.size();
  out.values.assign(n * n, 0);
  for (std::size_t j = 0; j < n; ++j) {
    out.curves.push_back(entries[j].curve);
    out.slots.push_back(entries[j].slot);
    for (std::size_t k = 0; k < n; ++k)
      out.values[j * n + k] = static_cast<double>(s.Covariance(static_cast<int>(j), static_cast<int>(k)) * factor);
  }
}

// The named stopping rules of the loop.
bool PastIterationLimit(long long iteration, const FitControl& c) { return iteration > c.maxIterations; }

// A full Gauss-Newton step smaller than this share of a parameter's
// finite-difference step moves nothing that the arithmetic can resolve.
constexpr double kResolution = 1e-6;

// The fit stands at its optimum when the full Gauss-Newton step from the
// accepted values promises to lower chi-square by at most "End chisq
// change" times the residual variance: every parameter then lies within
// the square root of that share (1 % by default) of its standard error
// from where the step leads. Noise-free data have no variance to measure
// by; there the step must have become too small to resolve.
// `delta` receives the full step.
bool AtOptimum(TFitProblem& problem, TMarquardtState& s, const std::vector<FitParameterEntry>& entries,
               const FitControl& c, std::vector<FitReal>& delta) {
  FitReal decrease = 0;
  if (!GaussNewtonStep(problem, s, delta, decrease)) return false;
  const FitReal dof = static_cast<FitReal>(s.current.points) - static_cast<FitReal>(entries.size() - s.HeldCount());
  const FitReal variance = dof > 0 ? s.current.chisq / dof : s.current.chisq;
  if (decrease >= 0 && decrease <= static_cast<FitReal>(c.endChisqChange) * variance) return true;
  for (std::size_t j = 0; j < entries.size(); ++j)
    if (!s.held[j] && !(std::fabs(delta[j]) <= kResolution * entries[j].step)) return false;
  return true;
}

bool DisplayRefreshDue(long long iteration, const FitControl& c) {
  return c.displayInterval >= 1 && iteration % c.displayInterval == 0;
}

}  // namespace

namespace {

int Fit(const KineticFitRange& range, const KineticFitCurves& curves, const FitProgress& progress,
        const FitControl& control, std::span<TCurveKinetics> records, const KineticModel& model,
        KineticFitCovariance* covariance) {
  std::vector<FitParameterEntry> entries = ListFreeParameters(range, records, control);
  ClearResults(range, records);
  if (entries.empty()) return frNoParameters;

  TKineticObjective objective(range, curves, records, entries, model, progress, control);
  TMarquardtState state;
  state.Resize(static_cast<int>(entries.size()), objective.CurveCount());
  const MarquardtLimits limits{control.lambdaMin, control.lambdaMax, DampingSchedule::Adaptive};
  auto finish = [&](int code) {
    ApplyLinks(range, records);
    StoreResidualSums(range, records, state);
    return code;
  };

  if (progress) progress(-5, 0, 0, 0);
  if (const int code = MarquardtStart(objective, state)) {
    StoreResidualSums(range, records, state);
    return code;
  }
  long long iteration = 0;
  bool stop = false;
  // A rejected step leaves the point, and so its verdict, as it was.
  FitReal checked = -1;
  std::vector<FitReal> delta;
  for (;;) {
    if (state.current.chisq != checked) {
      checked = state.current.chisq;
      if (AtOptimum(objective, state, entries, control, delta)) {
        // The last full step costs one evaluation and settles the values
        // to the digits the arithmetic holds.
        if (const int code = TakeStepIfBetter(objective, state, delta)) return finish(code);
        break;
      }
    }
    ++iteration;
    if (PastIterationLimit(iteration, control)) return finish(frIterationLimit);
    if (const int code = MarquardtStep(objective, state, limits)) return finish(code);
    const double chisq = static_cast<double>(state.current.chisq);
    const int b = DisplayRefreshDue(iteration, control) ? -4 : -3;
    if (progress && progress(static_cast<int>(iteration), b, state.lambda, chisq)) stop = true;
    if (stop) break;
  }

  state.lambda = 0;
  if (progress) progress(0, -2, 0, 0);
  if (const int code = MarquardtStep(objective, state, limits)) return finish(code);
  finish(frOk);
  if (const int code = StoreErrors(range, records, entries, state)) return code;
  if (covariance) StoreCovariance(entries, state, *covariance);
  return stop ? frUserBreak : frOk;
}

}  // namespace

int RunKineticFit(int first, int last, const KineticFitCurves& curves, const FitProgress& progress,
                  const FitControl& control, std::span<TCurveKinetics> records, const KineticModel& model,
                  KineticFitCovariance* covariance) {
  if (covariance) *covariance = {};
  if (!InputsFit(first, last, curves, records)) return frBadArray;
  const KineticFitRange range{first, last, curves.rawCurve};
  try {
    return Fit(range, curves, progress, control, records, model, covariance);
  } catch (...) {
    return frMathError;
  }
}

bool StageFitCurves(const TCurveSet& stage, StageFitArrays& out) {
  const std::size_t n = Index(std::max(stage.CurveCount, 0));
  if (stage.PointCount.size() < n || stage.SourceCurve.size() < n) return false;
  const std::size_t room = n * Index(std::max(stage.Capacity, 0));
  if (stage.Time.size() < room || stage.Response.size() < room) return false;
  out.times.resize(n);
  out.responses.resize(n);
  for (std::size_t c = 0; c < n; ++c) {
    if (stage.PointCount[c] > stage.Capacity) return false;
    out.times[c] = stage.TimeOf(static_cast<int>(c));
    out.responses[c] = stage.ResponseOf(static_cast<int>(c));
  }
  out.curves = KineticFitCurves{out.times, out.responses, std::span<const int>(stage.PointCount.data(), n),
                                std::span<const int>(stage.SourceCurve.data(), n)};
  return true;
}

int RunKineticFit(int first, int last, const TCurveSet& stage, const FitProgress& progress,
                  const FitControl& control, std::span<TCurveKinetics> records, const KineticModel& model) {
  StageFitArrays arrays;
  if (!StageFitCurves(stage, arrays)) return frBadArray;
  return RunKineticFit(first, last, arrays.curves, progress, control, records, model);
}

}  // namespace kelvaris
