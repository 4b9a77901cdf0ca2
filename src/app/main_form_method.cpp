// Save Method and the loading of a method file: the save dialog with its
// two options, the Load command's two passes (the embedded curves, then
// every setting), and the search for a data file that has moved.
#include <fstream>
#include <new>
#include <stdexcept>

#include "analysis/kinetic_estimate.h"
#include "analysis/kinetic_flow_cell_fit.h"
#include "analysis/kinetic_residuals.h"
#include "app/busy_scope.h"
#include "app/main_form.h"
#include "import/file_bytes.h"
#include "import/flow_cell_labelled_text.h"
#include "import/raw_run.h"
#include "import/text_input.h"
#include "methodfile/method_data.h"
#include "methodfile/method_text.h"

namespace kelvaris {

bool ReadMethodText(TMainForm& form, std::string_view text, const std::string& path, bool dataLoaded);

namespace {

enum SaveOption { optSaveAssociatedData = 0, optDataAsText = 1 };

constexpr const char* kOpenFailureText = "Method file open failure";
constexpr const char* kOpenFailureCaption = "File Load Error";

// A method that names itself (or another method naming it back) as its
// data file must not load forever.
int g_methodDepth = 0;

struct DepthGuard {
  DepthGuard() { ++g_methodDepth; }
  ~DepthGuard() { --g_methodDepth; }
};

// The line after which the embedded curves start, and its kind.
enum class Embedded { None, Text, Binary };

Embedded FindEmbeddedData(std::string_view text, std::size_t& dataStart) {
  TextCursor in(text);
  in.ReadLine();
  in.ReadLine();
  while (!in.AtEnd()) {
    const std::string_view line = in.ReadLine();
    if (line.find(':') == std::string_view::npos) continue;
    if (line.substr(0, 10) == "Input data") {
      dataStart = in.Position();
      return Embedded::Text;
    }
    if (line.substr(0, 11) == "Input bin 1") return Embedded::Binary;
  }
  return Embedded::None;
}

}  // namespace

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
  if (chosen.outcome != DialogOutcome::Accepted || chosen.path.empty()) {
    ws_.SetCurrentFolder(currentFolder);
    return;
  }
  if (chosen.options.size() > optDataAsText) {
    SaveAssociatedData = chosen.options[optSaveAssociatedData].checked;
    DataAsText = chosen.options[optDataAsText].checked;
  }
  const std::string text = MethodText(SaveAssociatedData, DataAsText);
  std::ofstream file(chosen.path, std::ios::binary | std::ios::trunc);
  ws_.SetCurrentFolder(currentFolder);
  if (!file) {
    ws_.MessageBox("Failed to open file", "Save Error", MsgButtons::Ok, MsgIcon::None);
    return;
  }
  titleForm_.AddRecent(chosen.path);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool TMainForm::ReadMethodFile(const std::string& path) {
  if (g_methodDepth > 0) return false;
  DepthGuard guard;
  auto openFailure = [&] {
    ws_.MessageBox(kOpenFailureText, kOpenFailureCaption, MsgButtons::Ok, MsgIcon::None);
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
  // A file that cannot be read leaves the analysis as it was.
  if (!file.opened || file.tooLarge) return openFailure();
  ResetExperiment();
  Experiment.Busy = true;

  // First pass: the curves the method carries.
  bool dataLoaded = false;
  bool dataMissing = false;  // curves the method carries or names that did not load
  if (LoadAssociatedData) {
    RawRun run;
    ReadMessage message;
    bool read = false;
    Embedded embedded = Embedded::None;
    const ReadProgress progress = [this](int tenths) {
      progress_.Bar.SetPosition(tenths);
      ws_.ProcessMessages();
    };
    try {
      std::size_t dataStart = 0;
      const std::string_view text = TextPart(file.bytes);
      embedded = FindEmbeddedData(text, dataStart);
      switch (embedded) {
        case Embedded::Text: {
          TextCursor in(text);
          in.Seek(dataStart);
          read = ReadFlowCellLabelledStream(in, run, message, progress);
          break;
        }
        case Embedded::Binary:
          // The data start after the marker that ends the text part.
          if (!file.bytes.empty() && file.bytes.back() == '\x1a')
            read = ReadBinaryDataFile(path, file.bytes.size(), run, message, progress);
          else
            message = {"Poorly formated file", "Load Error", MsgIcon::None};
          break;
        case Embedded::None:
          break;
      }
    } catch (const std::bad_alloc&) {
      message = {"Bad allocation request", "New Sens", MsgIcon::Warning};
      read = false;
    }
    dataMissing = !read && embedded != Embedded::None;
    if (read) {
      int highest = std::max(run.highestFlowCell, 1);
      for (const TCurveInfo& info : run.info) highest = std::max(highest, info.FlowCell);
      Experiment.InstallRawStage(std::move(run.curves), std::move(run.info));
      Experiment.ExtendLigands(highest);
      dataLoaded = true;
    } else if (!message.text.empty()) {
      ws_.MessageBox(message.text, message.caption, MsgButtons::Ok, message.icon);
    }
  }

  // Second pass: every setting.
  const std::string text = MethodTextPart(file.bytes);
  file.bytes.clear();
  {
    BusyScope busy(Experiment);
    dataMissing = !ReadMethodText(*this, text, path, dataLoaded) || dataMissing;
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

void TMainForm::RestoreMethodFits(bool stageFailed) {
  const MethodFits fits = std::move(methodFits_);
  methodFits_ = {};
  if (stageFailed || fits.fitDone.empty()) return;
  std::vector<TLigand>& ligands = Experiment.Ligands;
  for (std::size_t f = 0; f < ligands.size(); ++f) {
    if (ligands[f].Model == 0) continue;
    const int cell = static_cast<int>(f);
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

bool TMainForm::LoadMethodDataFile(const std::string& written, const std::string& methodPath) {
  const bool clearMethod = ClearMethod;
  const std::vector<std::string> tried = MethodDataFilePaths(written, methodPath);
  for (const std::string& path : tried) {
    ClearMethod = clearMethod;
    if (LoadDataFile(path, false)) return true;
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
    if (LoadDataFile(located, false)) return true;
  }
  return false;
}

}  // namespace kelvaris
