/*
 * Builds the main window and drives its processing chain. The constructor creates the controls,
 * registers them and resets the experiment. RunChain then runs each stage from a given one through
 * stResult by way of RunStage. A window-box edit does not run at once: ScheduleRecompute lowers
 * Experiment.PendingStage and restarts EditTimer, and EditTimerTimer runs the chain once from that
 * stage. Changing pages applies the sample table's edits and reruns whatever the edit flags call
 * for. The ExperimentListener callbacks enable or disable tool-bar commands as the raw stage comes
 * and goes.
 */
#include "app/main_form.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "app/busy_scope.h"
#include "app/dialogs.h"
#include "import/file_bytes.h"
#include "model/numbers.h"
#include "processing/data_stage.h"
#include "processing/stage_window.h"

namespace kelvaris {

namespace {

// Indexed by PageIndex. CreateControls adds the pages in this order, and PageInfo and
// HelpButtonClick look entries up by page index, so this order must match the enum.
const PageDescription kPages[kPageCount] = {
    {"SchemePage", "Data", "contents/contents.htm"},
    {"ZeroPage", "Zero", "analysis_pages/zero_page/zero_page.htm"},
    {"CropPage", "Crop", "analysis_pages/crop_page/crop_page.htm"},
    {"AlignPage", "Align", "analysis_pages/align_page/align_page.htm"},
    {"ReferencePage", "Ref", "analysis_pages/reference_page/reference_page.htm"},
    {"DMSOPage", "Dmso", "analysis_pages/dmso_page/dmso_page.htm"},
    {"BlankPage", "Blank", "analysis_pages/blank_page/blank_page.htm"},
    {"MWPage", "Compnd", "analysis_pages/compound_page/compound_page.htm"},
    {"BoundPage", "Bound", "analysis_pages/bound_page/bound_page.htm"},
    {"FitPage", "Affinity", "analysis_pages/affinity_page/affinity_page.htm"},
    {"KineticsPage", "Kinetics", "analysis_pages/kinetics_page/kinetics_page.htm"},
    {"ResultPage", "Result", "analysis_pages/result_page/result_page.htm"},
};

// The captions the reset gives the pages after the Data page.
const char* const kResetCaptions[kPageCount] = {
    nullptr, "Zero", "Crop", "Align", "Ref", "Dmso", "Blank", "Compound",
    "Bound", "Affinity", "Kinetics", "Result"};

}  // namespace

// The page must lie in 0..kPageCount-1; it indexes kPages directly.
const PageDescription& PageInfo(int page) { return kPages[page]; }

TMainForm::TMainForm(WindowSystem& ws, TTitleForm& titleForm, TProgForm& progress,
                     std::vector<std::string> arguments)
    : DataPage(ws),
      CompoundPage(ws),
      AffinityPage(ws),
      KineticsPage(ws),
      ws_(ws), titleForm_(titleForm), progress_(progress),
      arguments_(std::move(arguments)) {
  // Set first, so the experiment's allocation callbacks already reach this form while the controls
  // are created and reset below.
  Experiment.SetListener(this);
  // Numbers typed and formatted in the boxes follow the system's decimal separator from here on.
  SetLocaleDecimalSeparator(ws.DecimalSeparator());
  // The layout scale follows the splash window's width.
  LayoutScale = titleForm.Form.Width() > 0 ? titleForm.Form.Width() / 320.0f : 1.0f;
  Form.SetVisible(false);  // shown by the splash timer
  // Example: a 480-pixel splash gives a scale of 1.5, so the form is 801 pixels high and 1200
  // wide. A splash width of 0 or less keeps the scale at 1.
  Form.SetHeight(static_cast<int>(534 * LayoutScale));
  Form.SetWidth(static_cast<int>(800 * LayoutScale));
  OpenFolder = titleForm.InitialFolder;
  DataFolder = titleForm.InitialFolder;
  // The timer starts at 1000 ms. ScheduleRecompute switches it to kEditDelayMs for an edit burst,
  // and EditTimerTimer puts it back to 1000.
  EditTimer = ws.CreateTimer();
  EditTimer->SetInterval(1000);
  EditTimer->OnTimer = [this] { EditTimerTimer(); };
  UndoList.OnChange = [this] { ShowUndoButtons(); };
  CreateControls();
  RegisterControls();
  // The reset needs every control created and registered, since it writes captions, lists, boxes
  // and graphs.
  ResetExperiment();
  Pages.SetActivePageIndex(pgScheme);
  Form.SetCaption(BaseTitle);
  // Called after the reset, so the recorded digest is that of the empty analysis and closing at
  // once loses nothing.
  NoteAnalysisSaved();  // the empty analysis has nothing to lose
}

// The listener is detached so the experiment makes no further calls into this form while it is
// destroyed.
TMainForm::~TMainForm() { Experiment.SetListener(nullptr); }

void TMainForm::CreateControls() {
  CreateToolBarControls();
  CreateSampleTableControls();
  CreateGraphs();
  CreateAlignControls();
  CreateReferenceControls();
  CreateSolventControls();
  CreateBlankControls();
  CreateScaleControls();
  CreateBoundControls();
  CreateAffinityControls();
  CreateKineticsControls();
  CreateResultControls();
  CreateCopyMenus();
  CreateZeroCropControls();

  // Pages are added only after every page's controls exist; page k then stands for kPages[k] and
  // PageIndex k.
  for (const auto& page : kPages) Pages.AddPage(page.name, page.caption);
  Pages.OnChanging = [this](bool& allow) { PageControlChanging(allow); };
  Pages.OnChange = [this] { PageControlChange(); };
}

void TMainForm::CreateToolBarControls() {
  LoadButton.SetCaption("Load");
  LoadButton.SetHint("Load data");
  LoadButton.SetImageIndex(0);
  LoadButton.OnClick = [this] { LoadButtonClick(); };
  FileListMenu.OnPopup = [this] { FileListMenuPopup(); };
  FileListMenu.OnClick = [this](int index) { FileListClick(index); };

  SaveMethodButton.SetHint("Save method");
  SaveMethodButton.SetImageIndex(6);
  SaveMethodButton.SetEnabled(false);
  SaveMethodButton.OnClick = [this] { SaveMethodButtonClick(); };
  PrintButton.SetHint("Print results");
  PrintButton.SetImageIndex(1);
  PrintButton.OnClick = [this] { PrintButtonClick(); };
  HelpButton.SetHint("Help");
  HelpButton.SetImageIndex(4);
  HelpButton.OnClick = [this] { HelpButtonClick(); };
  WebButton.SetImageIndex(18);
  WebButton.OnClick = [this] { WebButtonClick(); };
  UndoButton.SetHint("Undo");
  UndoButton.SetImageIndex(2);
  UndoButton.SetEnabled(false);
  UndoButton.OnClick = [this] { UndoButtonClick(); };
  RedoButton.SetHint("Redo");
  RedoButton.SetImageIndex(3);
  RedoButton.SetEnabled(false);
  RedoButton.OnClick = [this] { RedoButtonClick(); };
  HideButton.SetHint("Hide injection");
  HideButton.SetImageIndex(5);
  HideButton.SetEnabled(false);
  HideButton.OnClick = [this] { HideButtonClick(); };
  AllPointAction.SetCaption("All points");
  AllPointAction.SetImageIndex(21);
  AllPointAction.SetHint("Show all points");
  AllPointAction.OnClick = [this] {
    // The action's checked state is read after the click, and the three graphs are made to agree
    // with it.
    AllPoints = AllPointAction.Checked();
    for (TPlot* plot : {&DataPlot, &FromPlot, &ToPlot}) plot->SetShowAllPoints(AllPoints);
  };
  DespikeAction.SetCaption("Despike");
  DespikeAction.SetImageIndex(20);
  DespikeAction.SetHint("Despike");
  DespikeAction.OnClick = [this] {
    if (!Experiment.DataLoaded || Experiment.Busy) return;
    // The chain reruns from stRaw because the Data stage reads DespikeAction.Checked() when it
    // cuts the curves.
    RunChain(stRaw);
    RefreshActivePage();
  };

  AnalyteListBox.SetHint("Select analyte to display");
  AnalyteListBox.SetItems({"All analytes", "Compound 1"});
  AnalyteListBox.SetItemIndex(0);
  FcListBox.SetHint("Select flowcell to display");
  FcListBox.SetItems({"All fc", "Fc 1", "Fc 2", "Fc 3", "Fc 4"});
  FcListBox.SetItemIndex(0);
  AnalyteListBox.OnChange = [this] { ApplyDisplayFilter(); };
  FcListBox.OnChange = [this] { ApplyDisplayFilter(); };
}

void TMainForm::RegisterControls() {
  for (Control* c : std::initializer_list<Control*>{
           &Form, &LoadButton, &FileListMenu, &SaveMethodButton, &PrintButton, &HelpButton,
           &WebButton, &UndoButton, &RedoButton, &HideButton, &AllPointAction, &DespikeAction,
           &AnalyteListBox, &FcListBox, &Pages, &CurveList, &DataPlot, &FromPlot, &ToPlot, &FitPlot, &GraphPopup})
    Controls.Add(*c);
  RegisterSampleTableControls();
  RegisterZeroCropControls();
}

void TMainForm::ResetExperiment() {
  // Busy stays set for the whole reset, so WindowBoxChange ignores the box changes that the resets
  // below make.
  Experiment.Busy = true;
  Experiment.Switches = TStageSwitches{};
  Experiment.DataLoaded = false;
  Experiment.TimeCorrections.clear();
  DataFilePath.clear();
  Experiment.SolventDegree = 0;
  Experiment.PendingStage = kNoStage;
  Experiment.WindowSet.fill(false);
  AllPoints = false;
  ResetZeroCropControls();
  ResetAlignControls();
  ResetReferenceControls();
  ResetSolventControls();
  ResetBlankControls();
  ResetScaleControls();
  ResetBoundControls();
  ResetAffinityControls();
  ResetKineticsControls();
  // Only pages from index 1 on are renamed. DefaultWindows gives the Data page its caption once
  // data is loaded.
  for (int p = 1; p < kPageCount; ++p) Pages.SetPageCaption(p, kResetCaptions[p]);
  FcListBox.SetItems({"All"});
  FcListBox.SetItemIndex(0);
  Experiment.Ligands.clear();
  ResetSampleTables();
  RefreshLigandTable();
  AllPointAction.SetChecked(false);
  AllPointAction.SetEnabled(false);
  DespikeAction.SetChecked(false);
  DespikeAction.SetEnabled(false);
  HideButton.SetEnabled(false);
  SaveMethodButton.SetEnabled(false);
  // Fits kept from a method are dropped, so the next kinetics stage does not restore them into the
  // new experiment.
  methodFits_ = {};
  for (auto& props : StageGraphProps)
    if (props) props->SetDefaults();
  ResetGraphs();
  // Cleared last, so none of the reset's own changes can be undone.
  UndoList.Clear();
  Experiment.Busy = false;
}

void TMainForm::DefaultWindows() {
  const auto [tmin, tmax] = Experiment.TimeRange(stRaw);
  // Each window is a quarter of the raw time range. Example: tmin 0 and tmax 400 give q = 100, so
  // starts of 100, stops of 200 and an injection end of 300.
  const double q = (tmax - tmin) / 4;
  BusyScope busy(Experiment);
  auto fill = [](EditBox& box, double value) {
    // Only empty boxes are filled, so windows that a method or the user already set are kept.
    if (box.Text().empty()) box.SetText(FormatNumber("", value));
  };
  fill(StartZeroBox, tmin + q);
  fill(StopZeroBox, tmax - 2 * q);
  fill(StartCropBox, tmin + q);
  fill(StopCropBox, tmax - 2 * q);
  fill(StartAlignBox, tmin + q);
  fill(StopAlignBox, tmax - 2 * q);
  fill(StartDMSOBox, tmin + q);
  fill(StopDMSOBox, tmax - 2 * q);
  fill(StartBoundBox, tmin + q);
  fill(StopBoundBox, tmax - 2 * q);
  fill(InjEndBox, tmax - q);
  fill(StartKinBox, tmin + q);
  fill(EndKinBox, tmax - 2 * q);
  Pages.SetPageCaption(pgScheme, "DATA");
}

void TMainForm::RunChain(int from) {
  // Changes on either side of a recomputation are separate entries.
  UndoList.CloseCurrent();
  // Without loaded raw data nothing runs. The undo entry is still closed and the edit flags keep
  // their values.
  if (!Experiment.DataLoaded || !Experiment.StageExists(stRaw)) return;
  // A run from the start takes the sample table as it stands, cells typed
  // since the page was entered included (Despike, Hide, Bold, Exclude Line
  // and undo all rerun from here without leaving the page).
  const bool fromStart = from <= stData;
  if (fromStart) ApplySampleTableEdits();
  // Pending window messages are handled before the run, so the grid's last edit and repaints land
  // first.
  ws_.ProcessMessages();
  UpdateAnalyteNumbers();
  // Every stage checks its own switch and finds its own source, so a stage
  // switched off earlier in this run is simply passed over.
  for (int s = std::max(from, 0); s <= stResult; ++s) RunStage(s);
  // Any run over loaded data makes a method worth saving.
  SaveMethodButton.SetEnabled(true);
  // An edit is settled only by a run that went through the stages it feeds;
  // a later-stage run leaves it for the page change to apply.
  if (fromStart) Experiment.SampleTableEdited = false;
  // The scale factor feeds the Scale stage, so only a run starting at or before it settles that
  // edit.
  if (from <= stScale) Experiment.ScaleFactorEdited = false;
  // Every run reaches the Result stage, so pending analysis-option edits are always applied here.
  Experiment.AnalysisOptionsEdited = false;
  ws_.SetCursor(crDefault);
}

void TMainForm::RunStage(int stage) {
  switch (stage) {
    case stRaw:
      ApplyColours();
      break;
    case stData:
      // A Data stage failure is reported, but the loop in RunChain still goes on to the later
      // stages.
      if (!RunDataStage(Experiment, DespikeAction.Checked()))
        ws_.MessageBox("An error occurred while cutting the data", "Error", MsgButtons::Ok, MsgIcon::Warning);
      break;
    case stZero:
      RunZeroStage();
      break;
    case stCrop:
      RunCropStage();
      break;
    case stAlign:
      RunAlignStage();
      break;
    case stReference:
      RunReferenceStage();
      break;
    case stSolvent:
      RunSolventStage();
      break;
    case stBlank:
      RunBlankStage();
      break;
    case stScale:
      RunScaleStage();
      break;
    case stBound:
      RunBoundStage();
      break;
    case stAffinity:
      RunAffinityStage();
      break;
    case stKinetics:
      RunKineticsStage();
      break;
    case stResult:
      RunResultPageStage();
      break;
    default:
      break;  // the later stages arrive with their pages
  }
}

void TMainForm::WindowBoxChange(int stage, EditBox& box) {
  // Text set by code (while busy or not marked modified by the user) neither records nor
  // recomputes.
  if (Experiment.Busy || !box.Modified()) return;
  NumericBoxEdited(box, PageOfStage(stage));
  if (stage == stAlign || stage == stSolvent || stage == stBound)
    Experiment.WindowSet[static_cast<std::size_t>(stage)] = true;
  // The marker follows the box while the page shows.
  if (Pages.ActivePageIndex() == PageOfStage(stage)) {
    const double t = ParseNumber(box.Text(), 0);
    if (&box == StartBoxOf(stage)) FromPlot.SetStartLineTime(t);
    if (&box == StopBoxOf(stage)) FromPlot.SetStopLineTime(t);
  }
  // A stage that is switched off keeps its new window but does not rerun until it is switched on.
  if (Experiment.Switches.IsOn(stage)) ScheduleRecompute(stage);
}

void TMainForm::ScheduleRecompute(int stage) {
  // Restarting the timer makes a burst of edits give one run, 2 s after the last. Example: edits
  // on Bound and then on Align leave PendingStage at stAlign.
  EditTimer->Stop();
  if (stage < Experiment.PendingStage) Experiment.PendingStage = stage;
  EditTimer->SetInterval(kEditDelayMs);
  EditTimer->Start();
}

void TMainForm::EditTimerTimer() {
  // Stopping the timer makes each scheduled recompute fire once.
  EditTimer->Stop();
  EditTimer->SetInterval(1000);
  const int pending = Experiment.PendingStage;
  if (pending == kNoStage) return;
  // Kinetics edits go to the fit state only and do not rerun the chain.
  if (pending == stKinetics) {
    ApplyKineticEdits();
  } else {
    RunChain(pending);
    RefreshActivePage();
  }
  // Cleared after the run, so the next edit starts a fresh minimum.
  Experiment.PendingStage = kNoStage;
}

void TMainForm::SanitizeWindow(int stage, EditBox& start, EditBox& stop, EditBox* third) {
  const int source = Experiment.FindSourceStage(stage);
  // The window is kept within the range of the curves the stage reads, not necessarily the raw
  // range.
  const auto [tmin, tmax] = Experiment.TimeRange(source);
  // The bounds check keeps a stage outside 0..kStageCount-1 from indexing WindowSet.
  const bool set = stage >= 0 && stage < kStageCount && Experiment.WindowSet[stage];
  const std::string_view thirdText = third ? std::string_view(third->Text()) : std::string_view();
  const StageWindow w = SanitizedWindow(tmin, tmax, set, start.Text(), stop.Text(), third ? &thirdText : nullptr);
  // Only a value that changed is written back.
  auto write = [](EditBox& box, double value) {
    // The fallback of value + 1 makes unreadable text count as changed: "abc" reads as value + 1,
    // so the box is rewritten. Text that already parses to the value is left as typed.
    if (ParseNumber(box.Text(), value + 1) != value) box.SetText(FormatNumber("", value));
  };
  write(start, w.start);
  write(stop, w.stop);
  if (third) write(*third, w.third);
}

void TMainForm::RefreshDataPage() {
  std::vector<std::string> lines;
  const TCurveSet& raw = Experiment.Stage(stRaw);
  for (int c = 0; c < raw.CurveCount; ++c) {
    const TCurveInfo& info = Experiment.CurveInfo[c];
    const int n = raw.PointCount[c];
    std::string line = "Curve " + std::to_string(c + 1) + ": Fc " + std::to_string(info.FlowCell) + ", Inj " + std::to_string(info.Injection) +
                       ", " + std::to_string(n) + " points";
    // The time span is added only when the curve has points, so index n - 1 is never -1.
    if (n > 0)
      line += FormatNumber(", ", raw.TimeOf(c)[0]) + FormatNumber(" to ", raw.TimeOf(c)[n - 1]) + " s";
    lines.push_back(std::move(line));
  }
  CurveList.SetItems(std::move(lines));
  ShowDataGraph();
}

void TMainForm::SetCaptionForFile(const std::string& path) {
  Form.SetCaption(BaseTitle + " - " + BaseNameOf(path));
}

void TMainForm::HelpButtonClick() {
  const int page = Pages.ActivePageIndex();
  // With no page active the index is -1, and no help is shown.
  if (page < 0 || page >= kPageCount) return;
  ws_.ShowHelp(kHelpFile, kPages[page].help);
}

// There is no web page to check the version against: the button shows the
// program's version and build date in the About window instead.
void TMainForm::WebButtonClick() {
  // When an About window has been set it is shown modally and the URL is never opened.
  if (aboutDialog_) {
    ws_.ShowModal(aboutDialog_->Form);
    return;
  }
  ws_.OpenUrl(kVersionCheckUrl);
}

bool TMainForm::FormCloseQuery() {
  // Only a Yes answer lets the window close. Closing the message box any other way keeps it open.
  return ws_.MessageBox("Exit Kelvaris?", "Close", MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void TMainForm::FormClose() {
  ws_.CloseHelp();
  // Closed() reports this flag to whoever runs the window.
  closed_ = true;
  Form.SetVisible(false);
}

void TMainForm::PageControlChanging(bool& allowChange) {
  // Nothing can be looked at before data is loaded.
  if (!Experiment.DataLoaded) {
    // Refusing here leaves the Data page showing until data is loaded.
    allowChange = false;
    return;
  }
  SampleGrid.ClearSelection();
  InjAnalyteGrid.ClearSelection();
  // The grids' edits are applied before the analyte check and the flags below, so both see the
  // cells as typed.
  ApplySampleTableEdits();
  // Leaving the Compnd page with an invalid analyte number is refused after its message.
  if (Pages.ActivePageIndex() == pgCompound && !CheckAnalyteNumbers()) {
    allowChange = false;
    return;
  }
  // Sample or scale edits rerun everything. Option-only edits rerun just the Result stage.
  if (Experiment.SampleTableEdited || Experiment.ScaleFactorEdited)
    RunChain(stRaw);
  else if (Experiment.AnalysisOptionsEdited)
    RunChain(stResult);
}

void TMainForm::PageControlChange() { RefreshActivePage(); }

// Hiding curves needs raw curves, so the button follows the raw stage.
void TMainForm::RawStageAllocated() { HideButton.SetEnabled(true); }

void TMainForm::AllocationRefused() {
  ws_.MessageBox("Bad allocation request", "New Sens", MsgButtons::Ok, MsgIcon::Warning);
}

void TMainForm::RawStageFreed() {
  // Undo entries are dropped together with the raw data they were recorded against.
  UndoList.Clear();
  AllPointAction.SetChecked(false);
  AllPointAction.SetEnabled(false);
  DespikeAction.SetEnabled(false);
}

}  // namespace kelvaris
