// The 95 % intervals as the result tables write them beside their values:
// rates in the number style of the fitted texts, KDs as concentrations
// with the prefix their fitted value takes, so that the bounds read in the
// unit of the value beside them.
#pragma once

#include <string>

#include "analysis/profile_interval.h"

namespace kelvaris {

// One bound in four significant digits: fixed or with an exponent as the
// fitted texts are, whichever is shorter (fixed on a tie), and with an
// exponent from 10000 on: "1.001e4", "9.987e-4", "99.39", "0". Enough
// digits to tell a narrow interval's bounds from its value.
std::string IntervalBoundText(double value);

// A rate constant's or a response's interval, IntervalText with those
// bounds: "[1.19e5, 1.31e5]", "[< 0, 7.894e-7]", "[49.76, 50]".
std::string RateIntervalText(const ParameterInterval& p);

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
