// The Kinetics page: a kinetic model per flow cell, its parameter table,
// estimates and the fit with its progress window, the options dialog, and
// the graphs of the curves with their models and of the residuals.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "analysis/display_units.h"
#include "analysis/fit_limits.h"
#include "analysis/fit_status.h"
#include "analysis/kinetic_estimate.h"
#include "analysis/kinetic_flow_cell_fit.h"
#include "analysis/kinetic_intervals.h"
#include "analysis/kinetic_residuals.h"
#include "analysis/kinetic_stage.h"
#include "analysis/kinetic_texts.h"
#include "app/busy_scope.h"
#include "app/fit_progress_dialog.h"
#include "app/main_form.h"
#include "model/numbers.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

// Turns a signed index into the unsigned type the vectors take. The value must already be
// non-negative, since a negative int would become a huge size_t.
std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// The model list's items, by model number.
constexpr const char* kKineticModelNames[kKineticModels] = {
    "None", "kd", "ka kd", "km ka kd", "heterogeneous ligand", "bivalent analyte", "two state", "ka kd drift"};

// The colours of KinStatusPanel. ShowKineticsPage shows green once the flow cell's ligand has
// FitDone set and red otherwise; CreateKineticsControls and ResetKineticsControls start it red.
constexpr int kGreen = 0x00C000;
constexpr int kRed = 0xE00000;

// The table's columns after column 0: the parameter slots, then the two
// computed, read-only ones.
struct KineticColumns {
  // Headers of grid columns 1 onwards. Every model with columns has exactly two more headers than
  // slots, the computed KD (or t1/2) and Res sd. For example, model 2 has 5 headers and 3 slots.
  std::vector<const char*> headers;
  // slots[k] is the record slot shown in grid column k+1. The computed columns have no slot, so
  // code that maps a column to a slot must stay within slots.size().
  std::vector<int> slots;  // one per parameter column
};

// The units of the table's columns, on a line under it: the headers stay
// short to fit the side panel. Rates of curves whose concentrations are
// masses carry their units in each cell, as the KD cells always do.
std::string SecondStepUnitsText(int model, bool mass) {
  // A rate whose concentration is a mass carries its units in the cell, so its ka entry is dropped
  // from the line rather than given molar units.
  const std::string ka1 = mass ? "" : "ka1 1/(M\xC2\xB7s), ";
  switch (model) {
    // The heterogeneous model has two association rates, and both ka entries are dropped for
    // masses, not only the first.
    case kmHeterogeneous:
      return "Units: " + ka1 + "kd1 1/s, Rmax1 RU, " + (mass ? "" : "ka2 1/(M\xC2\xB7s), ") +
             "kd2 1/s, Rmax2 RU, Res sd RU";
    case kmBivalent: return "Units: " + ka1 + "kd1 1/s, ka2 1/(RU\xC2\xB7s), kd2 1/s, Rmax1 RU, Res sd RU";
    case kmTwoState: return "Units: " + ka1 + "kd1 1/s, ka2 1/s, kd2 1/s, Rmax1 RU, Res sd RU";
    case kmDrift: return "Units: " + std::string(mass ? "" : "ka 1/(M\xC2\xB7s), ") + "kd 1/s, Rmax RU, drift RU/s, Res sd RU";
    // Model 0 and any number without a case give an empty units line.
    default: return {};
  }
}

// Builds the units line for models 1 to 3 and hands the two-step models on. For example, model 2
// with mass true gives "Units: kd 1/s, Rmax RU, Res sd RU".
std::string ColumnUnitsText(int model, bool mass) {
  const std::string ka = mass ? "" : "ka 1/(M\xC2\xB7s), ";
  switch (model) {
    // The kd-only model has no association rate, so its line never depends on mass; t1/2 is in
    // seconds.
    case 1: return "Units: kd 1/s, t1/2 s, Res sd RU";
    case 2: return "Units: " + ka + "kd 1/s, Rmax RU, Res sd RU";
    // The mass-transport constant km is dropped along with ka when concentrations are masses.
    case 3: return "Units: " + (mass ? std::string() : "km RU/(M\xC2\xB7s), ") + ka + "kd 1/s, Rmax RU, Res sd RU";
    // Model 0 ends up here too and gets the empty string from SecondStepUnitsText.
    default: return SecondStepUnitsText(model, mass);
  }
}

// Gives each model's column headers and the record slot behind each parameter column. Model 0 and
// unknown models get both lists empty, and FillKineticTable then shows its placeholder grid
// instead.
KineticColumns ColumnsOf(int model) {
  switch (model) {
    case 1: return {{"k^d", "t^1/2", "Res sd"}, {ksKd}};
    case 2: return {{"k^a", "k^d", "Rmax", "K^D", "Res sd"}, {ksKa, ksKd, ksRmax}};
    case 3: return {{"k^m", "k^a", "k^d", "Rmax", "K^D", "Res sd"}, {ksKm, ksKa, ksKd, ksRmax}};
    // The two-step models show the first step's KD, but for the two-state
    // model, whose KD is the overall one.
    case kmHeterogeneous:
      // Each step's ka, kd and Rmax come in order, then the first step's KD and the residual SD.
      // The two slot lists must stay in the same order as the headers.
      return {{"k^a1", "k^d1", "Rmax1", "k^a2", "k^d2", "Rmax2", "K^D1", "Res sd"},
              {ksKa, ksKd, ksRmax, ksKa2, ksKd2, ksRmax2}};
    case kmBivalent:
      // For the bivalent model, Rmax1 comes after both steps' rates, so column 5 maps to ksRmax.
      return {{"k^a1", "k^d1", "k^a2", "k^d2", "Rmax1", "K^D1", "Res sd"}, {ksKa, ksKd, ksKa2, ksKd2, ksRmax}};
    case kmTwoState:
      return {{"k^a1", "k^d1", "k^a2", "k^d2", "Rmax1", "K^D", "Res sd"}, {ksKa, ksKd, ksKa2, ksKd2, ksRmax}};
    // The drift slot sits after Rmax and before the computed KD.
    case kmDrift: return {{"k^a", "k^d", "Rmax", "drift", "K^D", "Res sd"}, {ksKa, ksKd, ksRmax, ksDrift}};
    default: return {};
  }
}

// The slots a parameter column stands for: the kd column of the kd-only
// model also carries the dissociation amplitude.
std::vector<int> SlotsOfColumn(int model, int col) {
  // Columns are counted from 1, with column 0 holding the row name. Column 0 and the computed
  // columns give an empty list, which is how KinGridCellChange ignores edits there.
  const KineticColumns columns = ColumnsOf(model);
  if (col < 1 || col > static_cast<int>(columns.slots.size())) return {};
  const int slot = columns.slots[Index(col - 1)];
  // For model 1, column 1 stands for ksKd and ksA0. MarkEmptyKineticCells flags both, while
  // KinGridCellChange writes only the first.
  if (model == 1) return {slot, ksA0};
  return {slot};
}

// Whether a curve has parameters of its own and so a row of the table.
bool HasOwnParameters(const TCurveKinetics& r) {
  // A slot counts as the curve's own when it is not linked to another curve's.
  auto free = [&](int slot) { return !r.slot[slot].linked; };
  // Models 1 to 3 test their parameter slots by name. These are the same slots ColumnsOf lists for
  // them; later models go through that list.
  switch (r.model) {
    case 1: return free(ksKd);
    case 2: return free(ksKa) || free(ksKd) || free(ksRmax);
    case 3: return free(ksKm) || free(ksKa) || free(ksKd) || free(ksRmax);
    default: {
      const std::vector<int> slots = ColumnsOf(r.model).slots;
      return std::any_of(slots.begin(), slots.end(), free);
    }
  }
}

// A cell counts as filled only when it holds a digit, so an empty cell or one holding only a sign
// counts as empty. The unsigned char cast keeps std::isdigit defined for bytes above 127.
bool HasDigit(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
}

// The table's rows: per analyte the flow cell's curves with parameters of
// their own, or else its first curve. Fills the curve of every row (row 0
// is the header's) and marks each record with its row; returns the rows'
// names.
std::vector<std::string> AssignKineticRows(TMainForm& form, int f, std::vector<int>& rowCurves) {
  // rowCurves must already hold its row-0 entry (FillKineticTable seeds it with -1), so that
  // rowCurves[row] and names[row] line up with the grid's rows.
  TExperiment& e = form.Experiment;
  const TCurveSet& set = e.Stage(stKinetics);
  std::vector<TCurveKinetics>& records = e.KineticRecords();
  // Starts with an empty name for the header row, keeping names aligned with rowCurves.
  std::vector<std::string> names{""};
  // At least one analyte is scanned even when CompoundGrid has only its header row.
  const int analytes = std::max(form.CompoundGrid.RowCount() - 1, 1);
  std::vector<int> members;  // the flow cell's curves with a model
  for (int a = 1; a <= analytes; ++a) {
    std::vector<int> curves, owners;
    for (int c = 0; c < set.CurveCount; ++c) {
      const int raw = set.SourceCurve[Index(c)];
      const TCurveInfo& info = e.CurveInfo[Index(raw)];
      // Skips curves of other flow cells or analytes, and curves without a model, which get no row
      // and no tableRow reset.
      if (info.FlowCell != f || info.Analyte != a || records[Index(raw)].model == 0) continue;
      curves.push_back(raw);
      if (HasOwnParameters(records[Index(raw)])) owners.push_back(raw);
    }
    // When every curve of the analyte is linked, its first curve still gives the analyte a row, so
    // no analyte with modelled curves vanishes from the table.
    if (owners.empty() && !curves.empty()) owners.push_back(curves.front());
    for (int raw : owners) {
      rowCurves.push_back(raw);
      // Several owners of one analyte are told apart by raw curve number plus one. For example,
      // owners 3 and 7 give the analyte's name followed by " (4)" and " (8)".
      names.push_back(owners.size() > 1 ? form.AnalyteName(a) + " (" + std::to_string(raw + 1) + ")"
                                        : form.AnalyteName(a));
    }
    // Collects every modelled curve of the flow cell, owners or not, for the row assignment below.
    members.insert(members.end(), curves.begin(), curves.end());
  }
  // Clears the rows left by an earlier layout first. Otherwise a curve that lost its own row would
  // keep pointing at a row that now belongs to another curve.
  for (int raw : members) records[Index(raw)].tableRow = 0;
  // Row 0 is the header, so numbering starts at 1 and matches the grid's rows.
  for (std::size_t row = 1; row < rowCurves.size(); ++row)
    records[Index(rowCurves[row])].tableRow = static_cast<int>(row);
  // A curve without a row of its own takes the row of its kd link target.
  for (int raw : members) {
    TCurveKinetics& r = records[Index(raw)];
    const int target = r.slot[ksKd].linkTarget;
    // A target outside the records, or one without a row, leaves the curve at 0. The per-row
    // residual sums, the cell edits and Fix/Float then leave such a curve out.
    if (r.tableRow == 0 && target >= 0 && Index(target) < records.size()) r.tableRow = records[Index(target)].tableRow;
  }
  return names;
}

// The grid's size, headers and column widths; the two computed columns at
// the end are read-only, the parameters can be typed.
void LayOutKineticGrid(TKelvarisGrid& grid, const KineticColumns& columns, int rows) {
  // Lays out the grid from scratch for a model's columns; the caller fills the cells afterwards.
  grid.ClearAll();
  // One more column than headers, for the row names in column 0.
  grid.SetColCount(static_cast<int>(columns.headers.size()) + 1);
  grid.SetRowCount(rows);
  // Headers go in row 0, starting at column 1.
  for (std::size_t c = 0; c < columns.headers.size(); ++c) grid.SetCell(static_cast<int>(c) + 1, 0, columns.headers[c]);
  // Room for a value with its uncertainty, and for a row's name; the
  // residual SD is a short number, so that the two-rate table fits the
  // page's side panel without scrolling.
  grid.SetDefaultColWidth(66);
  // Column 0 is wider than the rest, for an analyte name with a curve number.
  grid.SetColWidth(0, 84);
  const int last = grid.ColCount() - 1;
  // The residual SD column, the last one, is narrower than the default.
  grid.SetColWidth(last, 54);
  // For example, model 2 has 6 columns with last = 5: K^D (4) and Res sd (5) are read-only and
  // columns 1 to 3 can be typed. The loop resets the parameter columns because a grid reused from
  // another model may have had them read-only.
  grid.SetReadOnlyCol(last - 1, true);
  grid.SetReadOnlyCol(last, true);
  for (int c = 1; c < last - 1; ++c) grid.SetReadOnlyCol(c, false);
}

}  // namespace

// Wires the page's controls to their handlers and registers them. It runs once, before any of the
// other methods here can be called from the controls.
void TMainForm::CreateKineticsControls() {
  KinFcTab.OnChange = [this] { KinFcTabChange(); };
  // Only the first four models have buttons; the later ones are reached only through KinModelBox.
  const std::pair<CheckBox*, const char*> buttons[] = {
      {&NoKinButton, "None"}, {&KinkdButton, "kd"}, {&KinkakdButton, "ka kd"}, {&KinkmkakdButton, "km ka kd"}};
  for (int model = 0; model < 4; ++model) {
    buttons[model].first->SetCaption(buttons[model].second);
    buttons[model].first->OnClick = [this, model] { KinModelButtonClick(model); };
  }
  NoKinButton.SetChecked(true);
  KinModelBox.SetHint("Kinetic model");
  // The list holds every model's name, so its item index is the model number.
  KinModelBox.SetItems({kKineticModelNames, kKineticModelNames + kKineticModels});
  KinModelBox.SetItemIndex(0);
  KinModelBox.OnChange = [this] {
    // A choice in the list presses the model's button, where it has one.
    const int model = KinModelBox.ItemIndex();
    // Changes made while Experiment.Busy is set are ignored, and so is a list with no selection
    // (-1).
    if (Experiment.Busy || model < 0) return;
    if (model < 4) {
      CheckBox* const modelButtons[] = {&NoKinButton, &KinkdButton, &KinkakdButton, &KinkmkakdButton};
      BusyScope busy(Experiment);
      // The button must be checked before KinModelButtonClick runs. That method treats an
      // unchecked button as a radio button pressed again, rechecks it and returns without changing
      // the model.
      modelButtons[model]->SetChecked(true);
    }
    // Models 4 and up have no button, so they go straight to KinModelButtonClick.
    KinModelButtonClick(model);
  };
  KinGrid.SetFixedRows(1);
  KinGrid.SetFixedCols(1);
  // Column 0 selects whole rows, which Fix and Float then act on.
  KinGrid.SetRadioCol(0, true);
  KinGrid.OnCellChange = [this](TKelvarisGrid&, int col, int row, int, int, const std::string& oldText,
                                const std::string& newText) { KinGridCellChange(col, row, oldText, newText); };
  KinGrid.OnContextMenu = [this](TKelvarisGrid&, int, int) { KinTablePopup.Popup(); };

  StartKinBox.OnChange = [this] { KinBoxChange(StartKinBox); };
  // Dragging the graph's start or stop line writes the matching box, which then goes through
  // KinBoxChange like typing does.
  KinPlot.OnStartChange = [this](TPlot&, double t) { KinLineMoved(StartKinBox, t); };
  KinPlot.OnStopChange = [this](TPlot&, double t) { KinLineMoved(EndKinBox, t); };
  EndKinBox.OnChange = [this] { KinBoxChange(EndKinBox); };
  EstimateButton.SetCaption("Estimate");
  EstimateButton.OnClick = [this] { EstimateButtonClick(); };
  FixButton.SetCaption("Fix");
  FixButton.OnClick = [this] { FixFloatButtonClick(true); };
  FloatButton.SetCaption("Float");
  FloatButton.OnClick = [this] { FixFloatButtonClick(false); };
  FitButton.SetCaption("Fit");
  FitButton.OnClick = [this] { FitButtonClick(); };
  OptionsButton.SetCaption("Options");
  OptionsButton.OnClick = [this] { OptionsButtonClick(); };
  IntervalsButton.SetCaption("Intervals");
  IntervalsButton.OnClick = [this] { IntervalsButtonClick(); };
  KinIntervalGrid.SetVisible(false);
  KinChecksBox.SetVisible(false);
  KinWarningPanel.SetCaption("Warning");
  KinWarningPanel.SetVisible(false);
  // The status panel starts red and hidden; ShowKineticsPage shows it once a model is chosen.
  KinStatusPanel.SetColour(kRed);
  KinStatusPanel.SetVisible(false);
  KinPlot.SetShowModels(true);
  ResPlot.SetResidualPlot(true);
  // Every control of the page is added to the form here, the lists and graphs included.
  for (Control* c : std::initializer_list<Control*>{
           &KinFcTab, &NoKinButton, &KinkdButton, &KinkakdButton, &KinkmkakdButton, &KinGrid, &StartKinBox,
           &EndKinBox, &EstimateButton, &FixButton, &FloatButton, &FitButton, &OptionsButton, &IntervalsButton, &ChisqLabel,
           &KinStatusPanel, &KinWarningPanel, &KinWarningLabel, &KinUnitsLabel, &KinTablePopup, &KinPlot, &ResPlot,
           &KinIntervalGrid, &KinChecksBox, &KinModelBox})
    Controls.Add(*c);
}

// Returns the page to its empty state: model None, a 2 by 2 placeholder grid, blank boxes and no
// intervals or warnings. The control changes happen inside a BusyScope, as the model handlers
// ignore changes while Experiment.Busy is set.
void TMainForm::ResetKineticsControls() {
  BusyScope busy(Experiment);
  KinFcTab.SetPages({});
  // With no tab chosen, the next ShowKineticsPage opens on the first flow cell that is not the
  // reference.
  kinTabChosen_ = false;
  NoKinButton.SetChecked(true);
  for (CheckBox* b : {&KinkdButton, &KinkakdButton, &KinkmkakdButton}) b->SetChecked(false);
  KinModelBox.SetItemIndex(0);
  KinGrid.ClearAll();
  KinGrid.SetColCount(2);
  KinGrid.SetRowCount(2);
  KinGrid.SetCell(0, 1, "Analyte 1");
  KinUnitsLabel.SetCaption("");
  KinGrid.SetVisible(false);
  StartKinBox.SetText("");
  EndKinBox.SetText("");
  ChisqLabel.SetCaption("");
  KinStatusPanel.SetColour(kRed);
  KinStatusPanel.SetVisible(false);
  // FillKineticTable seeds kinRowCurves_ again with its header entry.
  kinRowCurves_.clear();
  kinIntervals_.Clear();
  KinIntervalGrid.ClearAll();
  KinIntervalGrid.SetVisible(false);
  KinChecksBox.SetText("");
  KinChecksBox.SetVisible(false);
  SetWarning(KinWarningPanel, KinWarningLabel, "");
}

// Negative flow cells are ignored. The vector grows to fit, so with size 2 and flowCell 4 it
// becomes size 5, and entries 2 and 3 stay empty strings.
void TMainForm::SetKineticStatus(int flowCell, const std::string& text) {
  if (flowCell < 0) return;
  if (static_cast<int>(kinStatus_.size()) <= flowCell) kinStatus_.resize(Index(flowCell) + 1);
  kinStatus_[Index(flowCell)] = text;
}

// Rebuilds the kinetics stage. Every flow cell's status and intervals are cleared first, and both
// pages' interval grids and checks are refilled after any method replay.
void TMainForm::RunKineticsStage() {
  // The stage clears every flow cell's fit.
  kinStatus_.clear();
  kinIntervals_.Clear();
  KineticStageSettings settings;
  // The analyte count leaves out CompoundGrid's header row and never goes below 0.
  settings.AnalyteCount = std::max(CompoundGrid.RowCount() - 1, 0);
  settings.ShowZeroConc = FitOptions.showZeroConc;
  // The typed injection end counts only when the solvent window is set and the box is not empty.
  // An unparsable box gives an InjectionEnd of 0.
  settings.UserInjectionEnd = Experiment.WindowSet[stSolvent] && !InjEndBox.Text().empty();
  settings.InjectionEnd = ParseNumber(InjEndBox.Text(), 0);
  // Only the result's Failed flag is used here.
  const bool failed = RunKineticStage(Experiment, settings).Failed;
  // The first run after a method's load is its replay.
  RestoreMethodFits(failed);
  // The replay may have held both fits' intervals again.
  FillKineticIntervalGrid(KineticFlowCell());
  FillKineticChecks(KineticFlowCell());
  FillAffinityIntervalGrid(AffinityFlowCell());
  FillAffinityChecks(AffinityFlowCell());
  // On failure the model controls go back to None; nothing here changes any ligand's Model.
  if (failed) {
    ws_.MessageBox(kKineticsFailedText, "Error", MsgButtons::Ok, MsgIcon::Warning);
    BusyScope busy(Experiment);
    NoKinButton.SetChecked(true);
    for (CheckBox* b : {&KinkdButton, &KinkakdButton, &KinkmkakdButton}) b->SetChecked(false);
    KinModelBox.SetItemIndex(0);
  }
  // The caption is upper case while Experiment.Switches.Kinetics is set, here and in
  // ShowKineticsPage.
  Pages.SetPageCaption(pgKinetics, Experiment.Switches.Kinetics ? "KINETICS" : "Kinetics");
}

// Returns null when the chosen flow cell has no ligand entry. Callers use that as their sign to do
// nothing.
TLigand* TMainForm::SelectedKineticLigand() {
  const int f = KineticFlowCell();
  if (f >= static_cast<int>(Experiment.Ligands.size())) return nullptr;
  return &Experiment.Ligands[Index(f)];
}

// Brings the whole page in line with the chosen flow cell: tabs, model controls, curve visibility,
// the warning, then table, times, residuals, graphs, intervals and status.
void TMainForm::ShowKineticsPage() {
  std::vector<std::string> tabs;
  for (int f : OfferedFlowCells()) tabs.push_back(FlowCellTabName(f));
  {
    BusyScope busy(Experiment);
    // Changing pages here must not count as the user's pick. kinTabChosen_ is set only in
    // KinFcTabChange, which ignores changes while Experiment.Busy is set.
    KinFcTab.SetPages(tabs);
    // Until the user picks a tab the page opens on the first flow cell
    // that is not the reference.
    const auto& cells = OfferedFlowCells();
    // For example, with offered cells {0, 1, 2} and reference 0, the tab at index 1 is chosen. If
    // every offered cell is the reference, the tab stays as it is.
    const auto first = std::find_if(cells.begin(), cells.end(), [this](int f) { return f != ReferenceItemIndex(); });
    if (!kinTabChosen_ && first != cells.end()) KinFcTab.SetActivePageIndex(static_cast<int>(first - cells.begin()));
  }
  const int f = KineticFlowCell();
  TLigand* ligand = SelectedKineticLigand();
  std::string warning;
  // The reference flow cell is never modelled. A model found on it is reset to 0 and the chain
  // rerun from the kinetics stage.
  if (ligand && f == ReferenceItemIndex()) {
    warning = "Reference flow cell";
    if (ligand->Model != 0) {
      ligand->Model = 0;
      RunChain(stKinetics);
    }
  }
  // No ligand is treated as model 0.
  const int model = ligand ? ligand->Model : 0;
  {
    BusyScope busy(Experiment);
    CheckBox* buttons[] = {&NoKinButton, &KinkdButton, &KinkakdButton, &KinkmkakdButton};
    // For models 4 and up no button is checked, and only the list shows the model.
    for (int m = 0; m < 4; ++m) buttons[m]->SetChecked(m == model);
    KinModelBox.SetItemIndex(model);
  }

  // The curves shown: the flow cell's, with a concentration unless zero
  // concentrations take part, of the analyte chosen in the filter.
  const int analyte = AnalyteListBox.ItemIndex();
  // Scans all curves, not only the staged ones. Any curve of flow cell 0 anywhere sets
  // flowCellZero.
  bool anyQualifies = false, flowCellZero = false, anyCurve = false;
  for (const TCurveInfo& info : Experiment.CurveInfo) {
    flowCellZero |= info.FlowCell == 0;
    anyCurve |= info.FlowCell == f;
    if (info.FlowCell == f && (FitOptions.showZeroConc || info.Concentration > 0)) anyQualifies = true;
  }
  // Hidden curves keep their data and only get cfHiddenInGraph. ComputeKineticResiduals zeros
  // their residuals.
  if (Experiment.StageExists(stKinetics)) {
    TCurveSet& set = Experiment.Stage(stKinetics);
    for (int c = 0; c < set.CurveCount; ++c) {
      const TCurveInfo& info = Experiment.InfoOf(stKinetics, c);
      const bool shown = info.FlowCell == f && (FitOptions.showZeroConc || info.Concentration > 0) &&
                         (analyte <= 0 || info.Analyte == analyte);
      TCurveFlags& flags = set.CurveFlags[Index(c)];
      // Shown curves lose the flag and others gain it, so switching filters back restores them.
      flags = shown ? (flags & ~cfHiddenInGraph) : (flags | cfHiddenInGraph);
    }
  }
  // Only the first matching warning is shown: reference cell, then flow cell 0, then no curves,
  // then all concentrations zero, then the fit's status.
  if (warning.empty() && ligand && Experiment.DataLoaded) {
    if (flowCellZero)
      warning = "Flow cell is zero. Right click on table on Data page and select Reorder";
    else if (!anyCurve)
      warning = "The data hold no curves of " +
                (ligand->Name.empty() ? "flow cell " + std::to_string(f) : ligand->Name);
    else if (!anyQualifies)
      warning = "All concentrations are zero. Check concentrations on Data page";
  }
  // A fit that failed, or left a rate at a limit, says so beside its table.
  if (warning.empty() && ligand && model != 0) {
    // An empty or converged status shows only its limit notes, which may be empty. Any other
    // status is shown whole after "Fit: ".
    const std::string status = KineticStatusText(f);
    if (!status.empty() && !StatusSaysConverged(status)) warning = "Fit: " + status;
    else warning = LimitNotesOf(status);
  }
  SetWarning(KinWarningPanel, KinWarningLabel, warning);

  // The order matters. The table sets kinRowCurves_ and the tableRows that the residual sums use,
  // the residuals fill the grid's last column, and the graphs plot the residual values written
  // into set.Model.
  FillKineticTable(f);
  ShowInjectionTimeBoxes(f);
  ComputeKineticResiduals(f);
  BindKineticGraphs(f);
  FillKineticIntervalGrid(f);
  FillKineticChecks(f);
  const bool done = ligand && ligand->FitDone;
  // Green only once the ligand's fit is done.
  KinStatusPanel.SetColour(done ? kGreen : kRed);
  // Without a model there is no fit to be red about.
  KinStatusPanel.SetVisible(model != 0);
  // An earlier fit's chi-square is blanked when this flow cell has no finished fit.
  if (!done) ChisqLabel.SetCaption("");
  Pages.SetPageCaption(pgKinetics, Experiment.Switches.Kinetics ? "KINETICS" : "Kinetics");
}

// Fills KinGrid and kinRowCurves_ for a flow cell. Every caller that rebuilds the table must also
// rerun ComputeKineticResiduals, because ClearAll wipes the Res sd column.
void TMainForm::FillKineticTable(int f) {
  BusyScope busy(Experiment);
  const TLigand* ligand = f < static_cast<int>(Experiment.Ligands.size()) ? &Experiment.Ligands[Index(f)] : nullptr;
  const int model = ligand ? ligand->Model : 0;
  const KineticColumns columns = ColumnsOf(model);
  KinGrid.ClearSelection();
  KinGrid.SetVisible(model != 0);
  // Entry 0 stands for the header row, so kinRowCurves_[row] is the curve shown in grid row row.
  kinRowCurves_.assign(1, -1);
  KinUnitsLabel.SetCaption("");
  // Without a model or a kinetics stage the grid keeps a 2 by 2 placeholder named after analyte 1,
  // and kinRowCurves_ holds only its header entry.
  if (model == 0 || !Experiment.StageExists(stKinetics)) {
    KinGrid.ClearAll();
    KinGrid.SetColCount(2);
    KinGrid.SetRowCount(2);
    KinGrid.SetCell(0, 1, AnalyteName(1));
    return;
  }
  std::vector<TCurveKinetics>& records = Experiment.KineticRecords();
  const std::vector<std::string> names = AssignKineticRows(*this, f, kinRowCurves_);
  // At least 2 rows, so the grid keeps one body row when the flow cell has no modelled curves.
  LayOutKineticGrid(KinGrid, columns, std::max(static_cast<int>(kinRowCurves_.size()), 2));
  const int last = KinGrid.ColCount() - 1;
  bool anyMass = false;
  for (std::size_t row = 1; row < kinRowCurves_.size(); ++row) {
    const int r = static_cast<int>(row);
    const TCurveKinetics& record = records[Index(kinRowCurves_[row])];
    // Mass is judged per row. One mass row is enough to drop the ka units from the line below the
    // table.
    const bool mass = KineticInMass(Experiment, kinRowCurves_[row]);
    anyMass = anyMass || mass;
    KinGrid.SetCell(0, r, names[row]);
    for (std::size_t k = 0; k < columns.slots.size(); ++k) {
      const KineticParameter& p = record.slot[columns.slots[k]];
      KinGrid.SetCell(static_cast<int>(k) + 1, r, ParameterText(record, columns.slots[k], mass));
      // Cells of parameters not being fitted are marked fixed, showing each slot's fit flag.
      KinGrid.SetFitFixed(static_cast<int>(k) + 1, r, !p.fit);
    }
    // The second-to-last column holds the half-life for model 1 and the KD for every other model.
    KinGrid.SetCell(last - 1, r,
                    model == 1 ? HalfLifeText(record)
                               : WithMicroSign(KineticKDText(record, KineticsNoUnits, mass, KineticFitControl.rateUpperLimit)));
  }
  KinUnitsLabel.SetCaption(ColumnUnitsText(model, anyMass));
}

// Shows the injection start and end for a flow cell. A common time that is fitted shows the fitted
// value with its error instead of the ligand's own time.
void TMainForm::ShowInjectionTimeBoxes(int f) {
  const TLigand* ligand = f < static_cast<int>(Experiment.Ligands.size()) ? &Experiment.Ligands[Index(f)] : nullptr;
  if (!ligand) return;
  int first = -1, last = -1;
  const bool curves = FlowCellPositions(Experiment, f, first, last);
  auto show = [&](EditBox& box, bool common, bool fitted, double time, int slot) {
    // Used when the time is not a common fitted one, and in the same format as KinLineMoved
    // writes.
    std::string text = FormatFixedDigits(time, 4, 2);
    if (common && fitted && curves) {
      // The fitted value comes from the kinetic leader of the flow cell's first staged curve.
      const int leader = KineticLeader(Experiment, Experiment.Stage(stKinetics).SourceCurve[Index(first)]);
      const KineticParameter& p = Experiment.KineticRecords()[Index(leader)].slot[slot];
      text = FormatShortestWithError(p.error, p.value);
    }
    BusyScope busy(Experiment);
    // The text is written only when it differs, inside a BusyScope, so that showing the page does
    // not count as an edit; KinBoxChange ignores changes while Experiment.Busy is set.
    if (box.Text() != text) box.SetText(text);
  };
  show(StartKinBox, ligand->BeginCommon, ligand->FitBegin, ligand->InjectionBegin, ksStart);
  show(EndKinBox, ligand->EndCommon, ligand->FitEnd, ligand->InjectionEnd, ksStop);
}

// Fills the Res sd column and ChisqLabel, then writes data minus model into set.Model for the
// residual graph. It needs FillKineticTable's rows to be current.
void TMainForm::ComputeKineticResiduals(int f) {
  int first = -1, last = -1;
  // FlowCellPositions gives the staged positions of the flow cell's curves; without any, nothing
  // is computed.
  if (!FlowCellPositions(Experiment, f, first, last)) return;
  TCurveSet& set = Experiment.Stage(stKinetics);
  std::vector<TCurveKinetics>& records = Experiment.KineticRecords();
  CurveResiduals(first, last, set, records);

  // Per row and overall.
  std::vector<ResidualSum> rows(kinRowCurves_.size());
  for (int c = first; c <= last; ++c) {
    const int raw = set.SourceCurve[Index(c)];
    const TCurveKinetics& r = records[Index(raw)];
    // Only modelled curves with a row in range and a positive concentration count, so blank
    // injections never enter the residual SD.
    if (r.model != 0 && r.tableRow > 0 && Index(r.tableRow) < rows.size() && Experiment.CurveInfo[Index(raw)].Concentration > 0)
      rows[Index(r.tableRow)].Add(r);
  }
  ResidualSum overall;
  {
    BusyScope busy(Experiment);
    const int col = KinGrid.ColCount() - 1;
    // Stops at the shorter of the sums and the grid's rows.
    for (std::size_t row = 1; row < rows.size() && static_cast<int>(row) < KinGrid.RowCount(); ++row) {
      KinGrid.SetCell(col, static_cast<int>(row), rows[row].Text());
      // Rows whose residual cell is blocked still show their own SD but are left out of the
      // overall one.
      if (!KinGrid.GetBlocked(col, static_cast<int>(row))) overall.Add(rows[row]);
    }
  }
  const TLigand& ligand = Experiment.Ligands[Index(f)];
  // The overall figure is shown only after a finished fit and when there is at least one body row.
  ChisqLabel.SetCaption(ligand.FitDone && rows.size() > 1 ? overall.Text() : "");

  // The residual graph's values: data minus model for the shown curves;
  // the kd-only model has none before the injection end.
  if (set.Model.size() < set.Time.size()) return;
  // Scratch space for one curve's model values, as long as the largest curve; a negative Capacity
  // gives an empty buffer.
  std::vector<double> model(Index(std::max(set.Capacity, 0)));
  for (int c = first; c <= last; ++c) {
    TCurveKinetics& r = records[Index(set.SourceCurve[Index(c)])];
    // Point counts are capped at Capacity, so a curve never writes past its share of set.Model.
    const int n = std::min(set.PointCount[Index(c)], set.Capacity);
    double* out = set.Model.data() + set.Offset(c);
    // Curves without a model, hidden curves and empty curves get zero residuals rather than stale
    // ones.
    if (r.model == 0 || (set.CurveFlags[Index(c)] & cfHiddenInGraph) || n < 1) {
      std::fill(out, out + std::max(n, 0), 0.0);
      continue;
    }
    const double* t = set.TimeOf(c);
    const double* y = set.ResponseOf(c);
    // A nonzero return from EvaluateModel is taken as failure, and that curve's residuals are
    // zeroed.
    if (EvaluateModel(r, t, model.data(), n) != 0) {
      std::fill(out, out + n, 0.0);
      continue;
    }
    // te is the curve's effective injection end, following links through the records.
    const double te = EffectiveSlotValue(records, set.SourceCurve[Index(c)], ksStop);
    // The kd-only model describes only the dissociation, so its points before te get residual 0.
    for (int i = 0; i < n; ++i) out[i] = r.model == 1 && t[i] < te ? 0 : y[i] - model[Index(i)];
  }
}

// Binds KinPlot and ResPlot to the kinetics stage, or unbinds both when there is no stage or no
// model.
void TMainForm::BindKineticGraphs(int f) {
  const TLigand* ligand = f < static_cast<int>(Experiment.Ligands.size()) ? &Experiment.Ligands[Index(f)] : nullptr;
  if (TGraphPropData* record = GraphPropsRecord(KinPlot)) KinPlot.SetProperties(*record);
  KinPlot.SetShowModels(true);
  ResPlot.SetResidualPlot(true);
  const bool exists = Experiment.StageExists(stKinetics) && ligand && ligand->Model != 0;
  // A binding's stage of -1 marks the plot as bound to nothing.
  for (GraphBinding& b : graphBindings_)
    if (b.plot == &KinPlot || b.plot == &ResPlot) b.stage = exists ? stKinetics : -1;
  if (!exists) {
    KinPlot.Unbind();
    ResPlot.Unbind();
    return;
  }
  TCurveSet& set = Experiment.Stage(stKinetics);
  // The records go along with the curve set, so the plot can show each curve's model.
  KinPlot.BindCurveSet(set, Experiment.KineticRecords().data());
  BuildLegend(KinPlot, stKinetics);
  KinPlot.SetPlotTitle(ligand->Name);
  KinPlot.SetShowTimeLines(true);
  // Only the start and stop lines are shown; the separate end line is off.
  KinPlot.SetShowEndLine(false);
  KinPlot.SetStartLineTime(ligand->InjectionBegin);
  KinPlot.SetStopLineTime(ligand->InjectionEnd);
  KinPlot.SetShowAllPoints(AllPoints);

  const int n = set.CurveCount;
  // The per-curve pointers point into set.Model, the time buffer and the flags. They stay valid
  // only while those buffers are not reallocated, which is one reason ShowKineticsPage binds again
  // each time it runs.
  kinResidualRows_.resize(Index(n));
  kinTimeRows_.resize(Index(n));
  kinResidualFlags_.resize(Index(n));
  for (int c = 0; c < n; ++c) {
    kinResidualRows_[Index(c)] = set.Model.data() + set.Offset(c);
    kinTimeRows_[Index(c)] = set.TimeOf(c);
    kinResidualFlags_[Index(c)] = set.FlagsOf(c);
  }
  // The residual graph's curves are the set.Model values, which ComputeKineticResiduals has turned
  // into data minus model.
  ResPlot.SetDataPtrs(n, kinResidualRows_.data(), kinTimeRows_.data(), kinResidualFlags_.data(), set.CurveFlags.data(),
                      set.PointCount.data(), set.SourceCurve.data(), nullptr);
  ResPlot.SetResidualPlot(true);
}

// Only a tab change made by the user gets here, since changes while Experiment.Busy is set return
// at once. It marks the tab as chosen, so later redraws keep it.
void TMainForm::KinFcTabChange() {
  if (Experiment.Busy) return;
  kinTabChosen_ = true;
  SetWarning(KinWarningPanel, KinWarningLabel, "");
  KinGrid.ClearSelection();
  ShowKineticsPage();
}

// Sets the chosen flow cell's model and, with data loaded, reruns the stage, redraws the page and
// estimates starting values.
void TMainForm::KinModelButtonClick(int model) {
  if (Experiment.Busy || kinFitRunning_) return;
  CheckBox* buttons[] = {&NoKinButton, &KinkdButton, &KinkakdButton, &KinkmkakdButton};
  if (model < 0 || model >= kKineticModels) return;
  // Clicking a checked radio button unchecks it. The button is checked again and the model stays
  // as it is.
  if (model < 4 && !buttons[model]->Checked()) {
    // A radio button pressed again stays on.
    BusyScope busy(Experiment);
    buttons[model]->SetChecked(true);
    return;
  }
  {
    // The list shows the model; no button stands for the later ones.
    BusyScope busy(Experiment);
    // Clears the other buttons and points the list at the model, inside a BusyScope so that the
    // list's OnChange, which ignores changes while Experiment.Busy is set, does not run again.
    for (int m = 0; m < 4; ++m)
      if (m != model) buttons[m]->SetChecked(false);
    KinModelBox.SetItemIndex(model);
  }
  TLigand* ligand = SelectedKineticLigand();
  if (!ligand) return;
  // Without data loaded, only the model number is stored, and the stage runs later.
  ligand->Model = model;
  KinGrid.ClearSelection();
  if (!Experiment.DataLoaded) return;
  RunChain(stKinetics);
  ShowKineticsPage();
  // A new model gets starting values from the estimate at once.
  EstimateButtonClick();
}

// For every parameter cell of the table without a digit, sets the estimate flag on that column's
// slots in every curve of the row. With model 1 that includes ksA0.
void TMainForm::MarkEmptyKineticCells(int f) {
  const TLigand* ligand = f < static_cast<int>(Experiment.Ligands.size()) ? &Experiment.Ligands[Index(f)] : nullptr;
  if (!ligand || !Experiment.StageExists(stKinetics) || !KinGrid.Visible()) return;
  const TCurveSet& set = Experiment.Stage(stKinetics);
  std::vector<TCurveKinetics>& records = Experiment.KineticRecords();
  const int params = static_cast<int>(ColumnsOf(ligand->Model).slots.size());
  for (int row = 1; row < KinGrid.RowCount() && row < static_cast<int>(kinRowCurves_.size()); ++row)
    for (int col = 1; col <= params; ++col) {
      // A cell with any digit counts as typed and keeps its value.
      if (HasDigit(KinGrid.Cell(col, row))) continue;
      for (int c = 0; c < set.CurveCount; ++c) {
        const int raw = set.SourceCurve[Index(c)];
        if (Experiment.CurveInfo[Index(raw)].FlowCell != f || records[Index(raw)].tableRow != row) continue;
        for (int slot : SlotsOfColumn(ligand->Model, col)) records[Index(raw)].slot[slot].estimate = 1;
      }
    }
}

void TMainForm::EstimateButtonClick() {
  if (kinFitRunning_ || !Experiment.DataLoaded) return;
  // A recompute still waiting for the timer is run first, so the estimate sees the latest edits.
  if (Experiment.PendingStage != kNoStage) EditTimerTimer();
  const int f = KineticFlowCell();
  if (!SelectedKineticLigand()) return;
  MarkEmptyKineticCells(f);
  // When the estimate reports failure, the status, intervals and page stay as they were.
  if (!EstimateKinetics(Experiment, f)) return;
  SetKineticStatus(f, "");
  // New starting values mean the stored intervals no longer belong to this fit.
  kinIntervals_.Drop(f);
  ShowKineticsPage();
}

// Sets the fit flag of every selected parameter cell on all curves of that row in this flow cell,
// and marks the choice as the user's.
void TMainForm::FixFloatButtonClick(bool fixed) {
  TLigand* ligand = SelectedKineticLigand();
  if (kinFitRunning_ || !ligand || !Experiment.StageExists(stKinetics)) return;
  const int f = KineticFlowCell();
  const TCurveSet& set = Experiment.Stage(stKinetics);
  std::vector<TCurveKinetics>& records = Experiment.KineticRecords();
  const int params = static_cast<int>(ColumnsOf(ligand->Model).slots.size());
  // Rows are not checked against kinRowCurves_. A row no curve points to only changes the grid's
  // mark.
  for (int row = 1; row < KinGrid.RowCount(); ++row)
    for (int col = 1; col <= params; ++col) {
      if (!KinGrid.GetSelected(col, row)) continue;
      KinGrid.SetFitFixed(col, row, fixed);
      // col never exceeds params, so the index stays within the model's slots.
      const int slot = ColumnsOf(ligand->Model).slots[Index(col - 1)];
      for (int c = 0; c < set.CurveCount; ++c) {
        const int raw = set.SourceCurve[Index(c)];
        if (Experiment.CurveInfo[Index(raw)].FlowCell != f || records[Index(raw)].tableRow != row) continue;
        records[Index(raw)].slot[slot].fit = fixed ? 0 : 1;
        records[Index(raw)].slot[slot].fitSetByUser = 1;
      }
    }
  // Another choice of free parameters is another fit.
  kinIntervals_.Drop(f);
  KinGrid.Invalidate();
  ComputeKineticResiduals(f);
  FillKineticIntervalGrid(f);
  FillKineticChecks(f);
}

// Writes a typed value into the matching slot of every curve on that row of this flow cell,
// records the edit for undo, and schedules a recompute rather than running one.
void TMainForm::KinGridCellChange(int col, int row, const std::string& oldText, const std::string& newText) {
  TLigand* ligand = SelectedKineticLigand();
  if (Experiment.Busy || kinFitRunning_ || !ligand || !Experiment.StageExists(stKinetics)) return;
  const std::vector<int> slots = SlotsOfColumn(ligand->Model, col);
  // The name column, the computed columns and the header row take no edits.
  if (slots.empty() || row < 1) return;
  const int f = KineticFlowCell();
  const TCurveSet& set = Experiment.Stage(stKinetics);
  std::vector<TCurveKinetics>& records = Experiment.KineticRecords();
  // Only the first slot is written, so in model 1 typing changes ksKd and leaves ksA0 alone.
  const int slot = slots.front();
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[Index(c)];
    TCurveKinetics& r = records[Index(raw)];
    if (Experiment.CurveInfo[Index(raw)].FlowCell != f || r.tableRow != row) continue;
    r.slot[slot].SetText(newText);
    // Text that does not parse gives 0, and typed stays 0 when it holds no digit.
    r.slot[slot].value = ParseNumber(newText, 0);
    r.slot[slot].typed = HasDigit(newText) ? 1 : 0;
    // A typed value has no fitted error, so its error and covariances are cleared.
    r.slot[slot].error = 0;
    r.ForgetCovariances();
  }
  UndoList.RecordGrid(KinGrid, pgKinetics, UndoCells{row, col, row, col}, newText, oldText, stKinetics);
  SaveMethodButton.SetEnabled(true);
  // The stage reruns when the timer fires, or earlier through EditTimerTimer in the Estimate, Fit,
  // Intervals and Options handlers.
  ScheduleRecompute(stKinetics);
}

// Marks the chosen flow cell's fit as not done and strips every fitted error from its curves,
// without changing any value.
void TMainForm::ApplyKineticEdits() {
  const int f = KineticFlowCell();
  TLigand* ligand = SelectedKineticLigand();
  if (!ligand || !Experiment.StageExists(stKinetics)) return;
  ligand->FitDone = 0;
  SetKineticStatus(f, "");
  const TCurveSet& set = Experiment.Stage(stKinetics);
  std::vector<TCurveKinetics>& records = Experiment.KineticRecords();
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[Index(c)];
    if (Experiment.CurveInfo[Index(raw)].FlowCell != f) continue;
    TCurveKinetics& r = records[Index(raw)];
    r.ForgetCovariances();
    for (KineticParameter& p : r.slot) {
      p.error = 0;
      // Texts with a parenthesis carry an uncertainty and are rewritten with zero error; plain
      // typed texts stay as they are.
      if (std::string_view(p.text).find('(') != std::string_view::npos) p.SetText(FormatShortestWithError(0, p.value));
    }
  }
  if (Pages.ActivePageIndex() == pgKinetics) ShowKineticsPage();
}

// Stores a typed injection start or end on the ligand, marks the fit as not done, records the edit
// for undo and schedules a recompute.
void TMainForm::KinBoxChange(EditBox& box) {
  TLigand* ligand = SelectedKineticLigand();
  // Only a modified box counts, so text set by code does not count as an edit.
  if (Experiment.Busy || kinFitRunning_ || !ligand || !box.Modified()) return;
  const bool begin = &box == &StartKinBox;
  // time refers to the ligand's own field, so the parse below writes it in place.
  double& time = begin ? ligand->InjectionBegin : ligand->InjectionEnd;
  // Unparsable text keeps the previous time.
  time = ParseNumber(box.Text(), time);
  ligand->TimesSet = 1;
  ligand->FitDone = 0;
  // The new time is spread according to the ligand's common-time settings before the recompute.
  ApplyCommonTimes(Experiment, KineticFlowCell());
  UndoList.RecordEdit(box, pgKinetics, box.Text(), box.PreviousText(), stKinetics);
  SaveMethodButton.SetEnabled(true);
  if (Pages.ActivePageIndex() == pgKinetics) (begin ? KinPlot.SetStartLineTime(time) : KinPlot.SetStopLineTime(time));
  if (Experiment.DataLoaded) ScheduleRecompute(stKinetics);
}

// Writes the moved line's time in the same four-digit format ShowInjectionTimeBoxes uses for
// unfitted times.
void TMainForm::KinLineMoved(EditBox& box, double time) {
  // The box shows what the line stands for, and the next Fit uses it.
  box.UserSetText(FormatFixedDigits(time, 4, 2));
}

// Tags 1 and 2 copy the selection, tag 3 pastes it, and any other tag switches units on or off in
// the table's texts.
void TMainForm::KinTablePopupClick(int index) {
  if (index < 0 || index >= static_cast<int>(KinTablePopup.Items().size())) return;
  switch (KinTablePopup.Items()[static_cast<std::size_t>(index)].tag) {
    case 1:
      KinGrid.CopySelected(false);
      return;
    case 2:
      KinGrid.CopySelected(true);
      return;
    case 3:
      KinGrid.PasteSelected();
      return;
    default:
      break;
  }
  // The table is rebuilt with the new unit setting. The residuals are then rewritten, because
  // FillKineticTable clears the Res sd column.
  KineticsNoUnits = !KineticsNoUnits;
  FillKineticTable(KineticFlowCell());
  ComputeKineticResiduals(KineticFlowCell());
  FillKineticIntervalGrid(KineticFlowCell());
}

// Returns one KD text per body row of the current table, with empty strings for rows without a
// valid curve and for model 0 or 1, which have no KD.
std::vector<std::string> TMainForm::KineticKDTexts() const {
  std::vector<std::string> texts;
  const int f = KineticFlowCell();
  if (f >= static_cast<int>(Experiment.Ligands.size())) return texts;
  const int model = Experiment.Ligands[Index(f)].Model;
  for (std::size_t row = 1; row < kinRowCurves_.size(); ++row) {
    const int raw = kinRowCurves_[row];
    if (raw < 0 || Index(raw) >= Experiment.Kinetics.size() || model < 2) {
      texts.emplace_back();
      continue;
    }
    texts.push_back(WithMicroSign(KineticKDText(Experiment.Kinetics[Index(raw)], KineticsNoUnits,
                                                KineticInMass(Experiment, raw), KineticFitControl.rateUpperLimit)));
  }
  return texts;
}

void TMainForm::FitButtonClick() {
  if (kinFitRunning_ || !fitProgDialog_ || !Experiment.DataLoaded) return;
  // An edit still waiting for the timer would otherwise undo the fit.
  if (Experiment.PendingStage != kNoStage) EditTimerTimer();
  const int f = KineticFlowCell();
  TLigand* ligand = SelectedKineticLigand();
  int first = -1, last = -1;
  if (!ligand || ligand->Model == 0 || !FlowCellPositions(Experiment, f, first, last)) return;
  TFitProgDialog& dialog = *fitProgDialog_;
  // The dialog works on the staged range of the flow cell's curves.
  dialog.Prepare(first, last);
  // Each callback captures the flow cell chosen when Fit was pressed, not whatever tab is current
  // later.
  dialog.OnRun = [this, f] { RunKineticFitInDialog(f); };
  dialog.OnRefresh = [this, f] {
    FillKineticTable(f);
    ComputeKineticResiduals(f);
    KinPlot.Invalidate();
    ResPlot.Invalidate();
  };
  dialog.ResidualText = [this, f] {
    ResidualSum sum;
    int a = -1, b = -1;
    if (!FlowCellPositions(Experiment, f, a, b)) return std::string();
    const TCurveSet& set = Experiment.Stage(stKinetics);
    for (int c = a; c <= b; ++c) {
      const TCurveKinetics& r = Experiment.Kinetics[Index(set.SourceCurve[Index(c)])];
      // Uses the same filter as the per-row sums but ignores tableRow, so linked curves without a
      // row still count.
      if (r.model != 0 && Experiment.CurveInfo[Index(set.SourceCurve[Index(c)])].Concentration > 0) sum.Add(r);
    }
    return sum.Text();
  };
  // kinFitRunning_ stays set for the whole modal run, so the page's other handlers return while
  // the dialog is open.
  kinFitRunning_ = true;
  ws_.ShowModal(dialog.Form);
  kinFitRunning_ = false;
  // The callbacks are cleared after the modal ends, so the dialog holds nothing tied to this flow
  // cell.
  dialog.OnRun = nullptr;
  dialog.OnRefresh = nullptr;
  dialog.ResidualText = nullptr;
  ShowKineticsPage();
}

// Runs the fit of one flow cell inside the progress dialog, then stores its status and redraws the
// page.
void TMainForm::RunKineticFitInDialog(int f) {
  TFitProgDialog& dialog = *fitProgDialog_;
  // Cells left empty are flagged for estimation before the fit starts.
  MarkEmptyKineticCells(f);
  FlowCellFitOptions options;
  options.control = KineticFitControl;
  options.restartIfStalled = FitOptions.restartIfStalled;
  // Passes the fit's progress to the dialog and returns the dialog's answer to the fit.
  const FitProgress progress = [&dialog](int a, int b, double lambda, double chisq) {
    return dialog.Progress(a, b, lambda, chisq);
  };
  const auto status = [&dialog](std::string_view text) {
    dialog.SetStatus(std::string(text));
    // Every attempt runs until the Stop button clears the flag.
    if (text == "Starting") dialog.SetRunning(true);
  };
  // The fit reports its stages through status. "Starting" switches the dialog to running.
  const FlowCellFitOutcome outcome = FitFlowCell(Experiment, f, options, progress, status);
  // Any fit run, finished or not, makes the stored intervals stale.
  kinIntervals_.Drop(f);
  dialog.SetRunning(false);
  const std::string text = outcome.Status(KineticFitControl.rateUpperLimit);
  // The status is stored only when the fit actually ran, so an attempt that never started keeps
  // the earlier text.
  if (outcome.ran) SetKineticStatus(f, text);
  // The dialog repeats the status only for a failed fit or one that hit limits.
  if (outcome.ran && (outcome.code != frOk || !outcome.limits.empty())) dialog.SetStatus(text);
  dialog.Finish(outcome.ran && outcome.code == frOk);
  ShowKineticsPage();
}

// Computes confidence intervals for the chosen flow cell through ComputeIntervals. An empty result
// keeps whatever intervals were stored before.
void TMainForm::IntervalsButtonClick() {
  int first = -1, last = -1;
  const int f = KineticFlowCell();
  if (kinFitRunning_ || !Experiment.DataLoaded) return;
  if (Experiment.PendingStage != kNoStage) EditTimerTimer();
  if (!FlowCellPositions(Experiment, f, first, last)) return;
  // The computation reads the stop flag and reports progress through the run that ComputeIntervals
  // sets up.
  FitIntervals intervals = ComputeIntervals(
      [&](const IntervalRun& run) { return FlowCellKineticIntervals(Experiment, f, KineticFitControl, run); });
  if (!intervals.parameters.empty()) kinIntervals_.Keep(f, std::move(intervals));
  ShowKineticsPage();
}

// Fills the options dialog with the flow cell's modelled curves and their wells. On OK it applies
// the options and reruns the chain from where they take effect.
void TMainForm::OptionsButtonClick() {
  TLigand* ligand = SelectedKineticLigand();
  if (kinFitRunning_ || !kinOptionsDialog_ || !ligand || !Experiment.DataLoaded) return;
  if (Experiment.PendingStage != kNoStage) EditTimerTimer();
  const int f = KineticFlowCell();
  std::vector<KineticOptionsCurve> curves;
  if (Experiment.StageExists(stKinetics)) {
    const TCurveSet& set = Experiment.Stage(stKinetics);
    const std::vector<TCurveKinetics>& records = Experiment.KineticRecords();
    for (int c = 0; c < set.CurveCount; ++c) {
      const int raw = set.SourceCurve[Index(c)];
      const TCurveInfo& info = Experiment.CurveInfo[Index(raw)];
      if (info.FlowCell != f || records[Index(raw)].model == 0) continue;
      // Wells are named by the grid's column header followed by its row header; injections outside
      // the grid get no well name.
      const CellPosition cell = InjectionCell(info.Injection, LayoutRows());
      std::string well;
      if (SampleGrid.InGrid(cell.col, cell.row)) well = SampleGrid.Cell(cell.col, 0) + SampleGrid.Cell(0, cell.row);
      // Each curve is labelled by its concentration text and analyte name.
      curves.push_back({raw, well, ConcentrationText(raw) + " " + AnalyteName(info.Analyte)});
    }
  }
  TKinOptionsDlg& dialog = *kinOptionsDialog_;
  dialog.Fill(Experiment, f, curves, KineticFitControl, FitOptions);
  // Any result other than OK leaves every option as it was.
  if (ws_.ShowModal(dialog.Form) != ModalResult::Ok) return;
  // Read before Apply, so the rerun below can tell whether blanks changed.
  const bool zeroBefore = FitOptions.showZeroConc;
  dialog.Apply(Experiment, KineticFitControl, FitOptions);
  ApplyCommonTimes(Experiment, f);
  // Blanks joining or leaving the kinetics change the stage itself.
  RunChain(FitOptions.showZeroConc != zeroBefore ? stKinetics : stResult);
  ShowKineticsPage();
}

}  // namespace kelvaris
