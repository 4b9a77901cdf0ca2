// The "Set Concentration Units" dialog of the table menu, and the rewrite
// of a sample cell in the chosen unit.
#pragma once

#include <string>
#include <string_view>

#include "app/dialogs.h"

namespace kelvaris {

// The dialog's choices, in the order of its radio buttons.
enum ConcentrationUnit : int {
  cuDilution = 0,
  cuPico,
  cuNano,
  cuMicro,
  cuMilli,
  cuMolar,
};

class TTableDialog : public TDialogWindow {
 public:
  TTableDialog();
  RadioGroup UnitsGroup{"UnitsGroup"};
  Action OKButton{"OKButton"};
  Action CancelButton{"CancelButton"};
};

// A cell's text in another unit: its own unit letter (p, n, u or m, the
// first of them found in that order) and what follows are cut off, or the
// whole unit of a mass per volume ("130ug/ml" keeps "130"); then a
// molar value gets the decimal separator and "0" when it has neither a
// separator nor an exponent (a whole number would mean a dilution step), a
// dilution loses its decimals, and the prefixed units get their letter.
// `unit` -1 (no button) only removes the old unit.
std::string TextInUnit(std::string_view text, int unit, char separator);

}  // namespace kelvaris
