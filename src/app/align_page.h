// The Align page: the window searched for the injections, the switch, and
// the "Set injection time" group for one aligned curve at a time.
#pragma once

#include "platform/controls.h"

namespace kelvaris {

struct AlignPage {
  EditBox StartAlignBox{"StartAlignBox"};  // "Min inj time"
  EditBox StopAlignBox{"StopAlignBox"};    // "Max inj time"
  CheckBox AlignCheck{"AlignCheck"};
  // The "Set injection time" group: the current aligned curve.
  UpDown AlignCurveUpDown{"AlignCurveUpDown"};
  Label AlignCurveLabel{"AlignCurveLabel"};
  EditBox InjectionTimeBox{"InjectionTimeBox"};
  // Each click moves the current curve by 0.1 s (+1 right, -1 left).
  UpDown AlignStepUpDown{"AlignStepUpDown"};
  CheckBox AutoCheck{"AutoCheck"};
  CheckBox SingleCheck{"SingleCheck"};

 protected:
  int alignCurvePosition_ = 0;
};

}  // namespace kelvaris
