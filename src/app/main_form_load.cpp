// The Load command, the recent-file list of the Load button, the file named
// on the command line, and LoadDataFile, which recognises a file and hands
// it to its reader.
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

enum LoadOption { optClearMethod = 0, optLoadAssociatedData = 1, optMerge = 2 };
constexpr int kMethodFilter = 3;

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

}  // namespace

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
    if (options.size() < 3) return;
    options[optLoadAssociatedData].enabled = filter == kMethodFilter;
    options[optClearMethod].enabled = filter != kMethodFilter;
    options[optMerge].enabled = Experiment.DataLoaded;
    LoadAssociatedData = options[optLoadAssociatedData].checked;
    ClearMethod = options[optClearMethod].checked;
    Merge = options[optMerge].checked && Experiment.DataLoaded;
  };
  follow(r.filterIndex, r.options);
  r.onFilterChange = follow;
  return r;
}

void TMainForm::LoadButtonClick() {
  const std::string currentFolder = ws_.CurrentFolder();
  OpenDialogResult chosen = ws_.OpenFileDialog(LoadDialogRequest());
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
  const std::string first = chosen.names.empty() ? chosen.path : JoinPath(chosen.path, chosen.names.front());
  if (!MayReplaceAnalysis(first)) {
    ws_.SetCurrentFolder(currentFolder);
    Merge = false;
    return;
  }
  Experiment.Busy = true;
  ws_.SetCursor(crHourGlass);
  const int instrumentKind = Experiment.InstrumentKind;
  Experiment.InstrumentKind = 0;
  const bool loaded = LoadChosenFiles(chosen);
  ws_.SetCursor(crDefault);
  ws_.SetCurrentFolder(currentFolder);
  // Nothing loaded: the analysis stays exactly as it was, not even replayed.
  if (loaded) {
    FollowLoadedFolder(first);
    ReplayLoadedAnalysis();
    NoteAnalysisSaved();
  } else {
    Experiment.InstrumentKind = instrumentKind;
  }
  Experiment.Busy = false;
}

bool TMainForm::MayReplaceAnalysis(const std::string& path) {
  // A merge without "Clear method" keeps the analysis and adds curves to it;
  // a method always replaces it.
  const bool method = ReadFileHead(path, 8).bytes == "Kelvaris";
  if ((Merge && !ClearMethod && Experiment.DataLoaded && !method) || !HasUnsavedChanges()) return true;
  return ws_.MessageBox("The analysis has changes that have not been saved.\nDo you want to load " + FileNameOf(path) +
                            " and lose them?",
                        "Load", MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void TMainForm::FollowLoadedFolder(const std::string& path) { OpenFolder = DataFolder = FolderOf(AbsolutePath(path)); }

void TMainForm::ReplayLoadedAnalysis() {
  if (!Experiment.DataLoaded) return;
  RunChain(stRaw);
  RefreshDataPage();
  // The page on show follows the new run at once.
  if (Pages.ActivePageIndex() != pgScheme) RefreshActivePage();
}

void TMainForm::LoadOneFile(const std::string& path) {
  if (!MayReplaceAnalysis(path)) return;
  Experiment.Busy = true;
  ws_.SetCursor(crHourGlass);
  const bool loaded = LoadDataFile(path, true);
  ws_.SetCursor(crDefault);
  if (loaded) {
    FollowLoadedFolder(path);
    ReplayLoadedAnalysis();
    NoteAnalysisSaved();
  }
  Experiment.Busy = false;
}

bool TMainForm::LoadChosenFiles(const OpenDialogResult& chosen) {
  if (chosen.names.empty()) return LoadDataFile(chosen.path, true);
  const bool chosenMerge = Merge;
  bool loaded = false;
  for (std::size_t i = 0; i < chosen.names.size(); ++i) {
    if (i > 0) Merge = true;  // every later file joins the first
    loaded = LoadDataFile(JoinPath(chosen.path, chosen.names[i]), true) || loaded;
  }
  Merge = chosenMerge;
  return loaded;
}

void TMainForm::FileListMenuPopup() {
  FileListMenu.Clear();
  titleForm_.FillRecentMenu(FileListMenu);
}

void TMainForm::FileListClick(int index) {
  if (index < 0 || index >= static_cast<int>(FileListMenu.Items().size())) return;
  const Menu::Item item = FileListMenu.Items()[index];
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
  if (Experiment.Busy || path.empty()) return;
  LoadOneFile(path);
}

void TMainForm::FormPaint() {
  if (painted_) return;
  painted_ = true;
  Pages.SetActivePageIndex(pgScheme);
  // The file named at start opens as the Load command opens it: a method
  // shows its analysis replayed, not only its switches.
  if (!arguments_.empty()) LoadOneFile(arguments_.front());
}

bool TMainForm::LoadDataFile(const std::string& typed, bool showMessages) {
  // The file is kept by its absolute path: the recent lists and a saved
  // method open it again from any folder.
  const std::string path = AbsolutePath(typed);
  // Every message names the file, the reason on a line after it.
  auto fail = [&](const ReadMessage& message, const std::string& reason = {}) {
    if (showMessages && !message.text.empty())
      ws_.MessageBox(FileMessage(message.text, path, reason), message.caption, MsgButtons::Ok, message.icon);
    progress_.Hide();
    Merge = false;
    return false;
  };
  auto openFailure = [&](const auto& file) {
    return fail({"Unable to open file", "File Read Error", MsgIcon::Warning}, ReasonOfSystemText(file.error, false));
  };
  const ReadMessage badAllocation{"Bad allocation request", "New Sens", MsgIcon::Warning};

  // The format is known from the first bytes, before the whole file is read.
  const FileBytes head = ReadFileHead(path, 20);
  if (!head.opened) return openFailure(head);
  if (head.bytes.size() < 20)
    return fail({"Unable to read file", "File Read Error", MsgIcon::Warning},
                head.bytes.empty() ? "The file is empty." : "It is too short for any kind of file Kelvaris reads.");
  progress_.Show(0);
  ws_.ProcessMessages();

  const RecognisedFormat format = RecogniseFormat(head.bytes);
  if (format.format == DataFormat::MethodFile) {
    const bool read = ReadMethodFile(path);
    if (read) titleForm_.AddRecent(path);
    progress_.Hide();
    Merge = false;
    return read;
  }
  const DataReader reader = ReaderFor(format.format);
  if (!reader)
    return fail({std::string("Kelvaris cannot read ") + FormatDescription(format.format) + " files yet",
                 "File Read Error", MsgIcon::Warning});

  // The reader fills a fresh raw stage; the loaded curves and the analysis
  // stay as they are until it has succeeded. An allocation that cannot be
  // had on the way (a file larger than memory, or one that asks for more
  // than the machine holds) ends the read with a message, not the program.
  RawRun run;
  try {
    const FileContent file = ReadFileContent(path);
    if (!file.opened) return openFailure(file);
    if (file.tooLarge) return fail(badAllocation, "The file is larger than this computer's memory.");
    run.carriesConcentrations = format.carriesConcentrations;
    ReadMessage message;
    ReaderOptions options{format.columnMask, path, Experiment.InstrumentKind};
    const ReadProgress progress = [this](int tenths) {
      progress_.Bar.SetPosition(tenths);
      ws_.ProcessMessages();
    };
    const bool read = reader(file.View(), options, run, message, progress);
    for (const ReadMessage& notice : run.notices)
      if (showMessages || notice.evenWhenQuiet) ws_.MessageBox(notice.text, notice.caption, MsgButtons::Ok, notice.icon);
    if (!read) return fail(message);
  } catch (const std::bad_alloc&) {
    return fail(badAllocation);
  } catch (const std::length_error&) {
    return fail(badAllocation);
  }

  // Merging takes the loaded curves and their cells aside before the reset
  // that "Clear method" asks for, and joins them to the new curves after it.
  const bool ownSamples = run.NamesSamples();
  const bool merging = Merge && Experiment.DataLoaded && Experiment.StageExists(stRaw);
  SetAside old;
  if (merging) old = SetAsideForMerge();
  if (ClearMethod) ResetExperiment();
  if (run.instrumentKind) Experiment.InstrumentKind = *run.instrumentKind;
  if (run.temperature) Experiment.Temperature = *run.temperature;
  if (run.flowRate) Experiment.FlowRate = *run.flowRate;
  int highest = std::max(run.highestFlowCell, 1);
  if (run.rebuildsLigands) Experiment.Ligands.clear();
  if (run.keepsLoadedCurves && old.raw.Exists()) {
    // Nothing new to merge with: the set-aside curves simply come back.
    Experiment.InstallRawStage(std::move(old.raw), std::move(old.info));
    old = SetAside{};
  } else if (!run.keepsLoadedCurves) {
    Experiment.InstallRawStage(std::move(run.curves), std::move(run.info));
  }
  for (const auto& info : Experiment.CurveInfo) highest = std::max(highest, info.FlowCell);
  Experiment.ExtendLigands(highest);
  // Without the reset a flow cell keeps its affinity Fit switch (a method
  // loaded before the data, or the previous run): its new curves, read
  // without options, fit their KD as the Fit check would have set them.
  if (!ClearMethod && !run.keepsLoadedCurves)
    for (TCurveInfo& info : Experiment.CurveInfo)
      if (info.AffinityFlags == 0 && info.FlowCell >= 0 && info.FlowCell < static_cast<int>(Experiment.Ligands.size()) &&
          Experiment.Ligands[static_cast<std::size_t>(info.FlowCell)].FitOn)
        info.AffinityFlags = afKd1Fitted;
  NameFlowCells(Experiment, run.naming, highest);
  for (std::size_t i = 0; i < run.ligandNames.size() && i < Experiment.Ligands.size(); ++i)
    if (!run.ligandNames[i].empty()) Experiment.Ligands[i].Name = run.ligandNames[i];
  // The samples the file names are the run's, over any table a method
  // brought; a file that names none leaves that table as it is.
  SamplesFromDataFile = ownSamples;
  if (ClearMethod || ownSamples) ApplySampleLayout(run, merging);

  // Only a file that was read enters the recent lists.
  titleForm_.AddRecent(path);
  Experiment.DataLoaded = true;
  DataFilePath = path;
  SetCaptionForFile(path);
  if (merging && old.raw.Exists()) MergeSetAside(std::move(old));
  Merge = false;
  RefreshFlowCellSelectors();
  DefaultWindows();
  if (format.carriesConcentrations && (ClearMethod || ownSamples)) FillConcentrationsFromData();
  LayoutSampleTable();

  AllPointAction.SetEnabled(true);
  AllPointAction.SetChecked(AllPoints);
  DespikeAction.SetEnabled(true);
  // The current curve, cut marks and ranges of the old curves mean nothing
  // for the new ones.
  ResetGraphs();
  progress_.Hide();
  return true;
}

}  // namespace kelvaris
