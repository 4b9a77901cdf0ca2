#include "analysis/marquardt_step.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "analysis/fit_status.h"
#include "analysis/gauss_jordan.h"

namespace kelvaris {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// Runs one of the problem's evaluations with every fault of its code turned
// into a code, and checks the outcome is finite.
template <typename Call>
int Safely(TNormalEquations& out, Call call) {
  int code = frOk;
  try {
    code = call();
  } catch (...) {
    return frMathError;
  }
  if (code != frOk) return code;
  return out.Finite() ? frOk : frMathError;
}

int SafeEvaluate(TFitProblem& problem, TNormalEquations& out) {
  out.Clear();
  return Safely(out, [&] { return problem.Evaluate(out); });
}

// A trial's chi-square; alpha and beta only once it is accepted.
int SafeEvaluateTrial(TFitProblem& problem, TNormalEquations& out) {
  out.Clear();
  return Safely(out, [&] { return problem.EvaluateTrial(out); });
}

int SafeCompleteTrial(TFitProblem& problem, TNormalEquations& out) {
  return Safely(out, [&] { return problem.CompleteTrial(out); });
}

// A parameter at a limit is held there while chi-square falls outwards:
// beta is the direction in which chi-square falls.
void UpdateHeld(const TFitProblem& problem, TMarquardtState& s) {
  for (int j = 0; j < s.Size(); ++j) {
    const FitReal b = s.current.beta[Index(j)];
    const LimitSide side = problem.Limit(j);
    s.held[Index(j)] = (side == lsLower && b <= 0) || (side == lsUpper && b >= 0);
  }
}

// alpha with its diagonal scaled by 1 + lambda, and beta, ready for the
// solver; a held parameter's row and column become those of the identity
// and its right-hand side 0, so that it does not move.
void LoadDampedSystem(TMarquardtState& s, double lambda) {
  const int m = s.Size();
  s.work = s.current.alpha;
  s.solution = s.current.beta;
  const FitReal scale = 1 + static_cast<FitReal>(lambda);
  for (int j = 0; j < m; ++j) s.work[Index(j) * Index(m) + Index(j)] *= scale;
  for (int j = 0; j < m; ++j) {
    if (!s.held[Index(j)]) continue;
    for (int k = 0; k < m; ++k) {
      s.work[Index(j) * Index(m) + Index(k)] = 0;
      s.work[Index(k) * Index(m) + Index(j)] = 0;
    }
    s.work[Index(j) * Index(m) + Index(j)] = 1;
    s.solution[Index(j)] = 0;
  }
}

// Finite, and small enough to be handed back as a double.
bool AllFinite(const std::vector<FitReal>& v) {
  constexpr FitReal kLargest = std::numeric_limits<double>::max();
  for (FitReal x : v)
    if (!(std::fabs(x) <= kLargest)) return false;
  return true;
}

constexpr double kStartingLambda = 1e-3;
// Lambda must never reach 0, which would mean the final step.
constexpr double kSmallestLambda = 1e-300;

// Lambda from the counts: 0.001 · 10^(grown − shrunk), or 0.001 · 2^grown / 3^shrunk.
double LambdaOf(const TMarquardtState& s, DampingSchedule schedule) {
  const double up = schedule == DampingSchedule::Tenfold ? std::log(10.0) : std::log(2.0);
  const double down = schedule == DampingSchedule::Tenfold ? std::log(10.0) : std::log(3.0);
  return kStartingLambda * std::exp(s.grown * up - s.shrunk * down);
}

void Grow(TMarquardtState& s, DampingSchedule schedule) {
  ++s.streak;
  s.grown += schedule == DampingSchedule::Tenfold ? 1 : s.streak;
  s.lambda = LambdaOf(s, schedule);
}

void Shrink(TMarquardtState& s, DampingSchedule schedule) {
  s.streak = 0;
  ++s.shrunk;
  s.lambda = LambdaOf(s, schedule);
  if (s.lambda < kSmallestLambda) {
    --s.shrunk;
    s.lambda = LambdaOf(s, schedule);
  }
}

// A limit is passed when lambda lies beyond it by more than rounding.
bool Below(double lambda, double limit) { return lambda < limit * (1 - 1e-9); }
bool Above(double lambda, double limit) { return lambda > limit * (1 + 1e-9); }

}  // namespace

void TMarquardtState::Resize(int m, int groupCount) {
  current.Resize(m, groupCount);
  trial.Resize(m, groupCount);
  const std::size_t n = static_cast<std::size_t>(current.size);
  work.assign(n * n, 0);
  solution.assign(n, 0);
  held.assign(n, 0);
}

FitReal TMarquardtState::Covariance(int j, int k) const {
  const int m = Size();
  if (j < 0 || k < 0 || j >= m || k >= m || held[Index(j)] || held[Index(k)]) return 0;
  return work[Index(j) * Index(m) + Index(k)];
}

int TMarquardtState::HeldCount() const { return static_cast<int>(std::count(held.begin(), held.end(), 1)); }

int MarquardtStart(TFitProblem& problem, TMarquardtState& s) {
  s.grown = s.shrunk = s.streak = 0;
  s.lambda = kStartingLambda;
  std::fill(s.held.begin(), s.held.end(), 0);
  if (const int code = SafeEvaluate(problem, s.current)) return code;
  s.started = true;
  return frOk;
}

int MarquardtStep(TFitProblem& problem, TMarquardtState& s, const MarquardtLimits& limits) {
  if (s.lambda < 0)
    if (const int code = MarquardtStart(problem, s)) return code;
  UpdateHeld(problem, s);
  LoadDampedSystem(s, s.lambda);
  if (const int code = GaussJordan(s.work.data(), s.solution.data(), s.Size())) return code;
  if (s.lambda == 0) return AllFinite(s.work) ? frOk : frMathError;
  if (!AllFinite(s.solution)) return frMathError;

  problem.SaveParameters();
  problem.TakeStep(s.solution);
  if (const int code = SafeEvaluateTrial(problem, s.trial)) {
    // A trial that faults is no result: go back to the accepted values.
    problem.RestoreParameters();
    return code;
  }
  if (!(s.trial.chisq < s.current.chisq)) {
    // The point did not move: its derivatives stand.
    problem.RestoreParameters();
    Grow(s, limits.schedule);
    if (Above(s.lambda, limits.lambdaMax)) return frLimitExceeded;
    return frOk;
  }
  if (const int code = SafeCompleteTrial(problem, s.trial)) {
    problem.RestoreParameters();
    return code;
  }
  std::swap(s.current, s.trial);
  Shrink(s, limits.schedule);
  if (Below(s.lambda, limits.lambdaMin)) return frLimitExceeded;
  return frOk;
}

bool GaussNewtonStep(TFitProblem& problem, TMarquardtState& s, std::vector<FitReal>& delta, FitReal& decrease) {
  UpdateHeld(problem, s);
  LoadDampedSystem(s, 0);
  if (GaussJordan(s.work.data(), s.solution.data(), s.Size()) != 0 || !AllFinite(s.solution)) return false;
  delta = s.solution;
  decrease = 0;
  for (int j = 0; j < s.Size(); ++j) decrease += s.current.beta[Index(j)] * delta[Index(j)];
  return true;
}

int TakeStepIfBetter(TFitProblem& problem, TMarquardtState& s, std::span<const FitReal> delta) {
  problem.SaveParameters();
  problem.TakeStep(delta);
  int code = SafeEvaluateTrial(problem, s.trial);
  if (code == frOk && s.trial.chisq < s.current.chisq) code = SafeCompleteTrial(problem, s.trial);
  else if (code == frOk) code = -1;
  if (code != frOk) {
    problem.RestoreParameters();
    return code < 0 ? frOk : code;
  }
  std::swap(s.current, s.trial);
  return frOk;
}

}  // namespace kelvaris
