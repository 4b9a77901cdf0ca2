// The fit checks (fit_checks.h) that an affinity fit's stage 10 entries can
// feed as they stand.
#pragma once

#include <vector>

#include "analysis/fit_checks.h"

namespace kelvaris {

class TExperiment;

// Whether the concentrations of `analyte` on `flowCell` approach each fitted
// site's KD: KD1 with Rmax1, and KD2 with Rmax2 for two sites, the Rmax
// named "global Rmax" where the site reads the flow cell's shared one. The
// highest concentration is that of the analyte's entries on the flow cell;
// the findings name the entry holding the result as their curve. Empty
// without a result.
std::vector<FitFinding> AffinitySaturationChecks(const TExperiment& e, int analyte, int flowCell);

}  // namespace kelvaris
