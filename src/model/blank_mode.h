// How the Blank stage picks the blank a sample's curve loses. The numbers
// are the items of the "Blanks" radio group, in order.
#pragma once

namespace kelvaris {

enum class BlankMode {
  None = 0,      // stage off
  Closest = 1,   // the nearest usable blank of the same flow cell
  Average = 2,   // the mean of the usable blanks of the same flow cell
  Compound = 3,  // the nearest usable blank of the same flow cell and analyte
};

}  // namespace kelvaris
