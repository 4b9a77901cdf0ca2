// The Ref page: the reference flow cell, what is subtracted, and the end of
// the injection for the jump.
#pragma once

#include "platform/controls.h"

namespace kelvaris {

struct ReferencePage {
  ComboBox ReferenceCombo{"ReferenceCombo"};  // "None", then the flow cells
  RadioGroup SubtractGroup{"SubtractGroup"};  // "Curve" or "Jump"
  EditBox InjEndBox{"InjEndBox"};
  Label InjEndLabel{"InjEndLabel"};

  bool JumpMode() const { return SubtractGroup.ItemIndex() == 1; }
};

}  // namespace kelvaris
