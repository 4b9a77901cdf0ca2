// One chosen file: recognised from its first bytes, read by its reader into
// a fresh run, and that run installed as the loaded one. Joining a run to
// the loaded one is in main_form_merge.cpp.
#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "app/file_texts.h"
#include "app/main_form.h"
#include "app/message_icon.h"
#include "analysis/affinity_entries.h"
#include "import/data_readers.h"
#include "import/file_bytes.h"
#include "import/format_recognition.h"

namespace kelvaris {

namespace {

bool IsBliRunFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec) &&
         std::filesystem::is_regular_file(std::filesystem::path(path) / "ExperimentStep.ini", ec);
}

}  // namespace

TMainForm::FileReadOutcome TMainForm::ReadChosenFile(const std::string& path, bool showMessages, RawRun& run,
                                                     RecognisedFormat& format) {
  // Every message names the file, the reason on a line after it.
  auto fail = [&](const ReadMessage& message, const std::string& reason = {}) {
    if (showMessages && !message.text.empty())
      ws_.MessageBox(FileMessage(message.text, path, reason), message.caption, MsgButtons::Ok, IconOf(message.kind));
    progress_.Hide();
    return FileReadOutcome::Failed;
  };
  auto openFailure = [&](const auto& file) {
    return fail({"Unable to open file", "File Read Error", MessageKind::Warning}, ReasonOfSystemText(file.error, false));
  };
  const ReadMessage badAllocation{"Bad allocation request", "New Sens", MessageKind::Warning};
  auto showNotices = [&] {
    for (const ReadMessage& notice : run.notices)
      if (showMessages || notice.evenWhenQuiet)
        ws_.MessageBox(notice.text, notice.caption, MsgButtons::Ok, IconOf(notice.kind));
  };

  // A BLI run's folder is opened as the run its files make.
  if (IsBliRunFolder(path)) {
    format = RecognisedFormat{};
    format.format = DataFormat::GatorRun;
    ReadMessage message;
    const bool read = ReaderFor(format.format)({}, ReaderOptions{0, path, Experiment.InstrumentKind}, run, message, {});
    showNotices();
    return read ? FileReadOutcome::Data : fail(message);
  }

  // The format is known from the first bytes, before the whole file is read.
  const FileBytes head = ReadFileHead(path, 20);
  if (!head.opened) return openFailure(head);
  if (head.bytes.size() < 20)
    return fail({"Unable to read file", "File Read Error", MessageKind::Warning},
                head.bytes.empty() ? "The file is empty." : "It is too short for any kind of file Kelvaris reads.");
  progress_.Show(0);
  ws_.ProcessMessages();

  format = RecogniseFormat(head.bytes);
  if (format.format == DataFormat::MethodFile) return FileReadOutcome::MethodFile;
  const DataReader reader = ReaderFor(format.format);
  if (!reader)
    return fail({std::string("Kelvaris cannot read ") + FormatDescription(format.format) + " files yet",
                 "File Read Error", MessageKind::Warning});

  // The reader fills a fresh raw stage; the loaded curves and the analysis
  // stay as they are until it has succeeded. An allocation that cannot be
  // had on the way (a file larger than memory, or one that asks for more
  // than the machine holds) ends the read with a message, not the program.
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
    showNotices();
    if (!read) return fail(message);
  } catch (const std::bad_alloc&) {
    return fail(badAllocation);
  } catch (const std::length_error&) {
    return fail(badAllocation);
  }
  return FileReadOutcome::Data;
}

void TMainForm::TakeRunSettings(const std::string& path, RawRun& run, bool joining) {
  const bool ownSamples = run.NamesSamples();
  if (ClearMethod) ResetExperiment();
  if (run.instrumentKind) Experiment.InstrumentKind = *run.instrumentKind;
  if (run.temperature) Experiment.Temperature = *run.temperature;
  if (run.flowRate) Experiment.FlowRate = *run.flowRate;
  if (!run.keepsLoadedCurves) Experiment.TimeCorrections = run.timeCorrections;
  int highest = std::max(run.highestFlowCell, 1);
  if (run.rebuildsLigands) Experiment.Ligands.clear();
  // A file without curves (settings only) leaves the loaded curves as they are.
  if (!run.keepsLoadedCurves) Experiment.InstallRawStage(std::move(run.curves), std::move(run.info));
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
  if (ClearMethod || ownSamples) ApplySampleLayout(run, joining);

  // Only a file that was read enters the recent lists.
  titleForm_.AddRecent(path);
  Experiment.DataLoaded = true;
  DataFilePath = path;
  SetCaptionForFile(path);
}

void TMainForm::InstallReadRun(const std::string& path, RawRun& run, const RecognisedFormat& format) {
  const bool ownSamples = run.NamesSamples();
  TakeRunSettings(path, run, false);
  if (format.carriesConcentrations && (ClearMethod || ownSamples)) FillConcentrationsFromData();
  FinishLoadedRun();
}

void TMainForm::FinishLoadedRun() {
  RefreshFlowCellSelectors();
  DefaultWindows();
  LayoutSampleTable();
  AllPointAction.SetEnabled(true);
  AllPointAction.SetChecked(AllPoints);
  DespikeAction.SetEnabled(true);
  // The current curve, cut marks and ranges of the old curves mean nothing
  // for the new ones.
  ResetGraphs();
  progress_.Hide();
}

}  // namespace kelvaris
