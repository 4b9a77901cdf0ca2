// The intervals held for the fits, to and from the form a method file
// keeps them in.
#pragma once

#include <vector>

#include "analysis/profile_interval.h"
#include "app/held_intervals.h"
#include "methodfile/method_intervals.h"

namespace kelvaris {

class TMainForm;

MethodFitIntervals MethodIntervalsOf(MethodFitKind kind, int flowCell, const FitIntervals& intervals);
FitIntervals FitIntervalsOf(const MethodFitIntervals& intervals);

// Every interval the window holds for a fit it would write: the affinity
// fits switched on and the flow cells with a kinetic model.
std::vector<MethodFitIntervals> MethodIntervalsFromForm(const TMainForm& form);

// The intervals a method holds, by kind, the last of a flow cell's blocks
// taking it; a block without parameters holds none.
HeldFitIntervals HeldIntervalsOf(const std::vector<MethodFitIntervals>& blocks);

}  // namespace kelvaris
