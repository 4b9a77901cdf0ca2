// The Blank page: the blank subtraction's mode, the blanks graph and the
// removal and return of single blanks.
#include "app/busy_scope.h"
#include "app/main_form.h"
#include "app/message_icon.h"
#include "graph/plot.h"
#include "processing/blank_stage.h"

namespace kelvaris {

// Offers four modes in the order None, Closest, Average, Compound, and starts at None. That choice
// is made before OnClick is assigned, so it cannot reach BlankGroupClick. Remove and Add share
// BlankMarkClick, with true meaning remove.
void TMainForm::CreateBlankControls() {
  BlankGroup.SetCaption("Blanks");
  BlankGroup.SetItems({"None", "Closest", "Average", "Compound"});
  ChooseBlankMode(BlankMode::None);
  BlankGroup.OnClick = [this] { BlankGroupClick(); };
  BlankRemoveButton.SetCaption("Remove");
  BlankRemoveButton.OnClick = [this] { BlankMarkClick(true); };
  BlankAddButton.SetCaption("Add");
  BlankAddButton.OnClick = [this] { BlankMarkClick(false); };
  BlankWarningPanel.SetCaption("Warning");
  BlankWarningPanel.SetVisible(false);
  for (Control* c : std::initializer_list<Control*>{&BlankGroup, &BlankRemoveButton, &BlankAddButton,
                                                      &BlankWarningPanel, &BlankWarningLabel})
    Controls.Add(*c);
}

void TMainForm::ResetBlankControls() {
  BusyScope busy(Experiment);
  ChooseBlankMode(BlankMode::None);
  SetWarning(BlankWarningPanel, BlankWarningLabel, "");
}

// The label text is always replaced. The panel is shown exactly when the text is not empty.
void TMainForm::SetWarning(Panel& panel, Label& label, const std::string& text) {
  label.SetCaption(text);
  panel.SetVisible(!text.empty());
}

// Returns the mode to None inside a BusyScope, then sets the switch and the caption itself. No
// chain is run from here.
void TMainForm::SwitchBlankOff() {
  {
    BusyScope busy(Experiment);
    ChooseBlankMode(BlankMode::None);
  }
  Experiment.Switches.Blank = false;
  Pages.SetPageCaption(pgBlank, "Blank");
}

void TMainForm::BlankGroupClick() {
  // The switch and the caption follow the chosen mode even when no data is loaded or Experiment is
  // busy. Only the chain run waits for both.
  Experiment.Switches.Blank = BlankModeChosen() != BlankMode::None;
  Pages.SetPageCaption(pgBlank, Experiment.Switches.Blank ? "BLANK" : "Blank");
  if (!Experiment.DataLoaded || Experiment.Busy) return;
  // The Blank stage is freed only when the mode returns to None, before the chain is rebuilt from
  // stBlank.
  if (!Experiment.Switches.Blank) Experiment.FreeStages(stBlank);
  RunChain(stBlank);
  RefreshActivePage();
}

void TMainForm::BlankMarkClick(bool remove) {
  if (!Experiment.DataLoaded) return;
  const int source = Experiment.FindSourceStage(stBlank);
  const int selected = FromPlot.CurrCurve();
  // The selected curve must be a valid index into the source stage. Otherwise the user is asked to
  // select a curve and nothing changes.
  if (selected < 0 || !Experiment.StageExists(source) || selected >= Experiment.Stage(source).CurveCount) {
    ws_.MessageBox("Select (double-click) a curve in the graph on the left", remove ? "Remove Error" : "Add Error",
                   MsgButtons::Ok, MsgIcon::None);
    return;
  }
  // The plot index maps through SourceCurve to a raw curve. For example, selected 2 with
  // SourceCurve[2] = 7 sets CurveInfo[7].BlankRemoved. An out-of-range raw index changes nothing,
  // but the chain still runs.
  const int raw = Experiment.Stage(source).SourceCurve[static_cast<std::size_t>(selected)];
  if (raw >= 0 && raw < static_cast<int>(Experiment.CurveInfo.size()))
    Experiment.CurveInfo[static_cast<std::size_t>(raw)].BlankRemoved = remove ? 1 : 0;
  // The selection is cleared, so each Remove or Add needs a fresh double-click.
  FromPlot.SetCurve(-1);
  RunChain(stBlank);
  RefreshActivePage();
}

void TMainForm::RunBlankStage() {
  // With the Blank switch off, the stage is not run and the cursor is left untouched.
  if (!Experiment.Switches.Blank) return;
  ws_.SetCursor(crStageFirst + 5);  // the Blank stage's busy cursor
  BlankSettings settings;
  settings.Mode = BlankModeChosen();
  settings.Despike = DespikeAction.Checked();
  const BlankResult result = BlankStage(Experiment, settings);
  // A cleared warning is followed by the stage's new warning, so a non-empty Warning always wins.
  if (result.HideWarning) SetWarning(BlankWarningPanel, BlankWarningLabel, "");
  if (!result.Warning.empty()) SetWarning(BlankWarningPanel, BlankWarningLabel, result.Warning);
  if (!result.Message.empty()) {
    ws_.SetCursor(crDefault);
    ws_.MessageBox(result.Message, result.Caption, MsgButtons::Ok, IconOf(result.Kind));
  }
  if (result.SwitchOff()) SwitchBlankOff();  // the stage is freed already
}

void TMainForm::ShowBlankPage() {
  ShowStagePage(stBlank);
  const int source = Experiment.FindSourceStage(stBlank);
  FromPlot.SetPlotTitle(std::string(StageName(source)) + " Blanks");
  FromPlot.SetShowTimeLines(false);
  ToPlot.SetPlotTitle("Blanked");
  const std::vector<bool> shown = ShownFlowCells();
  SetWarning(BlankWarningPanel, BlankWarningLabel, BlankPageWarning(Experiment, shown));
  // Only the blanks are drawn: usable ones in colour 1, removed ones in 3.
  blankDisplay_ = BlankDisplayColours(Experiment, ReferenceItemIndex(), shown);
  // The override is skipped when the source stage is missing or the plot is empty.
  if (!Experiment.StageExists(source) || FromPlot.EntryCount() == 0) return;
  const TCurveSet& set = Experiment.Stage(source);
  const int n = std::min<int>(FromPlot.EntryCount(), static_cast<int>(blankDisplay_.size()));
  // Every entry starts hidden. Entries beyond blankDisplay_, or with colour 0, stay hidden.
  blankGraphFlags_.assign(static_cast<std::size_t>(FromPlot.EntryCount()), pcHidden);
  for (int c = 0; c < n; ++c) {
    const int colour = blankDisplay_[static_cast<std::size_t>(c)];
    if (colour == 0) continue;
    const std::uint32_t flags = set.CurveFlags[static_cast<std::size_t>(c)];
    blankGraphFlags_[static_cast<std::size_t>(c)] =
        (flags & ~(pcColourMask | pcHidden)) | (static_cast<std::uint32_t>(colour) & pcColourMask);
  }
  // The flags live in blankGraphFlags_, a member, so the array passed here outlives this method.
  FromPlot.OverrideCurveFlags(blankGraphFlags_.data());
}

}  // namespace kelvaris
