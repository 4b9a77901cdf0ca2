// The data and parameter layout of one flow cell's affinity fit, shared by
// the fit itself and by the profiles of its intervals. The fit works on
// multipliers a_i of starting values s_i, so that every free parameter is
// of order 1.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/dense_fit.h"

namespace kelvaris {

class TExperiment;
struct TCurveSet;

struct AffinityPoint {
  int curve = 0;
  int analyte = 0;
  double x = 0;  // concentration, M
};

struct AffinityAnalyteOptions {
  bool present = false;
  bool twoSites = false;
  bool local1 = false, fitted1 = false;
  bool local2 = false, fitted2 = false;
  double limit = 0;  // display limit L of its KDs
};

// The multiplier of a KD times that of its Rmax stays below this (M).
constexpr double kAffinityKdCeiling = 55;

class AffinityProblem {
 public:
  // Collects the entries of the flow cell that take part: not excluded, an
  // analyte of the table, and a KD to fit.
  AffinityProblem(const TExperiment& e, int cell, int analyteCount);

  // Starting values and fit flags from the entries; call before fitting.
  void Layout();
  // The fitter's setup over `a` and `fit` (sized as Multipliers()).
  DenseFitSetup Setup(std::span<double> a, std::span<const unsigned char> fit) const;
  // The sum of squares of the fit at `a`, without fitting; NaN when the
  // model cannot be evaluated there.
  double SumOfSquares(std::span<const double> a) const;
  // The fit reached its optimum (or the rounding floor of a perfect fit).
  bool Succeeded(const TDenseFitter& fitter, const DenseFitOutcome& outcome) const;

  std::vector<double>& Multipliers() { return a_; }
  const std::vector<double>& Scales() const { return s_; }
  const std::vector<unsigned char>& FitFlags() const { return fit_; }
  const std::vector<AffinityPoint>& Points() const { return points_; }
  const AffinityAnalyteOptions& Options(int analyte) const { return options_[static_cast<std::size_t>(analyte)]; }
  int Analytes() const { return analytes_; }
  int FreeCount() const { return free_; }
  int Cell() const { return cell_; }

 private:
  void Collect(int analyteCount);
  int Model(std::span<const double> a, int point, double& value, std::span<double> d) const;
  void Limit(std::span<double> a) const;

  const TExperiment& e_;
  const TCurveSet& set_;
  int cell_;
  int analytes_ = 0;  // highest analyte number among the points
  std::vector<AffinityPoint> points_;
  std::vector<DensePoint> data_;
  std::vector<AffinityAnalyteOptions> options_;  // by analyte, 0 unused
  std::vector<double> a_, s_;                    // by parameter, 0 unused
  std::vector<unsigned char> fit_;
  int free_ = 0;
};

}  // namespace kelvaris
