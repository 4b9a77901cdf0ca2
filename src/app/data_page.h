// The Data page: the sample table with its row count and dilution boxes,
// and the graph of the loaded curves.
#pragma once

#include <string>

#include "graph/plot.h"
#include "platform/controls.h"
#include "platform/window_system.h"
#include "table/kelvaris_grid.h"

namespace kelvaris {

// One entry of an instrument's injection list: the sample text of its cell
// and the 0-based index of its analyte.
struct InjectionEntry {
  std::string concentration;
  int analyte = 0;
};

struct DataPage {
  explicit DataPage(WindowSystem& ws) : SampleGrid("SampleGrid", ws) {}

  TPlot DataPlot{"DataPlot"};
  // The Data page lists the loaded curves until it has its graph.
  ListBox CurveList{"CurveList"};

  TKelvarisGrid SampleGrid;
  EditBox RowBox{"RowBox"};
  UpDown RowUpDown{"RowUpDown"};
  EditBox StockConcBox{"StockConcBox"};
  EditBox DilutionBox{"DilutionBox"};
  Menu TablePopup{"TablePopup"};

  // Data rows of the injection layout (the "Rows" box).
  int LayoutRows() const { return RowUpDown.Position(); }
};

}  // namespace kelvaris
