// The Blank page: the blank mode, "Remove" and "Add" for the blank chosen
// in the source graph, and the warning panel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/blank_mode.h"
#include "platform/controls.h"

namespace kelvaris {

struct BlankPage {
  RadioGroup BlankGroup{"BlankGroup"};  // "None", "Closest", "Average", "Compound"
  Action BlankRemoveButton{"BlankRemoveButton"};
  Action BlankAddButton{"BlankAddButton"};
  Panel BlankWarningPanel{"BlankWarningPanel"};
  Label BlankWarningLabel{"BlankWarningLabel"};

  // The method file's and the report's two states of the group.
  bool BlankClosestChecked() const { return BlankModeChosen() == BlankMode::Closest; }
  // The group's items are the modes in their order.
  BlankMode BlankModeChosen() const { return static_cast<BlankMode>(std::max(BlankGroup.ItemIndex(), 0)); }
  void ChooseBlankMode(BlankMode mode) { BlankGroup.SetItemIndex(static_cast<int>(mode)); }

 protected:
  // Colours of the blanks graph per curve of the Blank stage's source, and
  // the curve flags the graph draws them with.
  std::vector<int> blankDisplay_;
  std::vector<std::uint32_t> blankGraphFlags_;
};

}  // namespace kelvaris
