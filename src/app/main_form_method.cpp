// Save Method and the loading of a method file: the save dialog with its
// two options, the Load command's two passes (the embedded curves, then
// every setting), and the search for a data file that has moved.
#include <functional>
#include <new>
#include <stdexcept>

#include "analysis/kinetic_estimate.h"
#include "analysis/kinetic_flow_cell_fit.h"
#include "analysis/kinetic_residuals.h"
#include "app/busy_scope.h"
#include "app/file_paths.h"
#include "app/file_texts.h"
#include "app/main_form.h"
#include "app/method_intervals_form.h"
#include "app/method_reader.h"
#include "import/file_bytes.h"
#include "import/flow_cell_labelled_text.h"
#include "import/raw_run.h"
#include "import/text_input.h"
#include "methodfile/method_data.h"
#include "methodfile/method_text.h"

namespace kelvaris {

namespace {

enum SaveOption { optSaveAssociatedData = 0, optDataAsText = 1 };

constexpr const char* kOpenFailureText = "Method file open failure";
constexpr const char* kOpenFailureCaption = "File Load Error";
constexpr const char* kContentErrorCaption = "Load Error";

// A method that names itself (or another method naming it back) as its
// data file must not load forever.
int g_methodDepth = 0;

struct DepthGuard {
  DepthGuard() { ++g_methodDepth; }
  ~DepthGuard() { --g_methodDepth; }
};

// The kind of curves a method carries, where they start, and whether its
// settings say it was saved with them.
enum class Embedded { None, Text, Binary };

struct MethodLayout {
  Embedded data = Embedded::None;
  std::size_t dataStart = 0;  // the line after "Input data:"
  bool savedWithData = false;  // a "Source:" line
};

MethodLayout FindEmbeddedData(std::string_view text) {
  MethodLayout layout;
  TextCursor in(text);
  in.ReadLine();
  in.ReadLine();
  while (!in.AtEnd()) {
    const std::string_view line = in.ReadLine();
    if (line.find(':') == std::string_view::npos) continue;
    if (line.substr(0, 4) == "Sour") layout.savedWithData = true;
    if (line.substr(0, 10) == "Input data") {
      layout.data = Embedded::Text;
      layout.dataStart = in.Position();
      return layout;
    }
    if (line.substr(0, 11) == "Input bin 1") {
      layout.data = Embedded::Binary;
      return layout;
    }
  }
  return layout;
}

constexpr const char* kCurvesMissing = "The curves saved with the method are missing: the file was cut short.";

// Why the text of a method file is not all that was saved; empty when it
// is. Every line the writer writes ends with a line feed, and the curves
// follow a "Source:" line: a file cut short lacks one or the other.
std::string CutShortReason(std::string_view text, const MethodLayout& layout) {
  if (!text.empty() && text.back() != '\n') return "The file ends in the middle of a line: it was cut short.";
  if (layout.savedWithData && layout.data == Embedded::None) return kCurvesMissing;
  return {};
}

constexpr const char* kNothingChanged = "The analysis was left as it was.";

// The method text without its time stamp (the second line).
void EraseTimeStamp(std::string& text) {
  const std::size_t first = text.find('\n');
  const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  if (second != std::string::npos) text.erase(first + 1, second - first);
}

}  // namespace

// The curves count too: hidden curves and points, and changed values, are
// kept only with them.
std::size_t TMainForm::AnalysisDigest() {
  std::string text = MethodText(true, false);
  EraseTimeStamp(text);
  return std::hash<std::string>{}(text);
}

bool TMainForm::HasUnsavedChanges() { return AnalysisDigest() != savedAnalysis_; }

void TMainForm::NoteAnalysisSaved() { savedAnalysis_ = AnalysisDigest(); }

void TMainForm::SaveMethodButtonClick() {
  const std::string currentFolder = ws_.CurrentFolder();
  SaveDialogRequest request;
  request.title = "Save Method";
  request.filters = {{"Kelvaris files", "*.kvx"}};
  request.defaultExtension = "kvx";
  request.startFolder = OpenFolder;
  request.optionsLabel = "Options:";
  request.options = {{"Save associated data", SaveAssociatedData, true}, {"Data as text", DataAsText, true}};
  const SaveDialogResult chosen = ws_.SaveFileDialog(request);
  ws_.SetCurrentFolder(currentFolder);
  if (chosen.outcome != DialogOutcome::Accepted) return;
  if (chosen.options.size() > optDataAsText) {
    SaveAssociatedData = chosen.options[optSaveAssociatedData].checked;
    DataAsText = chosen.options[optDataAsText].checked;
  }
  if (chosen.path.empty()) {
    ws_.MessageBox("Failed to open file\nThe dialog gave no file name: nothing was saved.", "Save Error",
                   MsgButtons::Ok, MsgIcon::None);
    return;
  }
  const std::string path = AbsolutePath(chosen.path);
  if (!WriteMethodFile(path, SaveAssociatedData, DataAsText)) return;
  titleForm_.AddRecent(path);
  NoteAnalysisSaved();
  ws_.MessageBox("Method saved as\n" + path, "Save Method", MsgButtons::Ok, MsgIcon::None);
}

bool TMainForm::ReadEmbeddedCurves(const std::string& path, const std::string& textPart, bool asText,
                                   std::size_t dataStart, RawRun& run, ReadMessage& message) {
  const ReadProgress progress = [this](int tenths) {
    progress_.Bar.SetPosition(tenths);
    ws_.ProcessMessages();
  };
  try {
    if (asText) {
      TextCursor in(TextPart(textPart));
      in.Seek(dataStart);
      return ReadFlowCellLabelledStream(in, run, message, progress);
    }
    // The data start after the marker that ends the text part.
    return !textPart.empty() && textPart.back() == '\x1a' &&
           ReadBinaryDataFile(path, textPart.size(), run, message, progress);
  } catch (const std::bad_alloc&) {
    message = {"Bad allocation request", "New Sens", MessageKind::Warning};
    return false;
  }
}

bool TMainForm::ReadMethodFile(const std::string& path) {
  if (g_methodDepth > 0) return false;
  DepthGuard guard;
  // A method that cannot be read whole is refused with a message naming it,
  // before anything of the loaded analysis is touched.
  auto refuse = [&](const std::string& text, const std::string& caption, const std::string& reason) {
    ws_.MessageBox(FileMessage(text, path, reason + (reason.empty() ? "" : "\n") + kNothingChanged), caption,
                   MsgButtons::Ok, MsgIcon::None);
    return false;
  };
  // The text part only: binary curves go from the file straight into the
  // raw stage.
  FileBytes file;
  try {
    file = ReadFileUntil(path, '\x1a');
  } catch (const std::bad_alloc&) {
    file = FileBytes{};
  }
  if (!file.opened || file.tooLarge)
    return refuse(kOpenFailureText, kOpenFailureCaption,
                  file.tooLarge ? "The file is larger than this computer's memory." : ReasonOfSystemText(file.error, false));
  const MethodLayout layout = FindEmbeddedData(TextPart(file.bytes));
  if (const std::string reason = CutShortReason(TextPart(file.bytes), layout); !reason.empty())
    return refuse("Incomplete method file", kContentErrorCaption, reason);

  // First pass: the curves the method carries, read aside.
  RawRun run;
  const bool dataLoaded = LoadAssociatedData && layout.data != Embedded::None;
  if (dataLoaded) {
    ReadMessage message;
    if (!ReadEmbeddedCurves(path, file.bytes, layout.data == Embedded::Text, layout.dataStart, run, message))
      return message.text.empty()
                 ? refuse("Incomplete method file", kContentErrorCaption, kCurvesMissing)
                 : refuse(message.text, message.caption, "The curves saved with the method cannot be read.");
  }

  // Everything was read: only now is the loaded analysis replaced.
  ResetExperiment();
  Experiment.Busy = true;
  if (dataLoaded) {
    int highest = std::max(run.highestFlowCell, 1);
    for (const TCurveInfo& info : run.info) highest = std::max(highest, info.FlowCell);
    Experiment.InstallRawStage(std::move(run.curves), std::move(run.info));
    Experiment.ExtendLigands(highest);
  }

  // Second pass: every setting.
  const std::string text = MethodTextPart(file.bytes);
  file.bytes.clear();
  bool dataMissing = false;  // the data file the method names did not load
  {
    BusyScope busy(Experiment);
    dataMissing = !ReadMethodText(*this, text, MethodRequest(path, dataLoaded));
  }
  SamplesFromDataFile = false;  // the method's table, over any data it loaded
  Experiment.Busy = true;
  // The fits belong to curves only; settings alone keep none. Curves read
  // back from text are rounded to 0.001, which moves a fit by a small part
  // of its uncertainty: their fits are kept too.
  methodFits_.fitDone.clear();
  if (Experiment.DataLoaded) {
    for (const TLigand& l : Experiment.Ligands) methodFits_.fitDone.push_back(l.FitDone);
    AllPointAction.SetEnabled(true);
    DespikeAction.SetEnabled(true);
  } else {
    methodFits_.status.clear();
  }
  DefaultWindows();
  ForgetAppliedMolecularWeights();
  LayoutSampleTable();
  ResetGraphs();
  // The settings are in place either way; the load failed when the data the
  // method carries or names did not come with them.
  return !dataMissing;
}

MethodReadRequest TMainForm::MethodRequest(const std::string& path, bool dataLoaded) {
  MethodReadRequest request;
  request.path = path;
  request.dataLoaded = dataLoaded;
  request.loadDataFile = [this, path](const std::string& written) { return LoadMethodDataFile(written, path); };
  request.keepKineticStatus = [this](std::vector<std::string> status) { methodFits_.status = std::move(status); };
  request.keepIntervals = [this](std::vector<MethodFitIntervals> blocks) {
    methodFits_.intervals = HeldIntervalsOf(blocks);
  };
  return request;
}

void TMainForm::RestoreMethodFits(bool stageFailed) {
  const MethodFits fits = std::move(methodFits_);
  methodFits_ = {};
  if (stageFailed || fits.fitDone.empty()) return;
  std::vector<TLigand>& ligands = Experiment.Ligands;
  for (std::size_t f = 0; f < ligands.size(); ++f) {
    const int cell = static_cast<int>(f);
    // The affinity stage ran before this one on the same curves.
    if (const FitIntervals* held = fits.intervals.affinity.Of(cell); held && ligands[f].FitOn)
      affinityIntervals_.Keep(cell, *held);
    if (ligands[f].Model == 0) continue;
    if (const FitIntervals* held = fits.intervals.kinetics.Of(cell)) kinIntervals_.Keep(cell, *held);
    if (f < fits.fitDone.size()) ligands[f].FitDone = fits.fitDone[f];
    if (f < fits.status.size()) SetKineticStatus(cell, fits.status[f]);
    // The method's values belong to the inputs it was replayed on.
    StampKineticInputs(Experiment, cell);
    // The residual statistics are not in the file: the restored values
    // give them again on the loaded curves.
    int first = -1, last = -1;
    if (FlowCellPositions(Experiment, cell, first, last))
      CurveResiduals(first, last, Experiment.Stage(stKinetics), Experiment.KineticRecords());
  }
}

void TMainForm::ShowAnalyteColourModes(int mode) {
  AnalyteColour = mode == 16 ? acByNumber : mode == 32 ? acByConcentration : acBlack;
  LigandColour = mode == 48 ? lcByFlowCell : lcBlack;
  static const char* const captions[3] = {"Analytes black", "Analytes by number", "Analytes by concentration"};
  AnalyteColorButton.SetCaption(captions[AnalyteColour]);
  LigandColorButton.SetCaption(LigandColour == lcBlack ? "Flowcells black" : "Flowcells by colour");
  LigandColorButton.SetEnabled(AnalyteColour == acBlack);
  WriteAnalyteColourCodes();
  RebuildAnalyteList();
}

bool TMainForm::LoadMethodDataFile(const std::string& written, const std::string& methodPath) {
  const bool clearMethod = ClearMethod;
  // The method's data come in quietly; the method's load replays them.
  const auto loadData = [this](const std::string& path) {
    LoadRequest request;
    request.paths = {path};
    request.merge = Merge;
    request.showMessages = false;
    return Load(request).loaded;
  };
  const std::vector<std::string> tried = MethodDataFilePaths(written, methodPath);
  for (const std::string& path : tried) {
    ClearMethod = clearMethod;
    if (loadData(path)) return true;
  }
  std::string paths;
  for (const std::string& path : tried) paths += path + "\n";
  for (;;) {
    const MsgResult answer = ws_.MessageBox("Unable to open the data file\n" + paths + "Do you want to try and find it?",
                                            "Load Method", MsgButtons::YesNo, MsgIcon::None);
    if (answer != MsgResult::Yes) break;
    OpenDialogRequest request;
    request.filters = {{"All files", "*.*"}};
    request.fileName = FileNameOf(written);
    const OpenDialogResult chosen = ws_.OpenFileDialog(request);
    if (chosen.outcome != DialogOutcome::Accepted || chosen.path.empty()) break;
    const std::string located = chosen.names.empty() ? chosen.path : chosen.path + "/" + chosen.names.front();
    ClearMethod = clearMethod;
    if (loadData(located)) return true;
  }
  return false;
}

}  // namespace kelvaris
