/*
 * Builds saturation findings for one analyte on one flow cell from its Affinity stage entries. It
 * finds the entry holding a fit result, takes the highest concentration among that analyte's
 * entries on the cell, and passes each fitted site's KD with its Rmax label to CheckSaturation.
 */
#include "analysis/affinity_check_inputs.h"

#include <algorithm>

#include "analysis/affinity_entries.h"
#include "model/experiment.h"

namespace kelvaris {

namespace {

// Starts at 0, so 0 is returned when no entry matches or when no matching concentration is
// positive.
double HighestConcentration(const TCurveSet& set, int analyte, int flowCell) {
  double highest = 0;
  for (int q = 0; q < set.CurveCount; ++q) {
    const TPointFlags* f = set.FlagsOf(q);
    if (static_cast<int>(f[apAnalyte]) == analyte && static_cast<int>(f[apFlowCell]) == flowCell)
      highest = std::max(highest, set.TimeOf(q)[atConcentration]);
  }
  return highest;
}

}  // namespace

std::vector<FitFinding> AffinitySaturationChecks(const TExperiment& e, int analyte, int flowCell) {
  const int q = FindAffinityResult(e, analyte, flowCell);
  if (q < 0) return {};
  const TCurveSet& set = e.Stage(stAffinity);
  const double highest = HighestConcentration(set, analyte, flowCell);
  const double* t = set.TimeOf(q);
  const TPointFlags* f = set.FlagsOf(q);
  // The label is the site's own name when the local bit is set, and "global Rmax" otherwise.
  auto rmax = [](TPointFlags bits, const char* local) { return (bits & apbLocal) ? local : "global Rmax"; };
  std::vector<FitFinding> found = CheckSaturation("KD1", rmax(f[apRmax1], "Rmax1"), t[atKd1], highest, q);
  // The second site is checked only when the two-site bit is on, and its findings follow KD1's.
  if (f[apTwoSites] & apbOn)
    for (FitFinding& g : CheckSaturation("KD2", rmax(f[apRmax2], "Rmax2"), t[atKd2], highest, q))
      found.push_back(std::move(g));
  return found;
}

}  // namespace kelvaris
