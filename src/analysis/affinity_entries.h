// The affinity options of raw curves and the lookups of the Affinity stage
// (its layout: model/affinity_slots.h).
#pragma once

#include "model/affinity_slots.h"
#include "model/flags.h"

namespace kelvaris {

class TExperiment;

// The affinity options of a raw curve (TCurveInfo::AffinityFlags); all
// curves of one analyte on one flow cell carry the same.
inline constexpr int afKd1Fitted = 0x04;
inline constexpr int afTwoSites = 0x08;
inline constexpr int afRmax1Fitted = 0x10;
inline constexpr int afRmax2Fitted = 0x20;
inline constexpr int afRmax1Local = 0x40;
inline constexpr int afRmax2Local = 0x80;
inline constexpr int afRmax2Mask = afTwoSites | afRmax2Fitted | afRmax2Local;

// A point with these options reads the flow cell's shared Rmax for one of
// its sites.
constexpr bool UsesGlobalRmax(int affinityFlags) {
  return !(affinityFlags & afRmax1Local) || ((affinityFlags & afTwoSites) && !(affinityFlags & afRmax2Local));
}

// The first stage 10 entry of `analyte` on `flowCell` that holds a fit
// result; -1 when there is none (or no stage 10).
int FindAffinityResult(const TExperiment& e, int analyte, int flowCell);

// The options of the raw curves of `analyte` on `flowCell` (those of the
// first such curve); 0 when there is none.
int RawAffinityFlags(const TExperiment& e, int analyte, int flowCell);

}  // namespace kelvaris
