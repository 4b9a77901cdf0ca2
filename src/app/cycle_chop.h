// Cutting long cycles that hold several injections into one curve per
// injection: the raw curves are split at the cut marks and the injections
// after a cut one move up to make room for its pieces.
#pragma once

#include <vector>

#include "model/curve_info.h"
#include "model/curve_kinetics.h"
#include "model/curve_set.h"

namespace kelvaris {

struct ChopOutcome {
  TCurveSet raw;
  std::vector<TCurveInfo> info;
  std::vector<TCurveKinetics> kinetics;
};

// The new number of every injection 1..the largest one (index = old
// number; entry 0 unused): each injection with a selected curve owns its
// number and the `marks` numbers after it.
std::vector<int> ChopInjectionNumbers(const std::vector<TCurveInfo>& info, const std::vector<bool>& selected,
                                      int marks);

// Splits every selected curve at the cut times `marks` (ascending): a piece
// begins at the first point after a cut and runs to the next cut, its times
// counted from the cut it began at; piece k takes the injection after k
// others. A cut beyond a curve's end gives no piece. The other curves keep
// their arrays. False (and `out` untouched) when memory runs out or
// nothing is cut.
bool ChopCurves(const TCurveSet& raw, const std::vector<TCurveInfo>& info,
                const std::vector<TCurveKinetics>& kinetics, const std::vector<bool>& selected,
                const std::vector<double>& marks, ChopOutcome& out);

}  // namespace kelvaris
