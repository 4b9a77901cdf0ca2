// The Compnd page's scaling and the Bound page: the amount bound in a time
// window and the binding-curve graph.
#include "app/busy_scope.h"
#include "app/main_form.h"
#include "model/bound_slots.h"
#include "model/numbers.h"
#include "processing/bound_stage.h"
#include "processing/scale_stage.h"

namespace kelvaris {

namespace {

// Column of the analyte table whose cells RunScaleStage passes on as molecular weight texts, one
// per analyte row.
constexpr int kAnalyteMwCol = 2;

}  // namespace

// --- scaling ---

void TMainForm::CreateScaleControls() {
  ScaleCheck.SetCaption("Multiply by");
  ScaleBox.SetText("100");
  DivideMWCheck.SetCaption("Divide by MW");
  // Both check boxes share one handler, which reads both boxes, so a click on either rewrites
  // Scale and DivideByMW together.
  ScaleCheck.OnClick = [this] { ScaleCheckClick(); };
  DivideMWCheck.OnClick = [this] { ScaleCheckClick(); };
  // Only edits made while Experiment.Busy is unset mark the factor as edited, so text written
  // under a BusyScope, as in ResetScaleControls, does not count.
  ScaleBox.OnChange = [this] {
    // The chain runs from the start when the page is left.
    if (!Experiment.Busy && ScaleBox.Modified()) Experiment.ScaleFactorEdited = true;
  };
  ScaleBox.OnKeyPress = [this](char key) { NumericBoxKey(ScaleBox, pgCompound, key); };
  for (Control* c : std::initializer_list<Control*>{&ScaleCheck, &ScaleBox, &DivideMWCheck}) Controls.Add(*c);
}

void TMainForm::ResetScaleControls() {
  BusyScope busy(Experiment);
  ScaleBox.SetText("100");
  ScaleCheck.SetChecked(false);
  DivideMWCheck.SetChecked(false);
}

// The switches are copied before the guard, so they follow the boxes even with no data loaded or
// during a busy update. With both off, the scale stage's results are freed before the chain
// restarts at stScale.
void TMainForm::ScaleCheckClick() {
  Experiment.Switches.Scale = ScaleCheck.Checked();
  Experiment.Switches.DivideByMW = DivideMWCheck.Checked();
  if (!Experiment.DataLoaded || Experiment.Busy) return;
  if (!Experiment.Switches.Scale && !Experiment.Switches.DivideByMW) Experiment.FreeStages(stScale);
  RunChain(stScale);
  RefreshActivePage();
}

void TMainForm::RunScaleStage() {
  // UpdateAnalyteNumbers runs on every call, even when scaling is off; the stage itself runs only
  // when either switch is set.
  UpdateAnalyteNumbers();
  if (!Experiment.Switches.Scale && !Experiment.Switches.DivideByMW) return;
  ScaleSettings settings;
  settings.Multiply = Experiment.Switches.Scale;
  settings.DivideByMw = Experiment.Switches.DivideByMW;
  const std::string factor = ScaleBox.Text();
  settings.FactorText = factor;
  // Row 0 is the header, so MwTexts gets RowCount-1 entries, and entry 0 belongs to analyte 1; a
  // cell outside the grid gives an empty text.
  for (int row = 1; row < CompoundGrid.RowCount(); ++row)
    settings.MwTexts.push_back(CompoundGrid.InGrid(kAnalyteMwCol, row) ? CompoundGrid.Cell(kAnalyteMwCol, row) : "");
  const ScaleResult result = ScaleStage(Experiment, settings);
  // On success nothing else changes; on failure the user sees the message and both switches are
  // cleared, so the next chain run skips scaling.
  if (!result.Failed) return;
  ws_.SetCursor(crDefault);
  ws_.MessageBox(result.Message, "Error", MsgButtons::Ok, MsgIcon::Warning);
  {
    // With Busy set, ScaleCheckClick, if the uncheck fires it, returns before RunChain.
    BusyScope busy(Experiment);
    ScaleCheck.SetChecked(false);
  }
  Experiment.Switches.Scale = false;
  Experiment.Switches.DivideByMW = false;
}

// --- the amount bound ---

void TMainForm::CreateBoundControls() {
  BoundCheck.SetCaption("Calc");
  BoundCheck.OnClick = [this] { BoundCheckClick(); };
  // Both window boxes report through WindowBoxChange tagged with stBound, so an edit in either is
  // handled as the Bound stage's window.
  StartBoundBox.OnChange = [this] { WindowBoxChange(stBound, StartBoundBox); };
  StopBoundBox.OnChange = [this] { WindowBoxChange(stBound, StopBoundBox); };
  for (EditBox* box : {&StartBoundBox, &StopBoundBox})
    box->OnKeyPress = [this, box](char key) { NumericBoxKey(*box, pgBound, key); };
  BoundWarningPanel.SetCaption("Warning");
  BoundWarningPanel.SetVisible(false);
  for (Control* c : std::initializer_list<Control*>{&StartBoundBox, &StopBoundBox, &BoundCheck, &BoundWarningPanel,
                                                      &BoundWarningLabel})
    Controls.Add(*c);
}

void TMainForm::ResetBoundControls() {
  BusyScope busy(Experiment);
  StartBoundBox.SetText("");
  StopBoundBox.SetText("");
  BoundCheck.SetChecked(false);
  SetWarning(BoundWarningPanel, BoundWarningLabel, "");
}

void TMainForm::BoundCheckClick() {
  Experiment.Switches.Bound = BoundCheck.Checked();
  // The page caption turns upper case while the stage is switched on.
  Pages.SetPageCaption(pgBound, Experiment.Switches.Bound ? "BOUND" : "Bound");
  // Only user clicks, made while Busy is unset, are recorded for undo, and this happens before the
  // data guard, so a click with no data loaded is still recorded.
  if (!Experiment.Busy) UndoList.RecordCheck(BoundCheck, pgBound, BoundCheck.Checked(), stBound);
  if (!Experiment.DataLoaded || Experiment.Busy) return;
  // Switching off frees stBound's results before the chain reruns from stBound.
  if (!Experiment.Switches.Bound) Experiment.FreeStages(stBound);
  RunChain(stBound);
  RefreshActivePage();
}

void TMainForm::RunBoundStage() {
  // A run without samples switched the stage off but left "Calc" checked;
  // once samples are there the checked box counts again.
  if (BoundCheck.Checked()) Experiment.Switches.Bound = true;
  ws_.SetCursor(crStageFirst + 7);  // the Bound stage's busy cursor
  BoundSettings settings;
  // The window texts go in as typed; BoundStage may correct them and report new texts in
  // result.Window.
  const std::string start = StartBoundBox.Text(), stop = StopBoundBox.Text();
  settings.StartText = start;
  settings.StopText = stop;
  settings.ReferenceCell = ReferenceItemIndex();
  // The header row is not counted, and the count is clamped at 0 for an empty table.
  settings.AnalyteCount = std::max(CompoundGrid.RowCount() - 1, 0);
  settings.ColourByFlowCell = LigandColour == lcByFlowCell;
  const BoundResult result = BoundStage(Experiment, settings);
  {
    BusyScope busy(Experiment);
    // Only the boxes whose text the stage changed are rewritten, and this happens with Busy set.
    if (result.Window.StartChanged) StartBoundBox.SetText(result.Window.StartText);
    if (result.Window.StopChanged) StopBoundBox.SetText(result.Window.StopText);
  }
  SetWarning(BoundWarningPanel, BoundWarningLabel, result.Warning);
  // When the stage cleared affinity results, the Fit page's caption returns to "Affinity".
  if (result.AffinityCleared) Pages.SetPageCaption(pgFit, "Affinity");
  if (result.Failed) {
    ws_.SetCursor(crDefault);
    ws_.MessageBox(result.Message, "Error", MsgButtons::Ok, MsgIcon::Warning);
    // Unchecking under Busy means BoundCheckClick, if fired, updates the switch and caption but
    // records no undo step and runs no chain.
    BusyScope busy(Experiment);
    BoundCheck.SetChecked(false);
  }
  ws_.SetCursor(crDefault);
}

void TMainForm::ShowBoundPage() {
  ShowStagePage(stBound);
  ToPlot.SetPlotTitle("Bound");
}

void TMainForm::BindingGraphHint(TPlot& plot, int stage, int closest) {
  // The hint is emptied unless the stage exists, holds at least kBoundSlots slots per curve, and
  // closest names one of its curves.
  if (!Experiment.StageExists(stage) || Experiment.Stage(stage).Capacity < kBoundSlots || closest < 0 ||
      closest >= Experiment.Stage(stage).CurveCount) {
    plot.SetHint("");
    return;
  }
  const TCurveSet& set = Experiment.Stage(stage);
  // The analyte number is kept in the bpAnalyte flag slot, and the concentration in the
  // btConcentration time slot.
  const int analyte = static_cast<int>(set.FlagsOf(closest)[bpAnalyte]);
  const int raw = set.SourceCurve[static_cast<std::size_t>(closest)];
  // Mass units are used only when the curve's source index falls inside CurveInfo and that entry
  // is marked MassConcentration; otherwise the concentration is written in molar.
  const bool mass = raw >= 0 && raw < static_cast<int>(Experiment.CurveInfo.size()) &&
                    Experiment.CurveInfo[static_cast<std::size_t>(raw)].MassConcentration;
  plot.SetHint(AnalyteName(analyte) + " (" + FormatConcentration(set.TimeOf(closest)[btConcentration], mass) + ")");
}

}  // namespace kelvaris
