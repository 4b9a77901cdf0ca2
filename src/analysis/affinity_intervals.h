// The profile intervals of one flow cell's affinity fit.
#pragma once

#include "analysis/profile_interval.h"

namespace kelvaris {

class TExperiment;

// Fits the flow cell again from the values its entries hold (the last fit's
// results) and profiles every fitted parameter: "global_rmax" (owner 0)
// when the shared Rmax is fitted, then per analyte (the owner) "kd",
// "rmax1", "kd2" and "rmax2" as far as they are fitted. KDs are stepped on
// a log scale. The experiment is not changed; `complete` is false when the
// fit cannot be repeated or the run was stopped.
FitIntervals AffinityIntervals(const TExperiment& e, int flowCell, int analyteCount, const IntervalRun& run);

}  // namespace kelvaris
