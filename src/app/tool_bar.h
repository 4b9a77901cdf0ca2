// The main window's tool bar, left to right: the commands and the display
// filters of the graphs.
#pragma once

#include "platform/controls.h"

namespace kelvaris {

struct ToolBar {
  Action LoadButton{"LoadButton"};
  Menu FileListMenu{"FileListMenu"};
  Action SaveMethodButton{"SaveMethodButton"};
  Action PrintButton{"PrintButton"};
  Action HelpButton{"HelpButton"};
  Action WebButton{"WebButton"};
  Action UndoButton{"UndoButton"};
  Action RedoButton{"RedoButton"};
  Action HideButton{"HideButton"};
  Action AllPointAction{"AllPointAction", true};
  Action DespikeAction{"DespikeAction", true};
  ComboBox AnalyteListBox{"AnalyteListBox"};
  ComboBox FcListBox{"FcListBox"};
  bool AllPoints = false;  // the all-points display option
};

}  // namespace kelvaris
