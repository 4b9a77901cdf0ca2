// Numbers read the way the C library's "%lf" reads them, in the C locale
// whatever the program's locale: leading white space, a sign, digits with a
// point and an exponent. Unlike ParseNumber it tells whether a number was
// there at all, so a field without one can keep or drop its value.
#pragma once

#include <string_view>

namespace kelvaris {

// False (value untouched) when the text does not start with a number or
// holds one no double can (infinities and NaN included).
bool ScanDouble(std::string_view text, double& value);

}  // namespace kelvaris
