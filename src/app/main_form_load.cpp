// The Load command, the recent-file list of the Load button, the file named
// on the command line, and Load, the one load every way a file comes in
// goes through: files read, joined when there are several, then replayed.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "app/busy_scope.h"
#include "app/file_paths.h"
#include "app/file_texts.h"
#include "app/main_form.h"
#include "analysis/affinity_entries.h"
#include "import/data_readers.h"
#include "import/file_bytes.h"
#include "import/format_recognition.h"

namespace kelvaris {

namespace {

// Loads one or more chosen files into the analysis, coming from the Load dialog, the recent-file
// menu, a dropped file or the file named at start. Each entry point first asks MayReplaceAnalysis,
// then fills a LoadRequest and hands it to Load. Load runs LoadFileSet, which reads each path in
// turn and, per file, installs it, joins it to the loaded run, or replaces the analysis with a
// method. Load then replays the result. The dialog's option states live in the form's ClearMethod,
// LoadAssociatedData and Merge flags, and Load clears Merge after every file set.
enum LoadOption { optClearMethod = 0, optLoadAssociatedData = 1, optMerge = 2 };
// The filter index at which the dialog offers "Load associated data" instead of "Clear method".
constexpr int kMethodFilter = 3;

// Adds a '/' only when the folder lacks a trailing separator, so "data" and "a.txt" give
// "data/a.txt" while "C:\data\" and "a.txt" give "C:\data\a.txt"; an empty folder yields the name
// alone.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

}  // namespace

// Keep leaves every name as it is, and Default renames each existing ligand. The fixed layouts
// extend the ligand list before writing their four or five names.
void NameFlowCells(TExperiment& e, FlowCellNaming naming, int n) {
  auto& l = e.Ligands;
  switch (naming) {
    case FlowCellNaming::Keep:
      break;
    case FlowCellNaming::Default:
      for (std::size_t i = 0; i < l.size(); ++i) l[i].Name = e.DefaultLigandName(static_cast<int>(i));
      break;
    case FlowCellNaming::General:
      l[0].Name = "Flowcell";
      // Numbering stops at n or at the last existing ligand, whichever comes first; n = 4 with
      // three ligands gives Flowcell, Flowcell 1, Flowcell 2.
      for (int i = 1; i <= n && i < static_cast<int>(l.size()); ++i) l[i].Name = "Flowcell " + std::to_string(i);
      break;
    case FlowCellNaming::ThreeSpots: {
      e.ExtendLigands(3);
      const char* names[] = {"Flowcell", "Spot 1", "Spot 2", "Spot R"};
      for (int i = 0; i < 4; ++i) l[i].Name = names[i];
      break;
    }
    case FlowCellNaming::FourFlowCells:
      e.ExtendLigands(4);
      l[0].Name = "Flowcell";
      for (int i = 1; i <= 4; ++i) l[i].Name = "Flowcell " + std::to_string(i);
      break;
  }
}

// Without Clear method, the method's samples are taken aside before the file's layout is entered
// and carried over again at the end, so this order of steps matters.
void TMainForm::ApplySampleLayout(const RawRun& run, bool merging) {
  FileSampleCarryOver kept;
  if (!ClearMethod) kept = ClearSamplesForFile(run.NamesAnalytes(), merging);
  if (run.rowAnalyteLayout) {
    const RowAnalyteLayout& l = *run.rowAnalyteLayout;
    LayoutFromRowAnalytes(l.rows, l.columns, l.analytePerRow, l.analyteNames);
  }
  for (const EnteredSample& sample : run.samples)
    EnterSample(sample.injection, sample.name, sample.molecularWeight, sample.concentration);
  if (run.layoutRows) {
    BusyScope busy(Experiment);
    RowUpDown.SetPosition(*run.layoutRows);
  }
  for (const EnteredSample& s : run.sampleEntries) EnterSample(s.injection, s.name, s.molecularWeight, s.concentration);
  if (run.injectionList) {
    const InjectionListLayout& l = *run.injectionList;
    std::vector<InjectionEntry> injections(l.samples.size());
    for (std::size_t i = 0; i < injections.size(); ++i)
      injections[i] = {l.samples[i], i < l.analytes.size() ? l.analytes[i] : 0};
    LayoutFromInjectionList(injections, l.analyteNames);
  }
  if (!ClearMethod) CarryOverMethodSamples(kept);
}

// Builds the Load dialog request, whose option rows are indexed by LoadOption.
OpenDialogRequest TMainForm::LoadDialogRequest() {
  OpenDialogRequest r;
  r.title = "Load";
  r.filters = {{"Biosensor files", "*.blr;*.ble;*.frd;*.dat;*.txt"},
               {"Data files", "*.txt"},
               {"Kelvaris files", "*.kvx"},
               {"All files", "*.*"}};
  r.filterIndex = OpenFilterIndex;
  r.defaultExtension = "txt";
  r.startFolder = OpenFolder;
  r.multiSelect = true;
  r.nameBufferSize = 30000;
  r.optionsLabel = "Options:";
  r.options = {{"Clear method", ClearMethod, true},
               {"Load associated data", LoadAssociatedData, true},
               {"Merge", false, Experiment.DataLoaded}};
  // The options that apply follow the filter; their states reach the form
  // on every change of filter and on confirmation.
  auto follow = [this](int filter, std::vector<DialogOption>& options) {
    // With fewer than three options there is nothing to index, so the flags stay as they were.
    if (options.size() < 3) return;
    options[optLoadAssociatedData].enabled = filter == kMethodFilter;
    options[optClearMethod].enabled = filter != kMethodFilter;
    options[optMerge].enabled = Experiment.DataLoaded;
    LoadAssociatedData = options[optLoadAssociatedData].checked;
    ClearMethod = options[optClearMethod].checked;
    // Merge holds only while data are loaded, even if its box stays checked.
    Merge = options[optMerge].checked && Experiment.DataLoaded;
  };
  // Run once here so the flags match the starting filter before the dialog shows.
  follow(r.filterIndex, r.options);
  r.onFilterChange = follow;
  return r;
}

void TMainForm::LoadButtonClick() {
  const std::string currentFolder = ws_.CurrentFolder();
  OpenDialogResult chosen = ws_.OpenFileDialog(LoadDialogRequest());
  // Every early return resets Merge, which the option callback may have set while the dialog was
  // open.
  if (chosen.outcome != DialogOutcome::Accepted) {
    if (chosen.outcome == DialogOutcome::Overflow)
      ws_.MessageBox("Too many files selected", "Load error", MsgButtons::Ok, MsgIcon::None);
    ws_.SetCurrentFolder(currentFolder);
    Merge = false;
    return;
  }
  OpenFilterIndex = chosen.filterIndex;
  // The dialog opens next in the folder of what was chosen (several files
  // come as their folder and names).
  OpenFolder = chosen.names.empty() ? FolderOf(chosen.path) : chosen.path;
  // Only the first file is checked for unsaved changes, since it decides whether the analysis is
  // replaced.
  const std::string first = chosen.names.empty() ? chosen.path : JoinPath(chosen.path, chosen.names.front());
  if (!MayReplaceAnalysis(first)) {
    ws_.SetCurrentFolder(currentFolder);
    Merge = false;
    return;
  }
  LoadRequest request;
  if (chosen.names.empty()) request.paths = {chosen.path};
  for (const std::string& name : chosen.names) request.paths.push_back(JoinPath(chosen.path, name));
  request.merge = Merge;
  // Only this entry point resets the instrument kind; the others leave it as loaded.
  request.freshInstrument = request.replay = request.interactive = request.hourglass = true;
  Load(request);
  ws_.SetCurrentFolder(currentFolder);
}

// Only the first 20 bytes are read, which is enough to recognise a method file.
bool TMainForm::MayReplaceAnalysis(const std::string& path) {
  // A merge without "Clear method" keeps the analysis and adds curves to it;
  // a method always replaces it.
  const bool method = RecogniseFormat(ReadFileHead(path, 20).bytes).format == DataFormat::MethodFile;
  // A merge that keeps the analysis needs no question, and neither does an analysis without
  // unsaved changes.
  if ((Merge && !ClearMethod && Experiment.DataLoaded && !method) || !HasUnsavedChanges()) return true;
  return ws_.MessageBox("The analysis has changes that have not been saved.\nDo you want to load " + FileNameOf(path) +
                            " and lose them?",
                        "Load", MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void TMainForm::FollowLoadedFolder(const std::string& path) { OpenFolder = DataFolder = FolderOf(AbsolutePath(path)); }

// Does nothing when no data are loaded; otherwise the chain is rerun from the raw stage.
void TMainForm::ReplayLoadedAnalysis(bool pageOnShow) {
  if (!Experiment.DataLoaded) return;
  RunChain(stRaw);
  RefreshDataPage();
  // The page on show follows the new run at once.
  if (pageOnShow && Pages.ActivePageIndex() != pgScheme) RefreshActivePage();
}

void TMainForm::LoadOneFile(const std::string& path) {
  if (!MayReplaceAnalysis(path)) return;
  LoadRequest request;
  request.paths = {path};
  request.replay = request.interactive = request.hourglass = true;
  Load(request);
}

// The instrument kind is remembered so that a load that brings nothing in can put it back.
TMainForm::FileSetLoad TMainForm::Load(const LoadRequest& request) {
  BusyScope busy(Experiment);
  if (request.hourglass) ws_.SetCursor(crHourGlass);
  const Instrument instrumentKind = Experiment.InstrumentKind;
  if (request.freshInstrument) Experiment.InstrumentKind = Instrument::Other;
  const FileSetLoad outcome = LoadFileSet(request.paths, request.merge, request.showMessages, request.beforeEach);
  // Cleared whatever the outcome, so the next load starts without merging unless asked again.
  Merge = false;
  if (request.hourglass) ws_.SetCursor(crDefault);
  // Nothing loaded: the analysis stays exactly as it was, not even replayed.
  if (!outcome.loaded) {
    Experiment.InstrumentKind = instrumentKind;
    return outcome;
  }
  // Only interactive loads move the dialog and data folders and take the result as the saved
  // state.
  if (request.interactive) FollowLoadedFolder(request.paths.front());
  if (request.replay) ReplayLoadedAnalysis(request.interactive);
  if (request.interactive) NoteAnalysisSaved();
  return outcome;
}

void TMainForm::FileListMenuPopup() {
  FileListMenu.Clear();
  titleForm_.FillRecentMenu(FileListMenu);
}

void TMainForm::FileListClick(int index) {
  // Indexes outside the menu are ignored.
  if (index < 0 || index >= static_cast<int>(FileListMenu.Items().size())) return;
  const Menu::Item item = FileListMenu.Items()[index];
  // A folder entry opens the Load dialog in that folder; any tag other than folder or file does
  // nothing.
  if (item.tag == TTitleForm::kFolderTag) {
    OpenFolder = item.caption;
    LoadButtonClick();
    return;
  }
  if (item.tag != TTitleForm::kFileTag) return;
  const std::string currentFolder = ws_.CurrentFolder();
  LoadOneFile(item.caption);
  ws_.SetCurrentFolder(currentFolder);
}

void TMainForm::LoadDroppedFile(const std::string& path) {
  // Drops arriving while the experiment is busy are ignored.
  if (Experiment.Busy || path.empty()) return;
  LoadOneFile(path);
}

void TMainForm::FormPaint() {
  // The first paint alone shows the scheme page and opens the start-up file.
  if (painted_) return;
  painted_ = true;
  Pages.SetActivePageIndex(pgScheme);
  // The file named at start opens as the Load command opens it: a method
  // shows its analysis replayed, not only its switches.
  if (!arguments_.empty()) LoadOneFile(arguments_.front());
}

TMainForm::FileSetLoad TMainForm::LoadFileSet(const std::vector<std::string>& paths, bool merge, bool showMessages,
                                              const std::function<void(const std::string&)>& beforeEach) {
  // A file that fails only marks the outcome and the rest are still read, so loaded and failed can
  // both be true.
  FileSetLoad outcome;
  FileJoin join;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (beforeEach) beforeEach(paths[k]);
    // The file is kept by its absolute path: the recent lists and a saved
    // method open it again from any folder.
    const std::string path = AbsolutePath(paths[k]);
    RawRun run;
    RecognisedFormat format;
    const FileReadOutcome read = ReadChosenFile(path, showMessages, run, format);
    if (read == FileReadOutcome::Failed) {
      outcome.failed = true;
      continue;
    }
    // Any join in progress is finished first, so files before the method are built into a run that
    // the method then replaces.
    if (read == FileReadOutcome::MethodFile) {
      // A method replaces the whole analysis; files after it join its run.
      FinishJoin(join);
      const bool methodRead = ReadMethodFile(path);
      if (methodRead) titleForm_.AddRecent(path);
      progress_.Hide();
      (methodRead ? outcome.loaded : outcome.failed) = true;
      continue;
    }
    // The first file joins only when merging, but later ones join whenever a raw stage exists.
    // With three files and no merge, the first is installed, the second starts a join and the
    // third extends it.
    const bool joining =
        join.started || ((k == 0 ? merge : true) && Experiment.DataLoaded && Experiment.StageExists(stRaw));
    if (joining) {
      JoinReadRun(join, path, run, format);
    } else {
      InstallReadRun(path, run, format);
    }
    outcome.loaded = true;
  }
  // Builds the joined raw stage once, after the last file.
  FinishJoin(join);
  return outcome;
}

}  // namespace kelvaris
