// Samples that result files name by injection: the sample cell, and the
// analyte looked up by name in the analyte table or added to it.
#include "app/busy_scope.h"
#include "app/main_form.h"
#include "model/sample_layout.h"

namespace kelvaris {

void TMainForm::EnterSample(int injection, const std::string& name, const std::string& molecularWeight,
                            const std::string& concentration) {
  const int rows = SampleGrid.RowCount() - 1;
  if (injection < 1 || rows < 1) return;
  BusyScope busy(Experiment);
  const CellPosition cell = InjectionCell(injection, rows);
  for (TKelvarisGrid* grid : {&SampleGrid, &InjAnalyteGrid}) {
    if (grid->RowCount() <= cell.row) grid->SetRowCount(cell.row + 1);
    if (grid->ColCount() <= cell.col) grid->SetColCount(cell.col + 1);
  }
  InjAnalyteGrid.SetCell(cell.col, cell.row, "1");
  if (name == "0" || name == "d") {
    SampleGrid.SetCell(cell.col, cell.row, name);
    return;
  }
  if (name.empty()) return;

  int analyte = 0;
  for (int r = 1; r < CompoundGrid.RowCount() && analyte == 0; ++r)
    if (CompoundGrid.Cell(1, r) == name) analyte = r;
  if (analyte == 0) {
    if (CompoundGrid.RowCount() > 1 && CompoundGrid.Cell(1, 1) == "Analyte 1") {
      // The untouched first row is taken over rather than kept as a name
      // no injection uses.
      analyte = 1;
      CompoundGrid.SetCell(1, 1, name);
      CompoundGrid.SetCell(2, 1, molecularWeight);
    } else {
      analyte = CompoundGrid.RowCount();
      CompoundGrid.SetRowCount(analyte + 1);
      CompoundGrid.SetCell(0, analyte, std::to_string(analyte));
      CompoundGrid.SetCell(1, analyte, name);
      CompoundGrid.SetCell(2, analyte, molecularWeight);
      CompoundGrid.SetCell(3, analyte, "1");
      SetAnalyteCount(analyte);
    }
    RebuildAnalyteList();
  }
  InjAnalyteGrid.SetCell(cell.col, cell.row, std::to_string(analyte));
  SampleGrid.SetCell(cell.col, cell.row, concentration);
}

}  // namespace kelvaris
