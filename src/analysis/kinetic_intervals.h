// The profile intervals of a kinetic fit: every free parameter, and KD =
// kd/ka of each curve whose own ka and kd are both free.
#pragma once

#include <span>

#include "analysis/fit_control.h"
#include "analysis/kinetic_fit.h"
#include "analysis/kinetic_model.h"
#include "analysis/profile_interval.h"
#include "model/curve_kinetics.h"

namespace kelvaris {

class TExperiment;

// Fits positions first to last again from the values the records hold (the
// last fit's results), on a copy of the records, and profiles each free
// parameter in fit order, named as the JSON summary names the slots ("km",
// "ka", "kd", "rmax", "tb", "te", "bulk", "a0") with the raw curve owning
// it, then "KD" per curve whose own ka and kd are free: ka is profiled with
// kd = KD·ka. Rate constants and KD are stepped on a log scale. The records
// are not changed; `complete` is false when the fit cannot be repeated or
// the run was stopped.
FitIntervals KineticIntervals(int first, int last, const KineticFitCurves& curves, const FitControl& control,
                              std::span<const TCurveKinetics> records, const IntervalRun& run,
                              const KineticModel& model = {});

// The same for the curves of one flow cell of the Kinetics stage.
FitIntervals FlowCellKineticIntervals(const TExperiment& e, int flowCell, const FitControl& control,
                                      const IntervalRun& run);

}  // namespace kelvaris
