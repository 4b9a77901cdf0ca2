// A run whose data file names its samples, loaded over a method's sample
// table ("Clear method" off): the file's samples replace the method's, and
// what the method chose beyond them stays.
#include <algorithm>

#include "app/busy_scope.h"
#include "app/main_form.h"
#include "model/numbers.h"
#include "model/sample_layout.h"

namespace kelvaris {

TMainForm::FileSampleCarryOver TMainForm::ClearSamplesForFile(bool analytesToo, bool merging) {
  BusyScope busy(Experiment);
  FileSampleCarryOver kept;
  kept.active = true;
  // Merged curves keep their hidden cells with their own injection numbers.
  if (!merging)
    for (const LayoutCell& cell : CollectLayoutCells())
      if (cell.sampleFlags & gfHidden) kept.hiddenInjections.push_back(cell.injection);
  if (analytesToo) {
    for (int r = 1; r < CompoundGrid.RowCount(); ++r)
      kept.weights.emplace_back(CompoundGrid.Cell(1, r), CompoundGrid.Cell(2, r));
    CompoundGrid.SetRowCount(2);
    CompoundGrid.ClearAll();
    SetAnalyteCount(1);
  }
  // A dilution series belongs to the method's samples.
  StockConcBox.SetText("");
  DilutionBox.SetText("");
  for (TKelvarisGrid* grid : {&SampleGrid, &InjAnalyteGrid}) {
    grid->ClearSelection();
    grid->ClearAll();
  }
  for (int c = 1; c < InjAnalyteGrid.ColCount(); ++c)
    for (int r = 1; r < InjAnalyteGrid.RowCount(); ++r) InjAnalyteGrid.SetCell(c, r, "1");
  return kept;
}

void TMainForm::CarryOverMethodSamples(const FileSampleCarryOver& kept) {
  if (!kept.active) return;
  BusyScope busy(Experiment);
  // A weight the user typed for an analyte serves the same analyte when the
  // file gives it none.
  for (int r = 1; r < CompoundGrid.RowCount(); ++r) {
    if (ParseNumber(CompoundGrid.Cell(2, r), 0) > 0) continue;
    for (const auto& [name, weight] : kept.weights)
      if (name == CompoundGrid.Cell(1, r) && ParseNumber(weight, 0) > 0) CompoundGrid.SetCell(2, r, weight);
  }
  const int rows = std::max(SampleGrid.RowCount() - 1, 1);
  for (int injection : kept.hiddenInjections) {
    const CellPosition p = InjectionCell(injection, rows);
    if (SampleGrid.ColCount() <= p.col) SampleGrid.SetColCount(p.col + 1);
    SampleGrid.SetHidden(p.col, p.row, true);
  }
}

}  // namespace kelvaris
