// The Affinity page: the steady-state fit of every flow cell, its settings
// under the flow-cell tabs, the results table and the binding-curve graph.
#include "analysis/affinity_entries.h"
#include "analysis/affinity_intervals.h"
#include "analysis/affinity_stage.h"
#include "app/affinity_table.h"
#include "app/busy_scope.h"
#include "app/main_form.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

// AffinityFlags: local and fitted Rmax of both sites.
constexpr int kLocalBits = afRmax1Fitted | afRmax2Fitted | afRmax1Local | afRmax2Local;

}  // namespace

// Sets the starting captions and defaults and routes each control's events to its handler on this
// form. It then adds every Affinity control to Controls. The drug and protein texts and the
// checked FloatCheck match what ResetAffinityControls restores.
void TMainForm::CreateAffinityControls() {
  FitFcTab.OnChange = [this] { FitFcTabChange(); };
  FitCheck.SetCaption("Fit");
  FitCheck.OnClick = [this] { FitCheckClick(); };
  FloatCheck.SetCaption("Fit");
  FloatCheck.SetChecked(true);
  FloatCheck.OnClick = [this] { FloatCheckClick(); };
  Rmax1Box.OnChange = [this] { Rmax1BoxChange(); };
  Rmax1Box.OnKeyPress = [this](char key) { NumericBoxKey(Rmax1Box, pgFit, key); };
  IndependentCheck.SetCaption("Allow local");
  IndependentCheck.OnClick = [this] { IndependentCheckClick(); };
  CalcBoundCheck.SetCaption("Calc % Bound");
  CalcBoundCheck.OnClick = [this] { CalcBoundCheckClick(); };
  DrugBox.SetText("10uM");
  ProteinBox.SetText("680uM");
  DrugBox.OnChange = [this] { DrugProteinBoxChange(DrugBox); };
  ProteinBox.OnChange = [this] { DrugProteinBoxChange(ProteinBox); };
  NormalizeAffinityCheck.SetCaption("Show as % max");
  NormalizeAffinityCheck.OnClick = [this] { NormalizeAffinityCheckClick(); };
  FitWarningPanel.SetCaption("Warning");
  FitWarningPanel.SetVisible(false);
  KmGrid.SetColCount(3);
  KmGrid.SetRowCount(2);
  // Only left-button releases reach KmGridMouseUp. Any other button is dropped here.
  KmGrid.OnMouseUp = [this](TKelvarisGrid&, MouseButton button, unsigned, int x, int y) {
    if (button == MouseButton::Left) KmGridMouseUp(x, y);
  };
  // Of the grid's arguments, only the column, the row and the new text are passed on. The old text
  // and the two unnamed ints are ignored.
  KmGrid.OnCellChange = [this](TKelvarisGrid&, int col, int row, int, int, const std::string&,
                               const std::string& newText) { KmGridCellChange(col, row, newText); };
  AffinityIntervalsButton.SetCaption("Intervals");
  AffinityIntervalsButton.OnClick = [this] { AffinityIntervalsButtonClick(); };
  AffinityIntervalGrid.SetVisible(false);
  AffinityChecksBox.SetVisible(false);
  FitPlot.OnDoubleClick = [this](TPlot& plot, int closest) {
    BindingGraphHint(plot, stAffinity, closest);
    return true;
  };
  for (Control* c : std::initializer_list<Control*>{&FitFcTab, &FitCheck, &FloatCheck, &Rmax1Box, &IndependentCheck,
                                                      &CalcBoundCheck, &DrugBox, &ProteinBox, &NormalizeAffinityCheck,
                                                      &KmGrid, &FitWarningPanel, &FitWarningLabel,
                                                      &AffinityIntervalsButton, &AffinityIntervalGrid,
                                                      &AffinityChecksBox})
    Controls.Add(*c);
}

// The setters below run inside a BusyScope on Experiment. Handlers that go through
// SelectedAffinityLigand, and NormalizeAffinityCheckClick, return at once while Experiment.Busy is
// set.
void TMainForm::ResetAffinityControls() {
  BusyScope busy(Experiment);
  FitFcTab.SetPages({});
  FitCheck.SetChecked(false);
  FloatCheck.SetChecked(true);
  Rmax1Box.SetText("");
  IndependentCheck.SetChecked(false);
  CalcBoundCheck.SetChecked(false);
  DrugBox.SetText("10uM");
  ProteinBox.SetText("680uM");
  NormalizeAffinityCheck.SetChecked(false);
  KmGrid.ClearAll();
  KmGrid.SetColCount(3);
  KmGrid.SetRowCount(2);
  // The cleared table is rebuilt as three columns by two rows, with "Analyte 1" at column 0, row 1
  // below the header row.
  KmGrid.SetCell(0, 1, "Analyte 1");
  affinityWarnings_.clear();
  affinityIntervals_.Clear();
  AffinityIntervalGrid.ClearAll();
  AffinityIntervalGrid.SetVisible(false);
  AffinityChecksBox.SetText("");
  AffinityChecksBox.SetVisible(false);
  // An empty text hides the warning panel.
  SetWarning(FitWarningPanel, FitWarningLabel, "");
}

void TMainForm::RunAffinityStage() {
  ws_.SetCursor(crStageFirst + 8);  // the Affinity stage's busy cursor
  AffinitySettings settings;
  settings.SelectedFlowCell = AffinityFlowCell();
  // Row 0 of CompoundGrid is its header, so 4 rows give 3 analytes. The max keeps an empty grid at
  // 0 instead of -1.
  settings.AnalyteCount = std::max(CompoundGrid.RowCount() - 1, 0);
  settings.ShowAsPercent = NormalizeAffinityCheck.Checked();
  settings.ReferenceCell = ReferenceItemIndex();
  // The namespace qualifier is needed: unqualified, the name would find this member function
  // instead of the free stage function.
  const AffinityResult result = kelvaris::RunAffinityStage(Experiment, settings);
  // Every flow cell's fit ran again.
  affinityIntervals_.Clear();
  affinityWarnings_ = result.Warnings;
  // These are refilled after the clear, so the interval grid for the selected flow cell shows no
  // stale intervals.
  FillAffinityIntervalGrid(AffinityFlowCell());
  FillAffinityChecks(AffinityFlowCell());
  // The cursor is restored before any message box, so the box is not shown under the busy cursor.
  ws_.SetCursor(crDefault);
  if (result.Failed) {
    ws_.MessageBox(result.Message, "Error", MsgButtons::Ok, MsgIcon::Warning);
    BusyScope busy(Experiment);
    // FitCheck is unchecked inside a BusyScope. If FitCheckClick fires, it finds no ligand, so the
    // ligand's FitOn and the chain are left as they are.
    FitCheck.SetChecked(false);
  }
  // The stage keeps the switch: on while some flow cell's fit is.
  Pages.SetPageCaption(pgFit, Experiment.Switches.Affinity ? "AFFINITY" : "Affinity");
}

// Runs in this order: tabs, the selected ligand's settings, the warning, the results table,
// intervals and checks, then the graph's filter, kind, properties and title.
void TMainForm::ShowAffinityPage() {
  // One tab per flow cell.
  std::vector<std::string> tabs;
  for (int f : OfferedFlowCells()) tabs.push_back(FlowCellTabName(f));
  {
    BusyScope busy(Experiment);
    // The tabs are set inside a BusyScope, like the other control writes that mirror stored state.
    FitFcTab.SetPages(tabs);
  }
  const int f = AffinityFlowCell();
  // When the selected flow cell has no ligand, the settings and table below are skipped and those
  // controls keep their previous contents.
  const bool known = f < static_cast<int>(Experiment.Ligands.size());
  if (known) {
    TLigand& ligand = Experiment.Ligands[static_cast<std::size_t>(f)];
    BusyScope busy(Experiment);
    FitCheck.SetChecked(ligand.FitOn);
    FloatCheck.SetChecked(ligand.GlobalRmaxFitted);
    // A value the user has typed stays while the global Rmax is fixed. While it is fitted, the box
    // always shows the ligand's current GlobalRmax.
    if (!Rmax1Box.Modified() || ligand.GlobalRmaxFitted) Rmax1Box.SetText(FormatNumber("", ligand.GlobalRmax));
    IndependentCheck.SetChecked(ligand.AllowLocal);
    CalcBoundCheck.SetChecked(ligand.CalcBound);
    DrugBox.SetText(ligand.DrugConcentration);
    ProteinBox.SetText(ligand.ProteinConcentration);
    // The drug and protein boxes are visible only while CalcBound is on.
    DrugBox.SetVisible(ligand.CalcBound);
    ProteinBox.SetVisible(ligand.CalcBound);
    // The global Rmax only matters while some point uses it.
    const bool global = !ligand.FitOn || GlobalRmaxInUse(Experiment, f);
    Rmax1Box.SetEnabled(global);
    FloatCheck.SetEnabled(global);
    if (!global) {
      FloatCheck.SetChecked(false);
      // Besides the checkbox, the ligand's own GlobalRmaxFitted is reset, so the stored setting
      // matches the disabled control.
      ligand.GlobalRmaxFitted = 0;
    }
  }
  // The warning of the selected flow cell.
  std::string warning;
  // Precedence: the missing-Bound warning beats the reference-cell warning, which beats the
  // stage's own warning for f. A flow cell beyond the stored warnings gets none, which hides the
  // panel.
  if (!Experiment.Switches.Bound)
    warning = kAffinityNoBoundWarning;
  else if (f == ReferenceItemIndex())
    warning = kAffinityReferenceWarning;
  else if (f < static_cast<int>(affinityWarnings_.size()))
    warning = affinityWarnings_[static_cast<std::size_t>(f)];
  SetWarning(FitWarningPanel, FitWarningLabel, warning);

  // The table of the selected flow cell.
  std::vector<std::string> names;
  for (int row = 1; row < CompoundGrid.RowCount(); ++row)
    names.push_back(AnalyteName(row));
  if (known) {
    BusyScope busy(Experiment);
    FillAffinityTable(KmGrid, Experiment, f, names, AffinityNoUnits);
  }
  FillAffinityIntervalGrid(f);
  FillAffinityChecks(f);

  // The graph: the points of the selected flow cell, and the analyte filter.
  if (Experiment.StageExists(stAffinity)) {
    TCurveSet& set = Experiment.Stage(stAffinity);
    const int analyte = AnalyteListBox.ItemIndex();
    // The Capacity test runs on every pass. With fewer than kAffinitySlots flag slots, no curve's
    // visibility is touched and the apFlowCell and apAnalyte slots are never read.
    for (int c = 0; c < set.CurveCount && set.Capacity >= kAffinitySlots; ++c) {
      const std::uint32_t* flags = set.FlagsOf(c);
      // An analyte index of 0 or below shows every analyte of flow cell f. Index 2 shows only
      // curves whose apAnalyte slot is 2.
      const bool shown = static_cast<int>(flags[apFlowCell]) == f &&
                         (analyte <= 0 || static_cast<int>(flags[apAnalyte]) == analyte);
      TCurveFlags& curve = set.CurveFlags[static_cast<std::size_t>(c)];
      // Only the cfHiddenInGraph bit changes. All other curve flags are kept.
      curve = shown ? (curve & ~cfHiddenInGraph) : (curve | cfHiddenInGraph);
    }
  }
  FitPlot.SetKdPlot(true);
  // "Show as % max" has a record of its own; the graph's kind names it.
  FitPlot.SetNormPlot(NormalizeAffinityCheck.Checked());
  if (TGraphPropData* record = GraphPropsRecord(FitPlot)) FitPlot.SetProperties(*record);
  BindGraph(FitPlot, stAffinity);
  BuildLegend(FitPlot, stAffinity);
  FitPlot.SetPlotTitle(known ? Experiment.Ligands[static_cast<std::size_t>(f)].Name : "");
}

// Returns null while Experiment is busy or when the flow cell has no ligand. The pointer points
// into Ligands and is valid only until that vector is resized.
TLigand* TMainForm::SelectedAffinityLigand() {
  const int f = AffinityFlowCell();
  if (Experiment.Busy || f >= static_cast<int>(Experiment.Ligands.size())) return nullptr;
  return &Experiment.Ligands[static_cast<std::size_t>(f)];
}

void TMainForm::FitFcTabChange() {
  SetWarning(FitWarningPanel, FitWarningLabel, "");
  {
    BusyScope busy(Experiment);
    // This runs inside a BusyScope, so Rmax1BoxChange, if triggered, finds no ligand. The empty
    // text is never parsed into a ligand's GlobalRmax before ShowAffinityPage fills the box for
    // the new flow cell.
    Rmax1Box.SetText("");
  }
  ShowAffinityPage();
}

void TMainForm::FitCheckClick() {
  TLigand* ligand = SelectedAffinityLigand();
  if (!ligand) return;
  const int f = AffinityFlowCell();
  const bool on = FitCheck.Checked();
  ligand->FitOn = on;
  // Stage 10 takes its fitted bits from these when the chain rebuilds it.
  for (TCurveInfo& info : Experiment.CurveInfo)
    if (info.FlowCell == f) info.AffinityFlags = on ? (info.AffinityFlags | afKd1Fitted) : (info.AffinityFlags & ~afKd1Fitted);
  // The undo entry is recorded even when no data is loaded. In that case the chain and the refresh
  // are skipped.
  UndoList.RecordCheck(FitCheck, pgFit, on, stAffinity);
  if (!Experiment.DataLoaded) return;
  RunChain(stAffinity);
  RefreshActivePage();
}

void TMainForm::FloatCheckClick() {
  TLigand* selected = SelectedAffinityLigand();
  if (!selected) return;
  TLigand& ligand = *selected;
  ligand.GlobalRmaxFitted = FloatCheck.Checked();
  // The chain reruns only while the fit is on and data is loaded, but the page is refreshed every
  // time.
  if (ligand.FitOn && Experiment.DataLoaded) RunChain(stAffinity);
  RefreshActivePage();
}

void TMainForm::Rmax1BoxChange() {
  TLigand* selected = SelectedAffinityLigand();
  // Only user edits reach the ligand. Text set by ShowAffinityPage is skipped by the Modified
  // test.
  if (!selected || !Rmax1Box.Modified()) return;
  TLigand& ligand = *selected;
  ligand.GlobalRmax = ParseNumber(Rmax1Box.Text(), 1);
  ligand.GlobalRmaxFitted = 0;
  {
    BusyScope busy(Experiment);
    // A typed Rmax is a fixed value, so the float check is cleared. This happens inside a
    // BusyScope so that FloatCheckClick, if it fires, finds no ligand.
    FloatCheck.SetChecked(false);
  }
  // The recompute is only scheduled here. AffinityIntervalsButtonClick flushes a pending stage
  // through EditTimerTimer before it fits.
  if (ligand.FitOn && Experiment.DataLoaded) ScheduleRecompute(stAffinity);
}

void TMainForm::IndependentCheckClick() {
  TLigand* selected = SelectedAffinityLigand();
  if (!selected) return;
  TLigand& ligand = *selected;
  ligand.AllowLocal = IndependentCheck.Checked();
  if (!ligand.AllowLocal)
    for (TCurveInfo& info : Experiment.CurveInfo)
      if (info.FlowCell == AffinityFlowCell()) info.AffinityFlags &= ~kLocalBits;
  // This reuses CalcBoundCheckClick to rerun the chain and refresh the page. It also writes
  // CalcBoundCheck's current state back into ligand.CalcBound.
  CalcBoundCheckClick();
}

void TMainForm::CalcBoundCheckClick() {
  TLigand* selected = SelectedAffinityLigand();
  if (!selected) return;
  TLigand& ligand = *selected;
  ligand.CalcBound = CalcBoundCheck.Checked();
  if (ligand.FitOn && Experiment.DataLoaded) RunChain(stAffinity);
  RefreshActivePage();
}

void TMainForm::DrugProteinBoxChange(EditBox& box) {
  TLigand* selected = SelectedAffinityLigand();
  if (!selected || !box.Modified()) return;
  TLigand& ligand = *selected;
  (&box == &DrugBox ? ligand.DrugConcentration : ligand.ProteinConcentration) = box.Text();
  // No chain is run. The page is redrawn only while CalcBound is on, since the boxes are hidden
  // otherwise.
  if (ligand.CalcBound) RefreshActivePage();
}

void TMainForm::NormalizeAffinityCheckClick() {
  if (Experiment.Busy) return;
  // ShowAsPercent is read into the stage settings in RunAffinityStage, so a change needs the chain
  // to run again.
  if (Experiment.DataLoaded) RunChain(stAffinity);
  RefreshActivePage();
}

void TMainForm::AffinityIntervalsButtonClick() {
  const int f = AffinityFlowCell();
  if (Experiment.Busy || !Experiment.DataLoaded || f >= static_cast<int>(Experiment.Ligands.size()) ||
      !Experiment.Ligands[static_cast<std::size_t>(f)].FitOn)
    return;
  // A scheduled recompute is flushed first, so the intervals are computed from the current
  // settings.
  if (Experiment.PendingStage != kNoStage) EditTimerTimer();
  const int analytes = std::max(CompoundGrid.RowCount() - 1, 0);
  FitIntervals intervals =
      ComputeIntervals([&](const IntervalRun& run) { return kelvaris::AffinityIntervals(Experiment, f, analytes, run); });
  // An empty result keeps whatever intervals were stored for f before.
  if (!intervals.parameters.empty()) affinityIntervals_.Keep(f, std::move(intervals));
  ShowAffinityPage();
}

void TMainForm::KmGridMouseUp(int x, int y) {
  int col = -1, row = -1;
  const int f = AffinityFlowCell();
  if (!KmGrid.CellAt(x, y, col, row) || f >= static_cast<int>(Experiment.Ligands.size())) return;
  // The table decides which cells react (the narrow tick columns).
  if (!AffinityTableClick(Experiment, KmGrid, f, col, row)) return;
  if (Experiment.DataLoaded) RunChain(stBound);
  RefreshActivePage();
}

void TMainForm::KmGridCellChange(int col, int row, const std::string& newText) {
  const int f = AffinityFlowCell();
  // Only edits in a column whose row-0 header reads "Rmax" are handled. InGrid is checked first so
  // that Cell is never read outside the grid.
  if (Experiment.Busy || f >= static_cast<int>(Experiment.Ligands.size()) || !KmGrid.InGrid(col, 0) ||
      KmGrid.Cell(col, 0) != "Rmax")
    return;
  AffinityRmaxEdit(Experiment, KmGrid, f, row, newText);
  if (Experiment.DataLoaded) ScheduleRecompute(stAffinity);
}

}  // namespace kelvaris
