// The main window's state and handlers: tool bar, pages, graph filters and
// the Load command. The Qt view draws these controls and forwards the
// user's actions to the handlers; the command-line tool drives them directly.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/fit_control.h"
#include "analysis/result_stage.h"
#include "app/affinity_page.h"
#include "app/align_page.h"
#include "app/blank_page.h"
#include "app/bound_page.h"
#include "app/compound_page.h"
#include "app/data_page.h"
#include "app/file_join.h"
#include "app/help_file.h"
#include "app/kinetics_options_dialog.h"
#include "app/kinetics_page.h"
#include "app/progress_form.h"
#include "app/reference_page.h"
#include "app/result_page.h"
#include "app/solvent_page.h"
#include "app/title_form.h"
#include "app/tool_bar.h"
#include "app/undo.h"
#include "app/zero_crop_page.h"
#include "model/experiment.h"
#include "model/sample_layout.h"
#include "graph/graph_props.h"
#include "graph/plot.h"
#include "graph/standard_graph.h"
#include "platform/controls.h"
#include "platform/window_system.h"
#include "table/kelvaris_grid.h"

namespace kelvaris {

struct MethodReadRequest;

// The pages in tab order.
enum PageIndex : int {
  pgScheme = 0,
  pgZero,
  pgCrop,
  pgAlign,
  pgReference,
  pgDmso,
  pgBlank,
  pgCompound,
  pgBound,
  pgFit,
  pgKinetics,
  pgResult,
  kPageCount,
};

struct PageDescription {
  const char* name;     // SchemePage
  const char* caption;  // designed caption
  const char* help;     // topic in the help file
};
const PageDescription& PageInfo(int page);

// The page of a stage (the stages from Zero on each have one, in order).
constexpr int PageOfStage(int stage) { return stage >= 2 ? stage - 1 : pgScheme; }
// The stage whose graph property record a graph of `page` edits:
// `sourceGraph` is the left-hand graph of a processing page, `percentOfMax`
// the Affinity page's "Show as % max". -1 on the Result page, whose graphs
// keep records of their own.
int GraphPropsStage(const TExperiment& e, int page, bool sourceGraph, bool percentOfMax);

constexpr const char* kVersionCheckUrl = "https://www.kelvaris.example/version-check";

class TReorderDialog;
class TDialogWindow;
class THideDialog;
class TChopDialog;
struct HideListItem;
struct RawRun;
struct RecognisedFormat;
struct ReadMessage;
enum class FlowCellNaming;
// Names the ligand list's entries as a reader or method asks, covering
// flow cells 1..n.
void NameFlowCells(TExperiment& e, FlowCellNaming naming, int n);
class TGraphPropsDialog;
class TFitProgDialog;


// The graph menu's commands (the items' tags).
enum GraphCommand : int {
  gcZoomIn = 1,
  gcZoomOut,
  gcLegend,
  gcLabels,
  gcLogScale,
  gcLabelPoints,
  gcUnlabelPoints,
  gcCopyGraph,
  gcCopyData,
  gcHidePoints,
  gcUnhidePoints,
  gcExcludeLine,
  gcProperties,
};

// The table menu's commands (the items' tags).
enum TableCommand : int {
  tcHide = 1,
  tcUnhide,
  tcUnits,
  tcChop,
  tcReorder,
  tcFill,
  tcCopy,
  tcPaste,
};

// The window holds the controls every page binds to: each page's controls
// and the state it owns are in its own struct (app/<page>_page.h), and the
// page's handlers in app/main_form_<page>.cpp.
class TMainForm : public ExperimentListener,
                  public ToolBar,
                  public DataPage,
                  public ZeroPage,
                  public CropPage,
                  public AlignPage,
                  public ReferencePage,
                  public SolventPage,
                  public BlankPage,
                  public CompoundPage,
                  public BoundPage,
                  public AffinityPage,
                  public KineticsPage,
                  public ResultPage {
 public:
  TMainForm(WindowSystem& ws, TTitleForm& titleForm, TProgForm& progress,
            std::vector<std::string> arguments);
  ~TMainForm() override;
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  WindowSystem& Ws() const { return ws_; }
  TExperiment Experiment;
  ControlRegistry Controls;

  // The window itself: its caption and visibility.
  Panel Form{"MainForm"};

  PageControl Pages{"PageControl"};
  // The source and result graphs of the processing pages (the Data,
  // Affinity, Kinetics and Result pages have graphs of their own).
  TPlot FromPlot{"FromPlot"};
  TPlot ToPlot{"ToPlot"};
  // The display properties of each stage's graphs.
  std::array<std::unique_ptr<TGraphPropData>, kStageCount> StageGraphProps;
  // The size of a graph copied to the clipboard, pixels.
  int CopyWidth = 1000;
  int CopyHeight = 600;
  // The graph properties dialog for one of the graphs above.
  void GraphPropertiesClick(TPlot& plot);
  void SetGraphPropsDialog(TGraphPropsDialog* dialog) { graphPropsDialog_ = dialog; }

  // Zero page.
  void ZeroCheckClick();
  // Crop page.
  void CropCheckClick();
  // Align page.
  void AlignCheckClick();
  void AlignCurveUpDownClick();
  void AutoCheckClick();
  void InjectionTimeBoxChange();
  void AlignStepClick();
  void SingleCheckClick();
  // Ref page.
  void ReferenceComboChange();
  void SubtractGroupClick();
  void InjEndBoxChange();
  // Dmso page (the "Inj end" box is shared with the Ref page).
  void DMSOGroupClick();
  void DMSOFileButtonClick();
  void DMSOFileBoxChange();
  // Reads a standards file; false after its message.
  bool LoadStandardsFile(const std::string& path);
  void PaintStandardGraph(Canvas& canvas);
  void StandardGraphMouseMove(int x, int y);
  void StandardGraphDblClick();
  // Blank page.
  void BlankGroupClick();
  // "Remove" (true) or "Add" (false) for the blank selected in the source graph.
  void BlankMarkClick(bool remove);
  // Compnd page: scaling.
  void ScaleCheckClick();
  // Bound page.
  void BoundCheckClick();
  // Affinity page.
  // The flow cell of the selected tab (1-based).
  int AffinityFlowCell() const { return TabFlowCell(FitFcTab.ActivePageIndex()); }
  void FitFcTabChange();
  void FitCheckClick();
  void FloatCheckClick();
  void Rmax1BoxChange();
  void IndependentCheckClick();
  void CalcBoundCheckClick();
  void DrugProteinBoxChange(EditBox& box);
  void NormalizeAffinityCheckClick();
  void KmGridMouseUp(int x, int y);
  void KmGridCellChange(int col, int row, const std::string& newText);
  // Kinetics page.
  // The flow cell of the selected tab (1-based).
  int KineticFlowCell() const { return TabFlowCell(KinFcTab.ActivePageIndex()); }
  // The Kinetics tab of a flow cell (-1 when it has none).
  int KineticTabOf(int flowCell) const;
  void KinFcTabChange();
  void KinModelButtonClick(int model);
  void EstimateButtonClick();
  void FixFloatButtonClick(bool fixed);
  void FitButtonClick();
  void OptionsButtonClick();
  void IntervalsButtonClick();
  void AffinityIntervalsButtonClick();
  // Seconds after which an interval computation presses its own Stop
  // (kelvaris-cli --time-limit); negative: none. What finished is kept.
  double IntervalTimeLimit = -1;
  // Whether that limit ended the last interval computation.
  bool IntervalTimeLimitReached = false;
  void KinGridCellChange(int col, int row, const std::string& oldText, const std::string& newText);
  void KinBoxChange(EditBox& box);
  // A dragged injection line sets its box, as typing would.
  void KinLineMoved(EditBox& box, double time);
  void KinTablePopupClick(int index);
  // A parameter edit reaches the fit state once the edit timer fires.
  void ApplyKineticEdits();
  void ShowKineticsPage();
  // The texts the page shows for the KD of each row ("" when none).
  std::vector<std::string> KineticKDTexts() const;
  // Result page.
  TGraphPropData& ResultKindRecord(GraphType type);
  void ResultSwitchClick(int which);
  void ShowResultPage();
  // Each graph's place in a panel of W x H pixels, in graph order.
  std::vector<Rect> ResultGraphRects(int width, int height) const;
  // Sizes the graphs for ResultPanel's size.
  void LayoutResultGraphs();
  // Draws every result graph where the page places it.
  void PlotResultPage(Canvas& canvas, int width, int height);
  void FillResultInsets();
  // The position of a graph among the result graphs; -1 for another graph.
  int ResultGraphIndex(const TPlot& plot) const;
  // Export and clipboard text of result graph `graph` in a ResultTextLayout.
  std::string ResultGraphText(int graph, int layout);
  void SaveDataButtonClick();
  // Saves one result graph through its file dialog.
  void SaveResultGraph(int graph);

  // A typed window value: recompute the stage when it is on.
  void WindowBoxChange(int stage, EditBox& box);
  // A marker of the page's source graph dragged to `time`: the box follows,
  // the change is recorded, and the stage recomputes when it is on.
  void WindowMarkerDrag(int stage, EditBox& box, double time);

  // Undo and redo of setting changes.
  TUndoList UndoList;
  void UndoButtonClick();
  void RedoButtonClick();
  // The window's key preview: Ctrl+Z (26) undoes and Ctrl+R (18) redoes;
  // the key is consumed (set to 0).
  void FormKeyPress(char& key);
  // The view moves the keyboard focus to the tool bar.
  std::function<void()> OnFocusToolBar;

  // Method files: the Save dialog's two options, the Save command, the
  // writer and the reader (the Load command's two passes).
  bool SaveAssociatedData = true;
  bool DataAsText = false;
  void SaveMethodButtonClick();
  // The whole method as its file holds it.
  std::string MethodText(bool saveData, bool dataAsText);
  // False after "Method file open failure" when the file cannot be written.
  bool WriteMethodFile(const std::string& path, bool saveData, bool dataAsText);
  // Restores a method: its embedded curves (first pass) or the data file
  // it names, then every setting. A method that cannot be read whole (cut
  // short, its curves unreadable) is refused with a message and leaves the
  // loaded analysis as it was; only a readable one resets it. False when
  // the file or the data it names did not load.
  bool ReadMethodFile(const std::string& path);
  void SetUnitsDialog(class TTableDialog* dialog) { unitsDialog_ = dialog; }
  // The printed report. "Print results" shows the print dialog and prints
  // on the printer or, with "Save as PDF...", into a PDF file it asks for.
  void PrintButtonClick();
  void SetPrintDialog(class TPrintPropDialog* dialog);
  // The print dialog's sections would print an empty report.
  bool ReportIsEmpty();
  // The dialog's enabled boxes and notes as the analysis stands.
  void PrepareReportDialog();
  // Only the boxes: the tables of fits that exist, the standard graph
  // while the solvent correction is on.
  void RefreshReportChecks();
  // The report with the dialog's current choices on a job of any size; the
  // notes' temperature and flow rate are taken first. False when the job
  // could not be finished or there is no dialog.
  bool PrintReport(PrintJob& job);
  // Asks for a PDF file name and prints the report into it (the window's
  // "Save report as PDF" and the dialog's "Save as PDF...").
  void SaveReportAsPdfClick();
  // Prints the report into a PDF file through the platform; false when the
  // file cannot be written.
  bool SaveReportAsPdf(const std::string& path, const std::string& pageSize = "A4");
  // The solvent standard graph drawn into a rectangle of a page.
  void PrintStandardGraph(Canvas& canvas, const Rect& where, bool colour);
  // The date and time on the report's title line.
  std::function<std::string()> ReportDateText;
  std::string DataFolder;
  // Today as "yymmdd" (the Biosensor layout's curve names).
  std::function<std::string()> TodayText;

  // Load state.
  bool LoadAssociatedData = true;
  bool ClearMethod = true;
  bool Merge = false;
  int OpenFilterIndex = 1;
  std::string OpenFolder;
  std::string DataFilePath;
  // The loaded data file named its samples and the sample table holds them
  // (rather than a method's samples or the user's).
  bool SamplesFromDataFile = false;
  std::string BaseTitle = "Kelvaris";
  float LayoutScale = 1.0f;

  // Handlers.
  void LoadButtonClick();
  // A file dropped on the window loads as a recent file would.
  void LoadDroppedFile(const std::string& path);
  // One file opened by the Load command's steps (the recent list, a dropped
  // file, the file named at start), then the analysis replayed.
  void LoadOneFile(const std::string& path);
  // After a load: the chain from the raw curves and the Data page, when
  // data came in, and the page on show when `pageOnShow` is set.
  void ReplayLoadedAnalysis(bool pageOnShow = true);
  // The analysis differs from the one last loaded or saved in what a method
  // file would hold.
  bool HasUnsavedChanges();
  // The analysis as it stands counts as saved (after a load or a save).
  void NoteAnalysisSaved();
  void FileListMenuPopup();
  void FileListClick(int index);
  void FormPaint();
  // Every way a file comes in (the Load command, a dropped or recent file,
  // the file named at start, a method's data, kelvaris-cli and the batch
  // tool) is one load; what differs between them is asked here.
  struct LoadRequest {
    std::vector<std::string> paths;  // several join as files chosen at once
    bool merge = false;              // the first joins the loaded run
    bool showMessages = true;        // false: only the messages shown even then
    bool freshInstrument = false;    // readers start from no instrument kind
    bool replay = false;             // the chain from the raw curves and the Data page
    // The user's own load: the dialogs follow the file's folder, the page on
    // show follows the new run, and the analysis counts as saved.
    bool interactive = false;
    bool hourglass = false;
    std::function<void(const std::string&)> beforeEach = {};  // before each file is read
  };
  struct FileSetLoad {
    bool loaded = false;  // at least one file was loaded
    bool failed = false;  // at least one was not
  };
  // Nothing loaded leaves the analysis exactly as it was.
  FileSetLoad Load(const LoadRequest& request);
  void HelpButtonClick();
  // Shows the "About Kelvaris" window (version, build date, licences).
  void WebButtonClick();
  void SetAboutDialog(TDialogWindow* dialog) { aboutDialog_ = dialog; }
  bool FormCloseQuery();
  void FormClose();
  void PageControlChanging(bool& allowChange);
  // The application's idle step: graphs un-blanked, Undo and Redo, the
  // Kinetics page's commands and the open "Chop cycle" dialog brought up to date.
  void ApplicationIdle();
  void PageControlChange();

  // The new-experiment reset.
  void ResetExperiment();

  // --- the sample table: the Data page's layout and the Compnd page's tables ---
  double ConcentrationOfInjection(int injection) const;
  // The injection's sample cell as it reads: M, or g/L for a mass per volume.
  Concentration CellConcentrationOfInjection(int injection) const;
  void RefreshConcentrations();
  // The analyte's molecular weight (g/mol) from the analyte table; 0 when
  // none is given.
  double MolecularWeightOf(int analyte) const;
  // Mass concentrations become molar with their analyte's MW; without one
  // they stay in g/L and their curves say so.
  void ApplyMolecularWeights();
  // Kinetic records read from a method agree with the concentrations the
  // method's tables give, whatever MW was applied while they were read.
  void ForgetAppliedMolecularWeights();
  // The raw curve's concentration as the legends write it: 150nM, 130ug/ml.
  std::string ConcentrationText(int curve);
  // The analytes whose concentrations stay a mass per volume for want of an MW.
  std::vector<std::string> AnalytesInMass() const;
  void ShowMassUnitLabel();
  // Whether some curve of the stage has its concentration in g/L.
  bool StageInMass(int stage) const;
  double ConcentrationOf(int curve);
  double ConcentrationOfSample(int injection);
  int AnalyteOf(int injection) const;
  void UpdateAnalyteNumbers();
  void ApplyColours();
  void FillConcentrationsFromData();
  void LayoutFromInjectionList(const std::vector<InjectionEntry>& injections,
                               const std::vector<std::string>& analyteNames);
  void LayoutFromRowAnalytes(int rows, int columns, const std::vector<int>& analytePerRow,
                             const std::vector<std::string>& analyteNames);
  // Enters one injection's sample as an instrument file names it: the
  // sample cell gets the concentration text, the analyte cell the row of
  // the name in the analyte table, which gains the name when it is new.
  void EnterSample(int injection, const std::string& name, const std::string& molecularWeight,
                   const std::string& concentration);
  // The rows box, samples and injection list a reader asks for. Over a
  // method's table ("Clear method" off) they replace the method's samples.
  void ApplySampleLayout(const RawRun& run, bool merging);
  // What a method's sample table leaves to a run that names its own
  // samples: its hidden injections and its analytes' molecular weights.
  struct FileSampleCarryOver {
    bool active = false;
    std::vector<int> hiddenInjections;
    std::vector<std::pair<std::string, std::string>> weights;  // analyte name, MW
  };
  // Empties the sample table (and the analyte table when the file names
  // analytes) for the file's samples; returns what carries over.
  FileSampleCarryOver ClearSamplesForFile(bool analytesToo, bool merging);
  void CarryOverMethodSamples(const FileSampleCarryOver& kept);
  // The analyte table gets k rows (the "Number" box of the analytes).
  void SetAnalyteCount(int k);
  // The colour buttons as a method's analyte table recorded them (16 by
  // number, 32 by concentration, 48 flow cells by colour), and the analyte
  // list from the table.
  void ShowAnalyteColourModes(int mode);
  // The ligand table and its count box from the ligand list.
  void RefreshLigandTable();
  void AnalyteColorButtonClick();
  void LigandColorButtonClick();
  // The analyte cells that can be edited follow the sample cells: samples
  // and blanks have an analyte, everything else is blocked.
  void SyncAnalyteCells();
  // Checks the analyte number of every injection; false after a message.
  bool CheckAnalyteNumbers();
  void ReorderItemClick();
  void SetReorderDialog(TReorderDialog* dialog) { reorderDialog_ = dialog; }
  // --- hiding curves and points, cutting cycles ---
  void SetVisibilityDialogs(THideDialog* hide, TChopDialog* chop) {
    hideDialog_ = hide;
    chopDialog_ = chop;
  }
  // The "Hide / Show" dialog; the chain reruns when it closes.
  void HideButtonClick();
  // Hides (visible false) or shows the curves of a list item.
  void ApplyHideItem(const HideListItem& item, bool visible);
  // The sample table's hidden marks from the hidden curves.
  void SyncSampleGridFlags();
  // "Hide points" (unhide false) and "Unhide points" for the selection of
  // a graph: cut levels on sensorgrams, the excluded bit on bound points.
  void HidePointsInSelection(TPlot& plot, bool unhide);
  // The excluded bits of the raw curves reach stages 1 to 8; the chain
  // reruns from the Bound stage.
  void PropagateExclusions();
  // "Chop...": cuts the curves of the selected injections at the marks set
  // in the "Chop cycle" dialog.
  void ChopItemClick();
  // The "Chop cycle" dialog while it is open, else null.
  TChopDialog* OpenChopDialog() const { return openChop_; }
  // The copy menu of the analyte, ligand and affinity results tables
  // ("Copy table", "Copy no sd", "Paste table", "No units"), for the grid
  // that opened it; the kinetic table's own copy menu is KinTablePopup.
  Menu CopyPopup{"CopyPopup"};
  void CopyPopupPopup();
  void CopyPopupClick(int index);
  // The table menu and the grids' control keys.
  void TablePopupPopup();
  void TablePopupClick(int index);
  void RunTableCommand(int command);
  // Whether a table command can run now (its menu item is enabled).
  bool TableCommandEnabled(int command) const;
  // Asks for a recomputation from `stage` after the edit delay: a burst of
  // edits gives one run, 2 s after the last, from the lowest stage touched.
  void ScheduleRecompute(int stage);
  void EditTimerTimer();
  std::unique_ptr<Timer> EditTimer;
  static constexpr int kEditDelayMs = 2000;
  // Shows the page on display again after a recomputation.
  void RefreshActivePage();
  // A processing page's graphs: its stage's source above, the stage below,
  // with the window markers from the boxes.
  void ShowStagePage(int stage);
  void ShowDataGraph();
  // Every page graph back to the state of a new graph (a load, a reset).
  void ResetGraphs();
  // The context menu of every graph; the view opens it for the graph that
  // was clicked.
  Menu GraphPopup{"GraphPopup"};
  void GraphContextMenu(TPlot& plot);
  void GraphPopupPopup();
  void GraphPopupClick(int index);
  void RunGraphCommand(TPlot& plot, int command);
  // The stage a graph shows (-1 when none).
  int GraphStage(const TPlot& plot) const;
  // The flow-cell and analyte filters: the graphs of stages 0 to 9 hide
  // the curves they leave out.
  void ApplyDisplayFilter();
  // Whether the flow-cell filter shows each flow cell (index = flow cell).
  std::vector<bool> ShownFlowCells() const;
  // A graph's legend and curve names from the curves of a stage.
  // `flags` replaces the stage's curve flags (a result graph's own).
  void BuildLegend(TPlot& plot, int stage, const TCurveFlags* flags = nullptr);
  // Column 1 of an analyte's row of the analyte table ("" for none), of
  // the analyte row of an injection, and of a flow cell's row.
  std::string AnalyteName(int analyte) const;
  std::string AnalyteNameOf(int injection) const;
  std::string FlowCellNameOf(int flowCell) const;
  // The reference flow cell chosen on the Ref page (0: none).
  int ReferenceItemIndex() const { return ItemFlowCell(ReferenceCombo.ItemIndex()); }
  // The flow cell the flow-cell filter shows (0: all).
  int FlowCellFilter() const { return ItemFlowCell(FcListBox.ItemIndex()); }
  void SelectReferenceFlowCell(int flowCell);
  void SelectFlowCellFilter(int flowCell);
  // The flow cells that the tabs, the reference list and the filter offer,
  // in their order: tab k and item k + 1 of the lists stand for entry k.
  const std::vector<int>& OfferedFlowCells() const { return offeredCells_; }
  // A flow cell's name in the tabs and lists (its number when the ligand
  // list does not reach it).
  std::string FlowCellTabName(int flowCell) const;
  // Graphs never point into arrays that are about to be released: the
  // graphs showing stages first..last let go of them.
  void DetachGraphs(int first = 0, int last = kStageCount - 1);
  // Gives a stage's window boxes sensible values before the stage runs.
  void SanitizeWindow(int stage, EditBox& start, EditBox& stop, EditBox* third);
  // The flow-cell filter list from the ligand list.
  void RefreshFlowCellSelectors();
  // Fills empty stage-window boxes after a load.
  void DefaultWindows();
  // Lays the sample table out for the loaded injections.
  void LayoutSampleTable();
  // Runs the processing chain from a stage to the end.
  void RunChain(int from);
  // Shows the loaded curves on the Data page.
  void RefreshDataPage();
  // The window caption after loading `path`.
  void SetCaptionForFile(const std::string& path);

  bool Closed() const { return closed_; }
  const std::vector<std::string>& Arguments() const { return arguments_; }

  // ExperimentListener
  void RawStageAllocated() override;
  void RawStageFreed() override;
  void AllocationRefused() override;
  void StagesFreeing(int from) override;
  void StageAllocating(int stage) override;

 private:
  void CreateControls();
  // The steps of CreateControls: the tool bar with the display filters, the
  // pages' controls, and the Zero and Crop pages' boxes.
  void CreateToolBarControls();
  void CreateZeroCropControls();
  void CreateSampleTableControls();
  // The steps of CreateSampleTableControls: the sample and injection grids
  // with the row count, and the compound and flow-cell tables.
  void CreateSampleGridControls();
  void CreateCompoundTableControls();
  void RegisterSampleTableControls();
  void SampleCellChange(TKelvarisGrid& grid, int col, int row, const std::string& oldText,
                        const std::string& newText);
  void SampleSelectionChange(int col, int row);
  void CompoundCellChange(int col, int row, const std::string& newText);
  void LigandCellChange(int col, int row, const std::string& newText);
  void GridControlKey(TKelvarisGrid& grid, int& key, unsigned shift);
  void RowBoxChange();
  void CompoundBoxChange();
  void RebuildAnalyteList();
  // One analyte row per name; an empty name becomes "Analyte " and the row.
  void SetAnalyteNames(const std::vector<std::string>& names);
  void WriteAnalyteColourCodes();
  void ResetSampleTables();
  // The grid the table commands act on.
  TKelvarisGrid* TableCommandGrid();
  void HideSelectedInjections(bool hide);
  void BoldSelectedInjections();
  // The unblocked cells of both layout grids, in injection order.
  std::vector<LayoutCell> CollectLayoutCells();
  // Both grids sized for `rows` rows and `dataColumns` columns (at least
  // one), emptied, with headers and "1" in every analyte cell.
  void PrepareLayoutGrids(int rows, int dataColumns);
  void PlaceLayoutCell(const LayoutCell& cell);
  // The files read in, joined when there are several or `merge` is set.
  FileSetLoad LoadFileSet(const std::vector<std::string>& paths, bool merge, bool showMessages,
                          const std::function<void(const std::string&)>& beforeEach);
  // The recognised format of a file read into `run`, or what stopped it.
  enum class FileReadOutcome { Failed, MethodFile, Data };
  FileReadOutcome ReadChosenFile(const std::string& path, bool showMessages, RawRun& run, RecognisedFormat& format);
  // A read run replaces the loaded one, or joins it.
  void InstallReadRun(const std::string& path, RawRun& run, const RecognisedFormat& format);
  void JoinReadRun(FileJoin& join, const std::string& path, RawRun& run, const RecognisedFormat& format);
  // The parts of a read run both do alike: its settings, flow cells and
  // samples, and the file as the current one.
  void TakeRunSettings(const std::string& path, RawRun& run, bool joining);
  void StartJoin(FileJoin& join);
  // The joined files' curves, cells and analytes become the loaded run.
  void FinishJoin(FileJoin& join);
  // The run loaded before the join, without the joined files.
  void RestoreLoadedRun(FileJoin& join);
  void InstallJoinedLayout(const std::vector<LayoutCell>& cells, const std::vector<std::string>& compounds);
  // What every load ends with: selectors, default windows, the sample table.
  void FinishLoadedRun();
  // One stage function of the chain.
  void RunStage(int stage);
  // A typed key in a numeric box, and the text it gave the box.
  void NumericBoxKey(EditBox& box, int page, char key);
  void NumericBoxEdited(EditBox& box, int page);
  // The sample table's edits reach the curves (before the chain runs).
  void ApplySampleTableEdits();
  void FocusToolBar();
  void ShowUndoButtons();
  // The chain after an undo or redo of an entry with this stage.
  void RecomputeAfterUndo(int stage);
  void RegisterControls();
  void CreateGraphs();
  class TTableDialog* unitsDialog_ = nullptr;
  TKelvarisGrid* copyGrid_ = nullptr;  // the grid that last opened CopyPopup
  void CreateCopyMenus();
  // "Units...": the chosen unit into every selected cell of the grid.
  void SetConcentrationUnits();
  class TPrintPropDialog* printDialog_ = nullptr;
  // The flow cells the tabs and lists offer (OfferedFlowCells).
  std::vector<int> offeredCells_;
  int TabFlowCell(int tab) const;
  int ItemFlowCell(int item) const;
  void FillFlowCellSelectors(int reference, int filter);
  void SetWarning(Panel& panel, Label& label, const std::string& text);
  // A binding-curve graph names the entry under the mouse: its analyte and
  // concentration.
  void BindingGraphHint(TPlot& plot, int stage, int closest);

  // Zero and Crop pages.
  void RegisterZeroCropControls();
  void ResetZeroCropControls();
  void RunZeroStage();
  void RunCropStage();
  // Align page.
  void CreateAlignControls();
  void ResetAlignControls();
  void RunAlignStage();
  // The group shows the current aligned curve.
  void ShowCurrentAlignedCurve();
  // A double click on the Align page's result graph picks or releases a curve.
  bool AlignGraphDoubleClick(int closest);
  // Ref page.
  void CreateReferenceControls();
  void ResetReferenceControls();
  void RunReferenceStage();
  // The stage goes off as when the user chooses "None", without the handler.
  void SwitchReferenceOff();
  // The Ref page's controls follow the list and the mode.
  void EnableReferenceControls();
  void ShowReferencePage();
  // Dmso page.
  void CreateSolventControls();
  void ResetSolventControls();
  void RunSolventStage();
  // The mode goes back to "None" without its handler.
  void SwitchSolventOff();
  void ShowSolventPage();
  // Blank page.
  void CreateBlankControls();
  void ResetBlankControls();
  void RunBlankStage();
  void SwitchBlankOff();
  void ShowBlankPage();
  // Compnd page: scaling.
  void CreateScaleControls();
  void ResetScaleControls();
  void RunScaleStage();
  // Bound page.
  void CreateBoundControls();
  void ResetBoundControls();
  void RunBoundStage();
  void ShowBoundPage();
  // Affinity page.
  void CreateAffinityControls();
  void ResetAffinityControls();
  void RunAffinityStage();
  // Runs an interval computation with the progress window and its Stop.
  FitIntervals ComputeIntervals(const std::function<FitIntervals(const IntervalRun&)>& compute);
  void ShowAffinityPage();
  // The intervals table and the checks of the flow cell's affinity fit.
  void FillAffinityIntervalGrid(int flowCell);
  void FillAffinityChecks(int flowCell);
  // The ligand of the selected tab, or none (also while busy).
  TLigand* SelectedAffinityLigand();
  // Kinetics page.
  void CreateKineticsControls();
  void ResetKineticsControls();
  void RunKineticsStage();
  // The table, the boxes, the residuals and the graphs of the flow cell.
  void FillKineticTable(int flowCell);
  void ShowInjectionTimeBoxes(int flowCell);
  void ComputeKineticResiduals(int flowCell);
  void BindKineticGraphs(int flowCell);
  // The intervals table and the checks of the flow cell's kinetic fit.
  void FillKineticIntervalGrid(int flowCell);
  void FillKineticChecks(int flowCell);
  // Marks the slots of the cells that hold no digit for estimation.
  void MarkEmptyKineticCells(int flowCell);
  void RunKineticFitInDialog(int flowCell);
  TLigand* SelectedKineticLigand();
  // Run by the first kinetics stage after the load: the fits' switches and
  // status texts back, their residual statistics computed on the curves.
  void RestoreMethodFits(bool stageFailed);
  // What reading the text of the method at `path` asks of the window: the
  // data file it names loaded, its fits' status and intervals kept aside.
  MethodReadRequest MethodRequest(const std::string& path, bool dataLoaded);
  void SetKineticStatus(int flowCell, const std::string& text);
  // Result page.
  void CreateResultControls();
  void RunResultPageStage();
  // Kinds, properties, titles and legends of the result graphs.
  void SetUpResultGraphs();
  void ReleaseResultGraphs();
  // Every result graph's state into its per-graph record.
  void RefreshResultGraphRecords(int discardType = -1);

  void ConnectGraphs();
  // A dragged time line of the source graph writes its page's box.
  void GraphLineMoved(int line, double t);
  void GraphMouseOver(TPlot& plot, int closest);
  // The property record a graph is shown with on the page showing it; null
  // for a graph without one.
  TGraphPropData* GraphPropsRecord(const TPlot& plot);
  // The graph's state goes into the property record its page shows it with.
  void StoreGraphProps(TPlot& plot);
  void LabelSelectedPoints(TPlot& plot, bool on);
  void CopyGraph(TPlot& plot);
  void ToggleCurrentInjection(TPlot& plot);
  TPlot* menuPlot_ = nullptr;
  // Binds a graph to a stage's curves (none when the stage is empty).
  void BindGraph(TPlot& plot, int stage);
  struct GraphBinding {
    TPlot* plot;
    int stage;  // -1: bound to nothing
  };
  std::array<GraphBinding, 6> graphBindings_{};
  // The window boxes of a stage's page (null when it has none).
  EditBox* StartBoxOf(int stage);
  EditBox* StopBoxOf(int stage);
  OpenDialogRequest LoadDialogRequest();
  // Before a load that would replace the analysis: true when nothing
  // unsaved would be lost or the user agrees to lose it.
  bool MayReplaceAnalysis(const std::string& path);
  // The folder of a file the user loaded is where the next dialogs open.
  void FollowLoadedFolder(const std::string& path);
  // A digest of the analysis as a method file with its curves would hold
  // it (without its time stamp), as last loaded or saved.
  std::size_t savedAnalysis_ = 0;
  std::size_t AnalysisDigest();

  // Loads the data file a method names (a relative name first beside the
  // method), asking where it went when it moved.
  bool LoadMethodDataFile(const std::string& written, const std::string& methodPath);
  // The curves a method file carries, as text from `dataStart` of its text
  // part or in binary after it, read into `run`.
  bool ReadEmbeddedCurves(const std::string& path, const std::string& textPart, bool asText, std::size_t dataStart,
                          RawRun& run, ReadMessage& message);

  WindowSystem& ws_;
  TTitleForm& titleForm_;
  TProgForm& progress_;
  std::vector<std::string> arguments_;
  TReorderDialog* reorderDialog_ = nullptr;
  TDialogWindow* aboutDialog_ = nullptr;
  THideDialog* hideDialog_ = nullptr;
  TChopDialog* chopDialog_ = nullptr;
  TChopDialog* openChop_ = nullptr;
  // Cuts the selected curves at the marks and lays everything out anew.
  void ChopSelectedCurves(const std::vector<bool>& selected, const std::vector<double>& marks);
  // The cells of both layout grids with `copies` more of each selected one.
  void ChopLayoutGrids(int copies);
  // Empties the window boxes that fall outside the new time range.
  void ClearWindowsOutside(double tmin, double tmax);
  TGraphPropsDialog* graphPropsDialog_ = nullptr;
  TKelvarisGrid* menuGrid_ = nullptr;  // the grid that last opened the table menu
  bool painted_ = false;
  bool closed_ = false;
};

}  // namespace kelvaris
