// Chi-square, gradient and curvature of a kinetic fit over its curves.
#pragma once

#include <vector>

#include "analysis/fit_control.h"
#include "analysis/kinetic_fit.h"
#include "analysis/marquardt_step.h"

namespace kelvaris {

class TKineticObjective : public TFitProblem {
 public:
  // All arguments must outlive the objective; the inputs have been checked.
  TKineticObjective(const KineticFitRange& range, const KineticFitCurves& curves, std::span<TCurveKinetics> records,
                    std::vector<FitParameterEntry>& entries, const KineticModel& model, const FitProgress& progress,
                    const FitControl& control);

  int Evaluate(TNormalEquations& out) override;
  // A trial's chi-square alone; its alpha and beta follow in CompleteTrial
  // from the residuals kept here, once the trial is accepted.
  int EvaluateTrial(TNormalEquations& out) override;
  int CompleteTrial(TNormalEquations& out) override;
  void SaveParameters() override;
  void TakeStep(std::span<const FitReal> delta) override;
  void RestoreParameters() override;
  // Rate constants are held within 0 and the rate upper limit.
  LimitSide Limit(int j) const override;

  int CurveCount() const { return range_.last - range_.first + 1; }

 private:
  int ResidualsOfCurve(int position, TNormalEquations& out);
  int DerivativesOfCurve(int position, TNormalEquations& out);
  int Derivatives(int curve, TCurveKinetics& record, double t);

  KineticFitRange range_;
  const KineticFitCurves& curves_;
  std::span<TCurveKinetics> records_;
  std::vector<FitParameterEntry>& entries_;
  const KineticModel& model_;
  const FitProgress& progress_;
  const FitControl& control_;
  // Per position, the entries its model depends on: concerned_[offsets_[i] ..
  // offsets_[i + 1]). Only those enter its points' sums.
  std::vector<int> concerned_, offsets_;
  // Work space sized once. Per position, its points at or after the fit
  // start and their residuals at the last evaluated values:
  // keptTimes_/residuals_[pointOffsets_[i] .. + keptCounts_[i]).
  std::vector<double> keptTimes_;
  std::vector<FitReal> residuals_;
  std::vector<std::size_t> pointOffsets_;
  std::vector<int> keptCounts_;
  // The model over one curve, and one derivative per concerned entry.
  std::vector<double> values_;
  std::vector<FitReal> derivatives_;
  // The derivatives of a whole curve (one column of its points per
  // concerned entry) and the shifted models central differences need.
  std::vector<double> curveDerivatives_, differenceWork_;
  bool CurveWise() const;
};

}  // namespace kelvaris
