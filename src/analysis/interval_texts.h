// The texts of the profile intervals, shared by the pages' tables, the
// result insets and the report.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "analysis/profile_interval.h"

namespace kelvaris {

// Writes one bound; the default gives three significant digits.
using IntervalNumber = std::function<std::string(double)>;

// One side: the bound, or for an open side the last value inside with the
// direction the profile never closed in: "< 3e-09" (lower), "> 0.01" (upper).
std::string IntervalSideText(const IntervalSide& side, bool upper, const IntervalNumber& number = {});

// "[2.94e-06, 3.69e-06]", "[< 3e-09, 4.5e-04]", "[0.0012, > 0.01]".
std::string IntervalText(const ParameterInterval& p, const IntervalNumber& number = {});

// The interval of the parameter `name` of `owner`, or null.
const ParameterInterval* FindInterval(const FitIntervals& intervals, std::string_view name, int owner);

}  // namespace kelvaris
