// The inputs of the fit checks (fit_checks.h) taken from a kinetic fit: its
// curves, and the records the fit left its values, errors and ka–kd
// covariance in.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "analysis/fit_checks.h"
#include "analysis/kinetic_fit.h"

namespace kelvaris {

// One curve's residuals over the points the fit uses (at or after tb, or
// te for the kd-only model) and its responses before tb.
struct CurveCheckData {
  int curve = -1;  // raw curve
  std::vector<double> residuals;
  std::vector<double> baseline;

  CurveResidualInput Input(std::string label) const { return {std::move(label), curve, residuals, baseline}; }
};

// The data of the curve at `position` with the model of its record. 0, or
// the evaluation's code (frBadArray for a position or curve out of range).
int KineticCurveCheckData(const KineticFitCurves& curves, int position, std::span<const TCurveKinetics> records,
                          CurveCheckData& out);

// The set of curves at `positions` (its leader first, whose record holds
// ka, kd, Rmax and km): the highest concentration, the longest
// dissociation window and the leader's mean sample interval.
KineticCheckInput KineticSetCheckInput(const KineticFitCurves& curves, std::span<const int> positions,
                                       std::span<const TCurveKinetics> records);

// The rates and Rmax of raw curve `curve`'s record that its model uses and
// its fit floats (not following a link), in the order km, ka, kd, Rmax,
// with the rates at 0 or at the rate upper limit marked as at their limit.
// The record slot of a parameter named as KineticCheckedParameters names
// it, -1 for none.
int KineticCheckedSlot(std::string_view name);

std::vector<CheckedParameter> KineticCheckedParameters(std::span<const TCurveKinetics> records, int curve,
                                                       double rateUpperLimit);

// The covariance over those parameters as far as the record knows it:
// squared standard errors on the diagonal and the ka–kd, ka–Rmax and
// kd–bulk covariances the last fit stored; every other entry unknown (NaN).
std::vector<double> KineticKnownCovariance(const TCurveKinetics& record, std::span<const CheckedParameter> parameters);

// The parameters of a fit's full covariance (kinetic_fit.h), in its order,
// for rules 1 and 2: named by slot ("km", "ka", "kd", "Rmax", "tb", "te",
// "bulk", "R0"), with " of curve N" (N the raw curve counted from 1) where
// several curves have their own of one slot; rates at 0 or at the rate
// upper limit are at their limit.
std::vector<CheckedParameter> CovarianceParameters(const KineticFitCovariance& covariance,
                                                   std::span<const TCurveKinetics> records, double rateUpperLimit);

}  // namespace kelvaris
