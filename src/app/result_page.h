// The Result page: the seven display switches, Save data, and the matrix of
// result graphs with the property records they are shown with.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/result_stage.h"
#include "graph/graph_props.h"
#include "graph/plot.h"
#include "platform/controls.h"

namespace kelvaris {

class TSavePlotDialog;

struct ResultPage {
  // The graph switches in the order of their letters L, A, T, C, D, M, R,
  // and the graph records a method brought for it.
  std::array<bool, 7> ResultGraphSwitches{true, false, true, false, false, false, false};
  std::vector<std::unique_ptr<TGraphPropData>> ResultGraphProps;
  bool ResultPropsLoaded = false;

  // The seven display buttons (in the order of the switches above), Save
  // data, and the matrix of graphs in ResultPanel.
  Action ShowLigandButton{"ShowLigandButton", true};
  Action ShowAnalyteButton{"ShowAnalyteButton", true};
  Action ShowTimeButton{"ShowTimeButton", true};
  Action ShowConcButton{"ShowConcButton", true};
  Action ShowTrendButton{"ShowTrendButton", true};
  Action ShowModelButton{"ShowModelButton", true};
  Action ShowResidualButton{"ShowResidualButton", true};
  Action SaveDataButton{"SaveDataButton"};
  Panel ResultPanel{"ResultPanel"};
  // One graph per entry of ResultData.Graphs, named Result1, Result2, ...
  std::vector<std::unique_ptr<TPlot>> ResultPlots;
  ResultPageData ResultData;
  // The shared record of each graph kind on the Result page (by GraphType).
  std::array<std::unique_ptr<TGraphPropData>, 7> ResultKindProps;
  // The view drops its widgets before the graphs go, and makes new ones
  // once the new graphs exist.
  std::function<void()> OnResultGraphsDestroying;
  std::function<void()> OnResultGraphsCreated;
  // Export and clipboard text layouts of a result graph: the file layout of
  // its kind (for sensorgrams filter index 1 "Clamp data files" or 2
  // "Biosensor data files"), or the clipboard layout.
  enum ResultTextLayout : int { rtClamp = 1, rtBiosensor = 2, rtClipboard = 3 };
  // The filter index the sensorgram export was last saved with.
  int SensorgramFilterIndex = 1;
  void SetSavePlotDialog(TSavePlotDialog* dialog) { savePlotDialog_ = dialog; }

 protected:
  TSavePlotDialog* savePlotDialog_ = nullptr;
};

}  // namespace kelvaris
