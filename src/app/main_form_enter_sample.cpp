// Samples that instrument files name injection by injection: the sample
// cell, and the analyte looked up by name in the analyte table or added.
#include <algorithm>

#include "app/busy_scope.h"
#include "app/main_form.h"
#include "model/sample_layout.h"

namespace kelvaris {

void TMainForm::EnterSample(int injection, const std::string& name, const std::string& molecularWeight,
                            const std::string& concentration) {
  if (injection < 1) return;
  BusyScope busy(Experiment);
  const int rows = std::max(SampleGrid.RowCount() - 1, 1);
  const CellPosition p = InjectionCell(injection, rows);
  for (TKelvarisGrid* grid : {&SampleGrid, &InjAnalyteGrid}) {
    if (grid->RowCount() < rows + 1) grid->SetRowCount(rows + 1);
    if (grid->ColCount() <= p.col) grid->SetColCount(p.col + 1);
    // The cell now stands for a real injection.
    grid->SetBlocked(p.col, p.row, false);
  }
  InjAnalyteGrid.SetCell(p.col, p.row, "1");
  if (name == "0" || name == "d") {
    SampleGrid.SetCell(p.col, p.row, name);
    return;
  }
  if (name.empty()) return;

  int row = 1;
  while (row < CompoundGrid.RowCount() && CompoundGrid.Cell(1, row) != name) ++row;
  if (row == CompoundGrid.RowCount()) {
    if (CompoundGrid.RowCount() > 1 && CompoundGrid.Cell(1, 1) == "Analyte 1") {
      row = 1;
    } else {
      CompoundGrid.SetRowCount(row + 1);
      CompoundGrid.SetCell(0, row, std::to_string(row));
      CompoundGrid.SetCell(3, row, "1");
    }
    CompoundGrid.SetCell(1, row, name);
    CompoundGrid.SetCell(2, row, molecularWeight);
    SetAnalyteCount(CompoundGrid.RowCount() - 1);
  }
  InjAnalyteGrid.SetCell(p.col, p.row, std::to_string(row));
  SampleGrid.SetCell(p.col, p.row, concentration);
}

}  // namespace kelvaris
