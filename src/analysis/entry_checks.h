// The quality checks (fit_checks.h) of one result as the fit stands: a
// kinetic curve with the curves of its analyte, or an affinity analyte on
// its flow cell. Where intervals were computed their open sides join the
// first rule.
#pragma once

#include <string>
#include <vector>

#include "analysis/fit_checks.h"
#include "analysis/profile_interval.h"

namespace kelvaris {

class TExperiment;

// Rules 1 to 7 for the stage 11 curve at `position`: its own rates at their
// limits or open, its ka–kd correlation, the set of its flow cell's curves
// of the same analyte led by it, and its residuals. `intervals` may be null.
std::vector<FitFinding> KineticCurveChecks(const TExperiment& e, int position, double rateUpperLimit,
                                           const FitIntervals* intervals);

// Rule 6 for the analyte's sites, and rule 1 for the open intervals of its
// own parameters and of the flow cell's shared Rmax. `intervals` may be null.
std::vector<FitFinding> AffinityEntryChecks(const TExperiment& e, int analyte, int flowCell,
                                            const FitIntervals* intervals);

// The texts of the findings, in order.
std::vector<std::string> FindingTexts(const std::vector<FitFinding>& findings);

}  // namespace kelvaris
