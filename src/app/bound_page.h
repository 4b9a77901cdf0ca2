// The Bound page: the window the bound response is averaged over, its
// switch and the warning panel.
#pragma once

#include "platform/controls.h"

namespace kelvaris {

struct BoundPage {
  EditBox StartBoundBox{"StartBoundBox"};  // "Average from"
  EditBox StopBoundBox{"StopBoundBox"};    // "to"
  CheckBox BoundCheck{"BoundCheck"};       // "Calc"
  Panel BoundWarningPanel{"BoundWarningPanel"};
  Label BoundWarningLabel{"BoundWarningLabel"};
};

}  // namespace kelvaris
