// The Affinity page: one tab per flow cell over the binding-curve graph;
// the check boxes and boxes show the selected flow cell's fit settings, the
// table its results.
#pragma once

#include <string>
#include <vector>

#include "app/held_intervals.h"
#include "graph/plot.h"
#include "platform/controls.h"
#include "platform/window_system.h"
#include "table/kelvaris_grid.h"

namespace kelvaris {

struct AffinityPage {
  explicit AffinityPage(WindowSystem& ws) : KmGrid("KmGrid", ws), AffinityIntervalGrid("AffinityIntervalGrid", ws) {}

  PageControl FitFcTab{"FitFcTab"};
  CheckBox FitCheck{"FitCheck"};              // "Fit": the flow cell's affinity fit
  CheckBox FloatCheck{"FloatCheck"};          // "Fit": the global Rmax is fitted
  EditBox Rmax1Box{"Rmax1Box"};               // "Rmax": the global Rmax, RU
  CheckBox IndependentCheck{"IndependentCheck"};  // "Allow local"
  CheckBox CalcBoundCheck{"CalcBoundCheck"};  // "Calc % Bound"
  EditBox DrugBox{"DrugBox"};                 // "Drug conc"
  EditBox ProteinBox{"ProteinBox"};           // "Prot. conc"
  CheckBox NormalizeAffinityCheck{"NormalizeAffinityCheck"};  // "Show as % max"
  TKelvarisGrid KmGrid;
  Panel FitWarningPanel{"FitWarningPanel"};
  Label FitWarningLabel{"FitWarningLabel"};
  TPlot FitPlot{"FitPlot"};
  Action AffinityIntervalsButton{"AffinityIntervalsButton"};  // "Intervals": of the selected flow cell's fit
  // The held intervals of the selected flow cell; hidden while none are held.
  TKelvarisGrid AffinityIntervalGrid;
  // The checks that trip for the selected flow cell's analytes, a line each.
  EditBox AffinityChecksBox{"AffinityChecksBox"};
  // The table's "No units" switch (the copy menu's item).
  bool AffinityNoUnits = false;
  // The fit messages of the last run, per flow cell ("" for none).
  const std::vector<std::string>& AffinityWarnings() const { return affinityWarnings_; }
  // The intervals computed for each flow cell's fit since it last ran.
  const HeldIntervals& HeldAffinityIntervals() const { return affinityIntervals_; }

 protected:
  std::vector<std::string> affinityWarnings_;
  HeldIntervals affinityIntervals_;
};

}  // namespace kelvaris
