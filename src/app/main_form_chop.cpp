// "Chop...": a long cycle holding several injections becomes one curve per
// injection. The injections after a cut one, and their cells in the sample
// table, move up to make room for the pieces.
#include <cmath>

#include "app/busy_scope.h"
#include "app/chop_dialog.h"
#include "app/cycle_chop.h"
#include "app/main_form.h"
#include "model/numbers.h"
#include "model/sample_layout.h"

namespace kelvaris {

void TMainForm::ChopItemClick() {
  if (!chopDialog_ || !Experiment.DataLoaded || !Experiment.StageExists(stRaw)) return;
  const TCurveSet& raw = Experiment.Stage(stRaw);
  // The curves of every injection with a selected cell.
  const int rows = SampleGrid.RowCount() - 1;
  std::vector<bool> injectionSelected;
  for (int col = 1; col < SampleGrid.ColCount(); ++col)
    for (int row = 1; row <= rows; ++row) {
      if (!SampleGrid.GetSelected(col, row)) continue;
      const std::size_t injection = static_cast<std::size_t>(InjectionOfCell(col, row, rows));
      if (injectionSelected.size() <= injection) injectionSelected.resize(injection + 1, false);
      injectionSelected[injection] = true;
    }
  std::vector<bool> selected(static_cast<std::size_t>(raw.CurveCount), false);
  bool any = false;
  for (int c = 0; c < raw.CurveCount && c < static_cast<int>(Experiment.CurveInfo.size()); ++c) {
    const int injection = Experiment.CurveInfo[static_cast<std::size_t>(c)].Injection;
    if (injection >= 1 && injection < static_cast<int>(injectionSelected.size()) &&
        injectionSelected[static_cast<std::size_t>(injection)])
      selected[static_cast<std::size_t>(c)] = any = true;
  }
  if (!any) return;

  TChopDialog& dialog = *chopDialog_;
  dialog.Open(raw, selected);
  openChop_ = &dialog;
  const ModalResult result = ws_.ShowModal(dialog.Form);
  const std::vector<double> marks = dialog.CutTimes();
  dialog.Release();
  openChop_ = nullptr;
  if (result != ModalResult::Ok || marks.empty()) return;
  ChopSelectedCurves(selected, marks);
}

void TMainForm::ChopSelectedCurves(const std::vector<bool>& selected, const std::vector<double>& marks) {
  ChopOutcome outcome;
  if (!ChopCurves(Experiment.Stage(stRaw), Experiment.CurveInfo, Experiment.KineticRecords(), selected, marks,
                  outcome))
    return;
  Experiment.FreeStages(stData);
  ChopLayoutGrids(static_cast<int>(marks.size()));
  // The graphs let go of the old raw arrays before they go.
  DetachGraphs(stRaw, stRaw);
  // The table's selection is gone, and with it the highlight.
  for (TCurveFlags& flags : outcome.raw.CurveFlags) flags &= ~cfHighlighted;
  Experiment.Stage(stRaw) = std::move(outcome.raw);
  Experiment.CurveInfo = std::move(outcome.info);
  Experiment.Kinetics = std::move(outcome.kinetics);
  // Recorded cell edits name cells that now hold other injections.
  UndoList.Clear();
  ShowUndoButtons();

  const auto [tmin, tmax] = Experiment.TimeRange(stRaw);
  ClearWindowsOutside(tmin, tmax);
  DefaultWindows();
  LayoutSampleTable();
  RunChain(stData);
  RefreshDataPage();
}

void TMainForm::ChopLayoutGrids(int copies) {
  BusyScope busy(Experiment);
  struct Cell {
    std::string sample, analyte;
    std::uint32_t sampleFlags = 0, analyteFlags = 0;
  };
  // Column by column, top to bottom; a selected cell is followed by its
  // copies, one for every piece the cut adds.
  const int rows = SampleGrid.RowCount() - 1;
  if (rows < 1) return;
  std::vector<Cell> cells;
  for (int col = 1; col < SampleGrid.ColCount(); ++col)
    for (int row = 1; row <= rows; ++row) {
      Cell cell{SampleGrid.Cell(col, row), "", SampleGrid.Flags(col, row), 0};
      if (InjAnalyteGrid.InGrid(col, row)) {
        cell.analyte = InjAnalyteGrid.Cell(col, row);
        cell.analyteFlags = InjAnalyteGrid.Flags(col, row);
      }
      const bool cut = SampleGrid.GetSelected(col, row);
      for (int k = 0; k <= (cut ? copies : 0); ++k) cells.push_back(cell);
    }
  const int k = static_cast<int>(cells.size());
  PrepareLayoutGrids(rows, (k + rows - 1) / rows);
  for (int i = 0; i < k; ++i) {
    const int col = i / rows + 1, row = i % rows + 1;
    const Cell& cell = cells[static_cast<std::size_t>(i)];
    SampleGrid.SetCell(col, row, cell.sample);
    SampleGrid.SetFlags(col, row, cell.sampleFlags);
    if (!InjAnalyteGrid.InGrid(col, row)) continue;
    InjAnalyteGrid.SetCell(col, row, cell.analyte);
    InjAnalyteGrid.SetFlags(col, row, cell.analyteFlags);
  }
}

void TMainForm::ClearWindowsOutside(double tmin, double tmax) {
  BusyScope busy(Experiment);
  const auto outside = [&](double t) { return t < tmin || t > tmax; };
  const std::pair<EditBox*, EditBox*> pairs[] = {{&StartZeroBox, &StopZeroBox},
                                                 {&StartCropBox, &StopCropBox},
                                                 {&StartAlignBox, &StopAlignBox},
                                                 {&StartDMSOBox, &StopDMSOBox},
                                                 {&StartBoundBox, &StopBoundBox}};
  for (const auto& [start, stop] : pairs)
    if (outside(ParseNumber(start->Text(), tmin)) || outside(ParseNumber(stop->Text(), tmax))) {
      start->SetText("");
      stop->SetText("");
    }
  for (EditBox* box : {&EndKinBox, &InjEndBox})
    if (outside(ParseNumber(box->Text(), tmin))) box->SetText("");
}

}  // namespace kelvaris
