/*
 * Recomputes each curve's residual statistics after a fit, choosing points from the same fit start
 * that the objective uses. For each position it clears the curve's record, evaluates the model
 * over the kept times, and stores the sum of squared residuals, the point count and the number of
 * free parameters that belong to the curve alone. The second overload builds the curve arrays from
 * a stage's curve set first.
 */
#include "analysis/kinetic_residuals.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/fit_status.h"

namespace kelvaris {

namespace {

// Counts the parameters that the curve itself adds to the fit, which the residual standard
// deviation subtracts from its points.
int OwnFreeParameters(const TCurveKinetics& r) {
  int n = 0;
  for (int slot : {ksKm, ksKa, ksRmax, ksKd, ksA0})
    if (r.slot[slot].fit && !r.slot[slot].linked) ++n;
  // The later models' own slots keep their flags under another model.
  for (int slot : {ksKa2, ksKd2, ksRmax2, ksDrift})
    if (ModelUsesSlot(r.model, slot) && r.slot[slot].fit && !r.slot[slot].linked) ++n;
  // The injection times and the jump are counted whenever they are fitted, whether or not they are
  // linked.
  for (int slot : {ksStart, ksStop, ksJump})
    if (r.slot[slot].fit) ++n;
  return n;
}

}  // namespace

int CurveResiduals(int first, int last, const KineticFitCurves& curves, std::span<TCurveKinetics> records,
                   const EvaluationFunction& evaluate) {
  // The shortest of the four arrays bounds the positions, so no index runs past any of them.
  const int count = static_cast<int>(std::min({curves.times.size(), curves.responses.size(),
                                               curves.pointCounts.size(), curves.rawCurve.size()}));
  first = std::max(first, 0);
  // With 10 usable curves, first -2 and last 99 become 0 and 9.
  last = std::min(last, count - 1);
  std::vector<double> times, kept, values;
  for (int pos = first; pos <= last; ++pos) {
    const std::size_t p = static_cast<std::size_t>(pos);
    const int raw = curves.rawCurve[p];
    // A raw curve outside the records is skipped, and its record is left untouched.
    if (raw < 0 || raw >= static_cast<int>(records.size())) continue;
    TCurveKinetics& r = records[static_cast<std::size_t>(raw)];
    // Cleared before the model check, so a curve without a model ends with zeros.
    r.residualSumOfSquares = 0;
    r.pointsUsed = r.ownFreeParameters = 0;
    if (r.model == 0) continue;
    const double start = r.slot[r.model == 1 ? ksStop : ksStart].value;
    const double* t = curves.times[p];
    const double* y = curves.responses[p];
    const int n = std::max(curves.pointCounts[p], 0);
    // The same points the fit uses.
    times.clear();
    kept.clear();
    for (int i = 0; i < n; ++i)
      if (t[i] >= start) {
        times.push_back(t[i]);
        kept.push_back(y[i]);
      }
    if (!times.empty()) {
      values.resize(times.size());
      // A missing evaluation function is an error only when some point was kept.
      if (!evaluate) return frMathError;
      if (const int code = evaluate(r, times.data(), values.data(), static_cast<int>(times.size()))) return code;
      // Squares are summed in long double and rounded to double only once at the end.
      long double sum = 0;
      for (std::size_t i = 0; i < times.size(); ++i) {
        const long double d = static_cast<long double>(kept[i]) - values[i];
        sum += d * d;
      }
      r.residualSumOfSquares = static_cast<double>(sum);
    }
    r.pointsUsed = static_cast<int>(times.size());
    // Counted even when no point was kept, since the parameters are still free.
    r.ownFreeParameters = OwnFreeParameters(r);
  }
  return frOk;
}

int CurveResiduals(int first, int last, const TCurveSet& stage, std::span<TCurveKinetics> records) {
  StageFitArrays arrays;
  // Short stage arrays stop the call before any record is touched; the curves are then evaluated
  // with the default EvaluateModel.
  if (!StageFitCurves(stage, arrays)) return frBadArray;
  return CurveResiduals(first, last, arrays.curves, records);
}

}  // namespace kelvaris
