// The texts of the profile intervals, shared by the pages' tables, the
// result insets and the report.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "analysis/profile_interval.h"

namespace kelvaris {

// Writes one bound; the default gives four significant digits, with an
// exponent as the tables write one ("1.003e4", "9.975e-4").
using IntervalNumber = std::function<std::string(double)>;

// One side: the bound, or for an open side the last value inside with the
// direction the profile never closed in: "< 3e-9" (lower), "> 0.01" (upper).
std::string IntervalSideText(const IntervalSide& side, bool upper, const IntervalNumber& number = {});

// "[2.941e-6, 3.689e-6]", "[< 3e-9, 0.00045]", "[0.0012, > 0.01]".
std::string IntervalText(const ParameterInterval& p, const IntervalNumber& number = {});

// The interval of the parameter `name` of `owner`, or null.
const ParameterInterval* FindInterval(const FitIntervals& intervals, std::string_view name, int owner);

}  // namespace kelvaris
