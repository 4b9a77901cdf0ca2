// The residual statistics of each curve with a kinetic model, from which the
// Kinetics page shows the curve's residual standard deviation.
#pragma once

#include <span>

#include "analysis/kinetic_fit.h"

namespace kelvaris {

// For positions first to last (clamped to the curves): over the points at
// or after the curve's fit start (tb, or te for the kd-only model), the sum
// of squared residuals, the number of points, and the curve's own free
// parameters (km, ka, Rmax, kd, R0 when fitted and not linked; tb, te and
// the bulk jump when fitted) go into its record. Curves without a model get
// zeros. Returns 0 or the model evaluation's code (the records of the curves
// before it are written).
int CurveResiduals(int first, int last, const KineticFitCurves& curves, std::span<TCurveKinetics> records,
                   const EvaluationFunction& evaluate = EvaluateModel);

// The same over the curves of a stage's curve set, whose SourceCurve maps
// positions to raw curves; frBadArray when its arrays are short.
int CurveResiduals(int first, int last, const TCurveSet& stage, std::span<TCurveKinetics> records);

}  // namespace kelvaris
