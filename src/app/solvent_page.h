// The Dmso page: the solvent correction's window, mode and standards file,
// and the standard graph (the "Inj end" box is the Ref page's).
#pragma once

#include <string>

#include "graph/standard_graph.h"
#include "platform/controls.h"

namespace kelvaris {

struct SolventPage {
  EditBox StartDMSOBox{"StartDMSOBox"};
  EditBox StopDMSOBox{"StopDMSOBox"};
  RadioGroup DMSOGroup{"DMSOGroup"};  // "None", "Linear fit", "Second order polynomial", "File"
  EditBox DMSOFileBox{"DMSOFileBox"};
  Action DMSOFileButton{"DMSOFileButton"};
  // The standard graph; the mouse highlights a standard and names its
  // sample, a double click rejects or restores the highlighted ones.
  TStandardGraph StandardGraph{"StandardGraph"};
  std::string StandardGraphHint;
};

}  // namespace kelvaris
