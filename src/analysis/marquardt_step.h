// The damped normal-equations step shared by the kinetic and the dense fit.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "analysis/fit_real.h"
#include "analysis/normal_equations.h"

namespace kelvaris {

// Where a parameter stands against its limits.
enum LimitSide : int {
  lsFree = 0,    // inside its range, or without limits
  lsLower = -1,  // at its lower limit
  lsUpper = 1,   // at its upper limit
};

// What the step needs from a driver: the objective at the current values,
// and a way to try a step and take it back.
class TFitProblem {
 public:
  virtual ~TFitProblem() = default;
  // Fills `out` (already sized) at the current parameter values; 0 or a
  // result code.
  virtual int Evaluate(TNormalEquations& out) = 0;
  // The objective at trial values: chi-square and its groups at least. A
  // problem that leaves alpha and beta out here completes them in
  // CompleteTrial, which is called only for an accepted trial, so a
  // rejected one costs no derivatives.
  virtual int EvaluateTrial(TNormalEquations& out) { return Evaluate(out); }
  virtual int CompleteTrial(TNormalEquations&) { return 0; }
  virtual void SaveParameters() = 0;
  // Adds delta[j] to free parameter j and keeps it within its limits.
  virtual void TakeStep(std::span<const FitReal> delta) = 0;
  virtual void RestoreParameters() = 0;
  // Whether parameter j sits at one of its limits.
  virtual LimitSide Limit(int) const { return lsFree; }
};

// How lambda follows the steps. Tenfold: a rejected step multiplies it by
// 10 and an accepted one divides it by 10. Adaptive: an accepted step
// divides it by 3, and rejected steps in a row multiply it by 2, 4, 8, ...:
// in a long curved valley, where the best damping lies between two powers
// of ten, tenfold steps alternate between too short and rejected.
enum class DampingSchedule { Tenfold, Adaptive };

// Lambda limits that end the fit with frLimitExceeded; the defaults never do.
struct MarquardtLimits {
  double lambdaMin = 0;
  double lambdaMax = std::numeric_limits<double>::infinity();
  DampingSchedule schedule = DampingSchedule::Tenfold;
};

// Lambda and the accepted objective persist between the steps of one fit.
// Lambda starts at 0.001; the times it grew and shrank are counted and
// lambda worked out from the counts, so that repeated growing and shrinking
// never drifts (after ten rejections and ten acceptances it is 0.001 again,
// not 0.0010000000000000002).
struct TMarquardtState {
  double lambda = -1;       // < 0: the next step starts the fit; 0: the next step only inverts alpha
  int grown = 0;            // factors of growth, counted in the schedule's unit
  int shrunk = 0;           // accepted steps that shrank lambda
  int streak = 0;           // rejected steps in a row
  bool started = false;     // `current` holds the objective at the accepted values
  TNormalEquations current;
  TNormalEquations trial;
  std::vector<FitReal> work;      // M × M; after a step with lambda 0, the inverse of alpha
  std::vector<FitReal> solution;  // M
  // Parameters held at a limit that chi-square pushes them past: they take
  // no part in the step, and after the final step their covariance is 0.
  std::vector<unsigned char> held;

  void Resize(int m, int groupCount);
  int Size() const { return current.size; }
  // The unscaled covariance after a step with lambda 0.
  FitReal Covariance(int j, int k) const;
  int HeldCount() const;
};

// Starts a fit: lambda 0.001, the objective at the starting values.
// 0 or the evaluation's code.
int MarquardtStart(TFitProblem& problem, TMarquardtState& state);

// One Levenberg-Marquardt step. The first call (lambda < 0) starts the fit
// first; a call with lambda 0 leaves the inverse of alpha in state.work and
// changes nothing else. A trial that does not lower chi-square is undone
// and lambda grows tenfold; an accepted one shrinks it tenfold. A parameter
// at a limit that chi-square pushes outwards is held there for the step.
// Returns 0, a code of GaussJordan or of the problem's evaluation (the
// parameters are then those of the last accepted step), frLimitExceeded,
// or frMathError for a non-finite step or objective.
int MarquardtStep(TFitProblem& problem, TMarquardtState& state, const MarquardtLimits& limits);

// The full Gauss-Newton step from the accepted values (held parameters
// left out) and the decrease of chi-square it promises, beta·delta.
// False when alpha cannot be solved.
bool GaussNewtonStep(TFitProblem& problem, TMarquardtState& state, std::vector<FitReal>& delta, FitReal& decrease);

// Takes `delta` (from GaussNewtonStep) when it lowers chi-square, leaving
// lambda as it is; otherwise the values stay. 0 or the evaluation's code
// (the values then stay too).
int TakeStepIfBetter(TFitProblem& problem, TMarquardtState& state, std::span<const FitReal> delta);

}  // namespace kelvaris
