// The 95 % intervals of KDs as the result tables write them beside their
// values: as concentrations with the prefix the fitted value takes, so that
// the bounds read in the unit of the value beside them. Other parameters'
// intervals are IntervalText's as they stand.
#pragma once

#include <string>

#include "analysis/profile_interval.h"

namespace kelvaris {

// A KD's interval in mol/L (g/L with `mass`, written per ml) with the SI
// prefix of its fitted value: "[2.94, 3.69]uM", "[41.2, 50.3]ug/ml"; with
// `noUnits` without a prefix or unit, as the KD is then written:
// "[2.94e-6, 3.69e-6]", "[4.12e-5, 5.03e-5] g/ml".
std::string ConcentrationIntervalText(const ParameterInterval& p, bool noUnits, bool mass);

class TMainForm;

// The interval of an analyte's KD (`name` "kd", or "kd2" for the second
// site) held for the flow cell's affinity fit, in the unit of the KD beside
// it; empty when none is held.
std::string HeldAffinityKDInterval(const TMainForm& form, int analyte, int flowCell, const char* name, bool noUnits);

}  // namespace kelvaris
