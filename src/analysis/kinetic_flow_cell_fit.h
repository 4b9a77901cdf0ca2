// The Fit command of the Kinetics page without its window: the curves of one
// flow cell fitted from their estimates, a second attempt from perturbed
// values when asked, and the flow cell's injection times taken from the fit.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fit_control.h"
#include "analysis/fit_limits.h"
#include "analysis/kinetic_fit.h"

namespace kelvaris {

class TExperiment;

struct FlowCellFitOptions {
  FitControl control;
  bool restartIfStalled = false;  // one more attempt after a failed one
};

struct FlowCellFitOutcome {
  bool ran = false;  // the flow cell had curves with a model
  int code = 0;      // FitResult of the last attempt
  int attempts = 0;
  std::vector<RateAtLimit> limits;  // rates the last attempt left at a limit
  // The status shown for the fit: its code's text with a note per rate at a limit.
  std::string Status(double rateUpperLimit) const { return FitStatusWithLimits(code, limits, rateUpperLimit); }
};

// The stage 11 positions of the flow cell's curves; false when it has no
// curve with a model.
bool FlowCellPositions(const TExperiment& e, int flowCell, int& first, int& last);

// Fits the flow cell's curves. `status` hears "Estimating" and "Starting";
// `progress` is the engine's callback. A user break ends the fit without a
// second attempt.
FlowCellFitOutcome FitFlowCell(TExperiment& e, int flowCell, const FlowCellFitOptions& options,
                               const FitProgress& progress, const std::function<void(std::string_view)>& status = {});

}  // namespace kelvaris
