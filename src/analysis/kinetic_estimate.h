// Starting values for the kinetic fit, worked out from the curves
// themselves: kd and the dissociation amplitude from a log-linear fit of
// the dissociation, Rmax from the responses near the injection end, ka from
// the approach to those responses, km a fixed guess.
#pragma once

#include <cstdint>
#include <span>

#include "model/curve_kinetics.h"

namespace kelvaris {

class TExperiment;

// The fixed guess for km, RU/(M·s).
inline constexpr double kStartingTransportCoefficient = 1e7;

// The value of a slot of curve `raw` as the fit sees it: a linked slot
// takes its link target's value.
double EffectiveSlotValue(std::span<const TCurveKinetics> records, int raw, int slot);

// Estimates every slot of the stage 11 curves that is marked for
// estimation (kd, the amplitude, Rmax, ka, km), then, on the flow cell's
// curves, clears the ka-kd covariances, gives every estimated slot
// standard error 0 and its text, and clears the marks and the flow cell's
// fit done. Returns false (changing nothing) when no slot is marked.
bool EstimateKinetics(TExperiment& e, int flowCell);

// A digest of what the flow cell's kinetic values are worked out from: its
// curves' points, models, injection windows and concentrations.
std::uint64_t KineticInputsOf(const TExperiment& e, int flowCell);

// Records that the flow cell's values now fit its inputs.
void StampKineticInputs(TExperiment& e, int flowCell);

// The flow cell's values were worked out from other inputs than it has now
// (a window, a concentration or the curves changed since): every value of
// its curves that the user did not type is to be estimated again. False for
// values of unknown origin (read from a method).
bool KineticValuesStale(const TExperiment& e, int flowCell);
void MarkUntypedForEstimate(TExperiment& e, int flowCell);

}  // namespace kelvaris
