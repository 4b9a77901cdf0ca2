// The Result stage (stage 12): the curves of every Result page graph in one
// curve set, in the order sensorgrams, sensorgram residuals, bound
// responses, bound-response residuals, trend records; and the list of
// graphs, one per (cell, kind) that receives a curve, each with its own
// curve flags over the whole set. A cell is (flow cell, analyte), 0 standing
// for "all" when the page does not split by it.
#pragma once

#include <array>
#include <vector>

#include "model/flags.h"

namespace kelvaris {

class TExperiment;

inline constexpr const char* kResultFailedText =
    "An error occurred while updating the Result page.\nThe results are not shown.";

// The page's seven tool buttons, in the order of their method-file letters
// L, A, T, C, D, M, R.
enum ResultSwitch : int {
  rsLigand = 0,    // one graph column per flow cell
  rsAnalyte,       // one graph per analyte
  rsTime,          // sensorgram graphs
  rsConc,          // bound response against concentration
  rsTrend,         // trend of the bound responses
  rsModel,         // model curves on the sensorgram graphs
  rsResidual,      // residual graphs of both fits
  kResultSwitches,
};

enum ResultKind : int {
  rkSensorgram = 0,
  rkSensorgramResidual,
  rkBound,
  rkBoundResidual,
  rkTrend,
  kResultKinds,
};

// The kind's name in the command-line summary.
const char* ResultKindName(int kind);

struct ResultSettings {
  std::array<bool, kResultSwitches> Show{};
  int FlowCellFilter = 0;      // 0: all flow cells
  int AnalyteFilter = 0;       // 0: all analytes
  bool PercentRmax = false;    // "Display as % Rmax"
};

struct ResultGraph {
  int FlowCell = 0;  // 0: all flow cells share the graph
  int Analyte = 0;   // 0: all analytes share the graph
  int Kind = rkSensorgram;
  int Cell = 0;      // FlowCell + Analyte * (ligand-list entries)
  int Curves = 0;    // stage 12 curves shown in it
  std::vector<TCurveFlags> Flags;  // one per stage 12 curve; cfHiddenInGraph hides
};

struct ResultPageData {
  std::vector<ResultGraph> Graphs;  // kinds in order, then analytes, flow cells inner
  int SensorgramEnd = 0;     // first curve after the sensorgrams and their residuals (k0)
  int BoundResidualEnd = 0;  // first trend curve
  int SensorgramSource = -1; // the stage the sensorgrams came from; -1 none
  std::vector<int> CurveKind;  // per stage 12 curve
};

// Builds stage 12 and the graph list. Frees stage 12 (and gives no graphs)
// when nothing is to be shown. Throws only what allocation throws.
ResultPageData RunResultStage(TExperiment& e, const ResultSettings& s);

// Columns and rows of the page's matrix for n graphs on a panel of W x H
// pixels: the column count whose cells come closest to twice as wide as
// high, the smaller one on ties; (1, n) when no count leaves a row height.
struct ResultGridShape {
  int Columns = 1;
  int Rows = 1;
};
ResultGridShape ResultLayout(int n, int width, int height);

}  // namespace kelvaris
