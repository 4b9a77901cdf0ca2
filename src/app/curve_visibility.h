// Which raw curves and points take part in the analysis: the groups the
// "Hide / Show" list offers, the sample-table marks that follow the hidden
// injections, and the cut levels and excluded bound points a graph
// selection sets or clears.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/curve_info.h"
#include "model/curve_set.h"

namespace kelvaris {

class TKelvarisGrid;

// The "List by" choices, in the order of the radio group.
enum HideListMode : int { hmAnalyte = 0, hmFlowCell, hmInjection, hmCurve, hmConcentration, kHideListModes };

// One item of the list: its label and the stage-0 curves it stands for.
struct HideListItem {
  std::string label;
  std::vector<int> curves;
};

// What the list is built from.
struct HideListSource {
  const TCurveSet* raw = nullptr;
  const std::vector<TCurveInfo>* info = nullptr;
  const TKelvarisGrid* sampleGrid = nullptr;
  int analyteCount = 0;  // rows of the analyte table
  std::function<std::string(int analyte)> analyteName;
  std::function<std::string(int flowCell)> flowCellName;
  std::function<double(int injection)> concentrationOf;
  std::function<bool(int injection)> massOf;  // the concentration is a mass per volume (g/L)
};

std::vector<HideListItem> BuildHideItems(int mode, const HideListSource& source);
// "(v/n)label": n curves in the group, v of them not hidden.
std::string HideItemText(const HideListItem& item, const TCurveSet& raw);
// The distinct values, largest first.
std::vector<double> DistinctDescending(const std::vector<double>& values);

// The sample-table marks from the curve flags: a cell whose injection has
// no visible curve is hidden, and its analyte cell is blocked with it when
// the cell holds a sample or a blank. `cellValue` reads a sample cell.
void SyncSampleGridFlags(const TCurveSet& raw, const std::vector<TCurveInfo>& info, TKelvarisGrid& sampleGrid,
                         TKelvarisGrid& analyteGrid, const std::function<double(const std::string&)>& cellValue);

// A selection in data units, inclusive; empty when either side has no width.
struct DataRect {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  bool Empty() const { return x1 == x2 || y1 == y2; }
  bool Contains(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
DataRect SortedRect(double xa, double xb, double ya, double yb);

// The cut level that hiding on a graph of `stage` gives, and the level
// below which unhiding there clears (the raw graph clears every level).
constexpr int HideLevel(int stage) { return 14 - stage; }
constexpr int UnhideLevel(int stage) { return stage == 0 ? 15 : 14 - stage; }

// Sets (hide) or clears the cut level of the raw points behind the points
// of `set` inside `rect`, for the curves `counts(c)` accepts. Only points
// whose level is below `level` change. Returns the number changed.
int SetCutLevels(const TCurveSet& set, TCurveSet& raw, const DataRect& rect, int level, bool hide,
                 const std::function<bool(int curve)>& counts);

}  // namespace kelvaris
