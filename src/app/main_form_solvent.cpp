// The Dmso page: the solvent correction's mode, its window, and the
// standards file.
#include <cstdio>

#include "app/busy_scope.h"
#include "app/file_texts.h"
#include "app/main_form.h"
#include "app/message_icon.h"
#include "import/file_bytes.h"
#include "model/numbers.h"
#include "processing/solvent_stage.h"
#include "processing/solvent_standards.h"
#include "model/sample_layout.h"

namespace kelvaris {

// Each handler of the solvent controls is hooked up here. The item order must match SolventMode,
// because the index is cast straight to that enum elsewhere: index 0 is None, and the index of
// "File" is compared with SolventMode::File.
void TMainForm::CreateSolventControls() {
  DMSOGroup.SetItems({"None", "Linear fit", "Second order polynomial", "File"});
  DMSOGroup.SetItemIndex(0);
  DMSOGroup.OnClick = [this] { DMSOGroupClick(); };
  DMSOFileButton.SetCaption("...");
  DMSOFileButton.OnClick = [this] { DMSOFileButtonClick(); };
  DMSOFileBox.OnChange = [this] { DMSOFileBoxChange(); };
  StartDMSOBox.OnChange = [this] { WindowBoxChange(stSolvent, StartDMSOBox); };
  StopDMSOBox.OnChange = [this] { WindowBoxChange(stSolvent, StopDMSOBox); };
  // Both window boxes pass their keys through the numeric filter for the Dmso page.
  for (EditBox* box : {&StartDMSOBox, &StopDMSOBox})
    box->OnKeyPress = [this, box](char key) { NumericBoxKey(*box, pgDmso, key); };
  for (Control* c : std::initializer_list<Control*>{&StartDMSOBox, &StopDMSOBox, &DMSOGroup, &DMSOFileBox,
                                                      &DMSOFileButton})
    Controls.Add(*c);
}

void TMainForm::ResetSolventControls() {
  // Held around the writes so that handlers testing Experiment.Busy, such as DMSOFileBoxChange, do
  // not react to these programmatic changes.
  BusyScope busy(Experiment);
  StartDMSOBox.SetText("");
  StopDMSOBox.SetText("");
  DMSOGroup.SetItemIndex(0);
  DMSOFileBox.SetText("");
  DMSOFileBox.SetEnabled(false);
}

// The switch, the caption and the box state are set here directly rather than left to the group's
// click handler, whose run is cut short by the busy scope around the index change.
void TMainForm::SwitchSolventOff() {
  {
    BusyScope busy(Experiment);
    DMSOGroup.SetItemIndex(0);
  }
  Experiment.Switches.Solvent = false;
  Pages.SetPageCaption(pgDmso, "Dmso");
  DMSOFileBox.SetEnabled(false);
}

void TMainForm::DMSOGroupClick() {
  const int mode = DMSOGroup.ItemIndex();
  // Any item past None turns the correction on; for example, "Linear fit" at index 1 turns it on
  // and later sets SolventDegree to 1.
  Experiment.Switches.Solvent = mode > 0;
  DMSOFileBox.SetEnabled(mode == static_cast<int>(SolventMode::File));
  // The upper-case caption marks the page while the correction is on.
  Pages.SetPageCaption(pgDmso, Experiment.Switches.Solvent ? "DMSO" : "Dmso");
  // Without data, or during a programmatic change, only the switch and the controls are updated
  // and no stage is run.
  if (!Experiment.DataLoaded || Experiment.Busy) return;
  if (Experiment.Switches.Solvent) {
    SolventSettings settings;
    settings.Mode = static_cast<SolventMode>(mode);
    settings.ReferenceCell = ReferenceItemIndex();
    settings.InjectionEndText = InjEndBox.Text();
    // The start conditions are checked before anything is computed; a failure shows its message
    // and turns the correction back off.
    const SolventStartCheck check = CheckSolventStart(Experiment, settings);
    if (!check.Ok()) {
      ws_.MessageBox(check.Message.Text, check.Message.Caption, MsgButtons::Ok, IconOf(check.Message.Kind));
      SwitchSolventOff();
      if (check.ShowPageAgain) RefreshActivePage();
      return;
    }
    if (settings.Mode == SolventMode::File) {
      const std::string path = DMSOFileBox.Text();
      // Short-circuiting skips the disk check for an empty path; any failure falls back to the
      // open dialog.
      const bool loaded = !path.empty() && ws_.FileExists(path) && LoadStandardsFile(path);
      if (!loaded) {
        DMSOFileButtonClick();
        return;  // the dialog runs the chain when a file is chosen
      }
    } else {
      // For the fit modes the item index is the polynomial degree: 1 for a linear fit, 2 for
      // second order.
      Experiment.SolventDegree = mode;
    }
  } else {
    // Turning the correction off frees the solvent stage's results before the chain reruns from
    // that stage.
    Experiment.FreeStages(stSolvent);
  }
  RunChain(stSolvent);
  RefreshActivePage();
}

// Returns false if the file cannot be read or its standards are rejected; a message is shown only
// when the result carries one.
bool TMainForm::LoadStandardsFile(const std::string& path) {
  const FileBytes file = ReadFileBytes(path);
  // An unopened file gets the generic failure, and file.error supplies the reason named in the
  // message.
  const StandardsFile result =
      file.opened ? LoadStandards(Experiment, file.bytes, ReferenceItemIndex()) : CouldNotOpenStandards();
  if (!result.Ok) {
    // The message names the file, and why it could not be opened.
    if (!result.Message.Empty())
      ws_.MessageBox(FileMessage(result.Message.Text, path, ReasonOfSystemText(file.error, false)),
                     result.Message.Caption, MsgButtons::Ok, IconOf(result.Message.Kind));
    return false;
  }
  BusyScope busy(Experiment);
  // The window boxes are overwritten only when the file supplies a window, so a file without one
  // keeps the user's start and stop.
  if (result.HasWindow) {
    StartDMSOBox.SetText(result.StartText);
    StopDMSOBox.SetText(result.StopText);
  }
  return true;
}

// Lets the user pick a standards file, then loads it and, if data is present, reruns the chain.
void TMainForm::DMSOFileButtonClick() {
  OpenDialogRequest request;
  request.title = "Open";
  request.filters = {{"Kelvaris files", "*.kvx"}, {"All files", "*.*"}};
  request.defaultExtension = "kvx";
  request.startFolder = OpenFolder;
  // The working folder is saved before the dialog and restored after it, so choosing a file does
  // not move it.
  const std::string currentFolder = ws_.CurrentFolder();
  const OpenDialogResult chosen = ws_.OpenFileDialog(request);
  ws_.SetCurrentFolder(currentFolder);
  if (chosen.outcome != DialogOutcome::Accepted || chosen.path.empty()) {
    // On cancel, a group left on File with no solvent stage built is switched off rather than left
    // pointing at nothing.
    if (DMSOGroup.ItemIndex() == static_cast<int>(SolventMode::File) && !Experiment.StageExists(stSolvent))
      SwitchSolventOff();
    return;
  }
  {
    // Under the busy scope, DMSOFileBoxChange ignores this write and does not load the file a
    // second time.
    BusyScope busy(Experiment);
    DMSOFileBox.SetText(chosen.path);
  }
  if (!LoadStandardsFile(chosen.path)) {
    SwitchSolventOff();
    return;
  }
  {
    BusyScope busy(Experiment);
    // Selecting File under the busy scope keeps DMSOGroupClick from repeating the load or
    // reopening the dialog.
    DMSOGroup.SetItemIndex(static_cast<int>(SolventMode::File));
  }
  Experiment.Switches.Solvent = true;
  DMSOFileBox.SetEnabled(true);
  Pages.SetPageCaption(pgDmso, "DMSO");
  // Without data the settings are only recorded; the chain runs once data is loaded.
  if (!Experiment.DataLoaded) return;
  RunChain(stSolvent);
  RefreshActivePage();
}

void TMainForm::DMSOFileBoxChange() {
  // Reacts only to user edits that name an existing file; programmatic writes, untouched text and
  // partly typed paths are ignored.
  if (Experiment.Busy || !DMSOFileBox.Modified() || !ws_.FileExists(DMSOFileBox.Text())) return;
  if (!LoadStandardsFile(DMSOFileBox.Text())) {
    SwitchSolventOff();
    return;
  }
  {
    BusyScope busy(Experiment);
    DMSOGroup.SetItemIndex(static_cast<int>(SolventMode::File));
  }
  Experiment.Switches.Solvent = true;
  Pages.SetPageCaption(pgDmso, "DMSO");
  if (!Experiment.DataLoaded) return;
  RunChain(stSolvent);
  RefreshActivePage();
}

void TMainForm::RunSolventStage() {
  ws_.SetCursor(crStageFirst + 4);  // the solvent stage's busy cursor
  SolventSettings settings;
  // An item index of -1, meaning no selection, is clamped to 0 (None).
  settings.Mode = static_cast<SolventMode>(std::max(DMSOGroup.ItemIndex(), 0));
  // When the switch is off, the stage runs as None whatever item is shown.
  if (!Experiment.Switches.Solvent) settings.Mode = SolventMode::None;
  settings.ReferenceCell = ReferenceItemIndex();
  const std::string start = StartDMSOBox.Text(), stop = StopDMSOBox.Text(), end = InjEndBox.Text();
  settings.StartText = start;
  settings.StopText = stop;
  settings.InjectionEndText = end;
  settings.Despike = DespikeAction.Checked();
  const SolventResult result = SolventStage(Experiment, settings);
  {
    BusyScope busy(Experiment);
    // The stage may adjust the window, and only the changed texts are written back.
    if (result.Window.StartChanged) StartDMSOBox.SetText(result.Window.StartText);
    if (result.Window.StopChanged) StopDMSOBox.SetText(result.Window.StopText);
    // The box is the Ref page's too; while the correction is off its end
    // is the jump's alone.
    if (result.Window.InjectionEndChanged && Experiment.Switches.Solvent)
      InjEndBox.SetText(result.Window.InjectionEndText);
  }
  if (!result.Message.Empty())
    ws_.MessageBox(result.Message.Text, result.Message.Caption, MsgButtons::Ok, IconOf(result.Message.Kind));
  // Switching off or a failed fit restores the default cursor; otherwise the stage's busy cursor
  // stays as set.
  if (result.SwitchOff()) {
    ws_.SetCursor(crDefault);
    SwitchSolventOff();
  } else if (result.Outcome == SolventOutcome::FitFailed) {
    ws_.SetCursor(crDefault);
  }
  StandardGraph.Invalidate();
}

void TMainForm::ShowSolventPage() {
  ShowStagePage(stSolvent);
  EnableReferenceControls();
  ToPlot.SetPlotTitle("Corrected");
  FromPlot.SetShowEndLine(true);
  // Text that does not parse puts the end line at time 0.
  FromPlot.SetEndLineTime(ParseNumber(InjEndBox.Text(), 0));
}

void TMainForm::PaintStandardGraph(Canvas& canvas) {
  StandardGraph.Paint(canvas, Experiment, Experiment.Switches.Solvent, FlowCellFilter());
}

void TMainForm::StandardGraphMouseMove(int x, int y) {
  const int k = StandardGraph.MarkerAt(x, y);
  StandardGraph.SetHighlighted(k >= 0 ? std::vector<int>{k} : std::vector<int>{});
  StandardGraphHint.clear();
  if (k < 0) return;
  const TStandardGraph::Marker& m = StandardGraph.Markers()[static_cast<std::size_t>(k)];
  if (m.injection < 1) return;  // a standard from a file names no sample
  // The first grid row holds headers, so a grid with only that row has no samples to name.
  const int rows = SampleGrid.RowCount() - 1;
  if (rows < 1) return;
  const CellPosition cell = InjectionCell(m.injection, rows);
  // Grid headers are used where they exist; otherwise the column falls back to letters and the row
  // to its number. For example, headers "B" and "4" with marker cell 2 give "Sample B4 Fc2".
  const std::string column = SampleGrid.InGrid(cell.col, 0) ? SampleGrid.Cell(cell.col, 0) : ColumnLetters(cell.col);
  const std::string row = SampleGrid.InGrid(0, cell.row) ? SampleGrid.Cell(0, cell.row) : std::to_string(cell.row);
  // snprintf cuts the hint to 159 characters, so long headers cannot overflow it.
  char hint[160];
  std::snprintf(hint, sizeof hint, "Sample %s%s Fc%d", column.c_str(), row.c_str(), m.cell);
  StandardGraphHint = hint;
}

void TMainForm::StandardGraphDblClick() {
  const std::vector<int> lit = StandardGraph.Highlighted();
  if (lit.empty() || !Experiment.Switches.Solvent) return;
  // The degree comes from the shown mode, clamped like RunSolventStage's.
  const int degree = SolventDegree(Experiment, static_cast<SolventMode>(std::max(DMSOGroup.ItemIndex(), 0)));
  for (int k : lit) {
    // Indices that no longer name a marker are skipped.
    if (k < 0 || k >= static_cast<int>(StandardGraph.Markers().size())) continue;
    const TStandardGraph::Marker& m = StandardGraph.Markers()[static_cast<std::size_t>(k)];
    // Each highlighted standard flips between rejected and kept, and any refusal is reported
    // without stopping the other toggles.
    const StandardToggle toggle = ToggleStandardRejection(Experiment, m.cell, m.index, degree);
    if (!toggle.Message.Empty())
      ws_.MessageBox(toggle.Message.Text, toggle.Message.Caption, MsgButtons::Ok, IconOf(toggle.Message.Kind));
  }
  // The highlight is cleared before the rerun, since the chain rebuilds the markers.
  StandardGraph.SetHighlighted({});
  RunChain(stSolvent);
  RefreshActivePage();
}

}  // namespace kelvaris
