/*
 * Loads a bio-layer interferometry run from the files a FileSource returns. ReadGatorRun finds the
 * run's folder and reads the steps. It then runs FindRunChannels, ReadRecordings and LoadedCycles
 * in that order, each refusing through the shared ReadMessage. Only after all three succeed is the
 * RawRun allocated, sized to the largest cycle window and the total rows read. FillCurves cuts
 * each recording into per-cycle curves by time window, and NameLigands and the temperature readers
 * add the plate's details. A channel CSV with no steps file beside it loads alone through
 * ReadLoneChannel.
 */
#include "import/gator_run.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <map>
#include <set>

#include "import/file_bytes.h"
#include "import/gator_channel_csv.h"
#include "import/gator_run_files.h"

namespace kelvaris {

namespace {

constexpr int kChannels = 8;
constexpr int kWellsPerColumn = 8;
constexpr const char* kReadError = "File Read Error";

// Every refusal is a warning under the same title.
void Refuse(ReadMessage& message, const std::string& text) { message = {text, kReadError, MessageKind::Warning}; }

std::string ChannelFileName(int assay, int channel) {
  return "Assay_" + std::to_string(assay) + "_Channel" + std::to_string(channel) + ".csv";
}

// Compares the last four characters without regard to case, so "Assay_1_Channel1.CSV" counts too.
bool EndsWithCsv(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".csv";
}

// std::to_chars without a format writes the shortest text that reads back to the same double, so
// 0.5 becomes "0.5".
std::string Number(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// The folder the run's files are in: the path itself when it is that folder.
std::string RunFolder(const std::string& path, const FileSource& files) {
  const bool slashed = !path.empty() && (path.back() == '/' || path.back() == '\\');
  const std::string asFolder = slashed ? path : path + "/";
  // The path is taken as the folder only when the steps file is found inside it. Otherwise the
  // folder holding the path is used, which covers a path that names one of the run's files.
  if (files(asFolder + "ExperimentStep.ini").exists) return asFolder;
  return FolderOf(path);
}

bool ReadChannelFile(const FileSource& files, const std::string& path, GatorChannelData& data,
                     ReadMessage& message) {
  const SourcedFile file = files(path);
  if (!file.opened) {
    Refuse(message, "Could not open the run's file " + FileNameOf(path));
    return false;
  }
  std::string error;
  // On failure ReadGatorChannelCsv has emptied data, and its reason follows the file name in the
  // message.
  if (ReadGatorChannelCsv(file.bytes, data, error)) return true;
  Refuse(message, FileNameOf(path) + " is not a channel recording of a bio-layer interferometry run.\n" + error);
  return false;
}

// The points of a time window, by index: the first and the one past the
// last (the times never fall).
std::pair<std::size_t, std::size_t> Window(const GatorChannelData& d, double start, double end) {
  // Both ends are inclusive: lower_bound finds the first time not below start, and upper_bound
  // finds the first time above end. With times 0,1,2,3,4, a start of 1 and an end of 3 give {1,
  // 4}, which is three points.
  const auto first = std::lower_bound(d.time.begin(), d.time.end(), start);
  const auto last = std::upper_bound(first, d.time.end(), end);
  return {static_cast<std::size_t>(first - d.time.begin()), static_cast<std::size_t>(last - d.time.begin())};
}

void PutCurve(RawRun& run, int c, const GatorChannelData& d, std::size_t first, std::size_t last) {
  // Points past the run's curve capacity are dropped from the window's end.
  const int n = static_cast<int>(std::min<std::size_t>(last - first, static_cast<std::size_t>(run.curves.Capacity)));
  std::copy_n(d.time.begin() + static_cast<std::ptrdiff_t>(first), n, run.curves.TimeOf(c));
  std::copy_n(d.response.begin() + static_cast<std::ptrdiff_t>(first), n, run.curves.ResponseOf(c));
  run.curves.PointCount[c] = n;
  // The interval comes from the first two points alone; a curve of fewer than two points gets 0.
  run.info[c].SampleInterval = n >= 2 ? run.curves.TimeOf(c)[1] - run.curves.TimeOf(c)[0] : 0;
}

// A channel CSV without its run: the whole recording as one curve.
bool ReadLoneChannel(const std::string& path, const FileSource& files, RawRun& run, ReadMessage& message) {
  GatorChannelData data;
  if (!ReadChannelFile(files, path, data, message)) return false;
  const long long n = static_cast<long long>(data.time.size());
  // The whole recording becomes one curve, so both the capacity and the point total are its row
  // count.
  if (!AllocateRawRun(run, 1, n, n, message)) return false;
  PutCurve(run, 0, data, 0, data.time.size());
  run.info[0].Injection = 1;
  run.info[0].FlowCell = 1;
  run.highestFlowCell = 1;
  run.naming = FlowCellNaming::Default;
  return true;
}

// The assays that have channel files, and the channels they have.
struct RunChannels {
  std::vector<int> assays;
  std::vector<int> channels;  // 1-based, ascending
  std::vector<int> skipped;   // assays the steps name without any file
};

bool FindRunChannels(const std::string& folder, const GatorAssaySteps& steps, const FileSource& files,
                     RunChannels& found, ReadMessage& message) {
  // present holds, for each loaded assay in found.assays order, the channels whose files exist;
  // all is their union.
  std::vector<std::set<int>> present;
  std::set<int> all;
  for (const auto& entry : steps) {
    std::set<int> channels;
    // Files are only probed for existence here; they are read later.
    for (int k = 1; k <= kChannels; ++k)
      if (files(folder + ChannelFileName(entry.first, k)).exists) channels.insert(k);
    if (channels.empty()) {
      found.skipped.push_back(entry.first);
      continue;
    }
    found.assays.push_back(entry.first);
    all.insert(channels.begin(), channels.end());
    present.push_back(std::move(channels));
  }
  if (found.assays.empty()) {
    Refuse(message, "None of the assays the run's steps (ExperimentStep.ini) name has its channel files "
                    "(Assay_N_ChannelK.csv) beside them.");
    return false;
  }
  // Every loaded assay must have every channel that any loaded assay has. If assay 1 has channels
  // 1 to 4 and assay 2 only 1 to 3, the run is refused and Assay_2_Channel4.csv is named.
  for (std::size_t a = 0; a < present.size(); ++a)
    for (int k : all)
      if (!present[a].count(k)) {
        Refuse(message, "The run's file " + ChannelFileName(found.assays[a], k) + " is missing: the run records channel " +
                            std::to_string(k) + " in its other assays.");
        return false;
      }
  // Coming from a std::set, the channels are ascending, so found.channels.back() is the highest
  // one.
  found.channels.assign(all.begin(), all.end());
  return true;
}

// "assay 3" or "assays 3, 4"; a long list ends in "...".
std::string AssayList(const std::vector<int>& assays) {
  constexpr std::size_t kShown = 12;
  std::string text = assays.size() == 1 ? "assay " : "assays ";
  // At most 12 numbers are written: 14 assays give twelve numbers and then ", ...".
  for (std::size_t i = 0; i < assays.size() && i < kShown; ++i) text += (i ? ", " : "") + std::to_string(assays[i]);
  return assays.size() > kShown ? text + ", ..." : text;
}

// The sample of channel k's curve in a cycle, from its well.
EnteredSample CycleSample(const GatorPlate& plate, const GatorCycle& cycle, int k, int injection) {
  EnteredSample s{injection, "", "0", ""};
  // The 0-based plate column times 8 plus the 1-based channel gives a 1-based well, so column 2
  // with channel 3 is well 19. An unknown well leaves the sample unnamed.
  const auto well = plate.wells.find(cycle.sampleColumn * kWellsPerColumn + k);
  if (well == plate.wells.end()) return s;
  const GatorWell& w = well->second;
  s.name = w.name;
  // A molar value is used when the well gives one and the plate's molar unit was recognised.
  // Otherwise the mass concentration is used if the plate has a mass unit. A zero is written as a
  // bare "0" without a unit.
  if (w.molar >= 0 && !plate.molarLetter.empty()) {
    s.concentration = w.molar == 0 ? "0" : Number(w.molar) + plate.molarLetter;
  } else if (w.concentration >= 0 && !plate.massUnit.empty()) {
    s.concentration = w.concentration == 0 ? "0" : Number(w.concentration) + plate.massUnit;
    // The kDa figure is scaled by 1000, and it is set only alongside a mass concentration.
    if (w.molecularWeight > 0) s.molecularWeight = Number(w.molecularWeight * 1000);
  }
  return s;
}

}  // namespace

namespace {

// The recordings of every loaded assay, channel by channel.
struct RunRecordings {
  std::map<int, std::vector<GatorChannelData>> byAssay;
  long long rows = 0;
};

bool ReadRecordings(const std::string& folder, const RunChannels& found, const FileSource& files,
                    RunRecordings& out, ReadMessage& message, const ReadProgress& progress) {
  // Reading the files is most of the work: eight tenths.
  ProgressSteps steps(progress, 10 * static_cast<long long>(found.assays.size() * found.channels.size()));
  long long done = 0;
  for (int assay : found.assays) {
    // Recordings are stored in found.channels order, so index i matches found.channels[i] here and
    // in every later pass.
    std::vector<GatorChannelData>& channels = out.byAssay[assay];
    channels.resize(found.channels.size());
    for (std::size_t i = 0; i < found.channels.size(); ++i) {
      if (!ReadChannelFile(files, folder + ChannelFileName(assay, found.channels[i]), channels[i], message))
        return false;
      out.rows += static_cast<long long>(channels[i].time.size());
      steps.At(8 * ++done);
    }
  }
  return true;
}

// The cycles of the loaded assays; each channel must hold two points of each.
bool LoadedCycles(const GatorAssaySteps& steps, const RunChannels& found, const RunRecordings& rec,
                  std::vector<GatorCycle>& cycles, long long& capacity, ReadMessage& message) {
  for (const GatorCycle& cycle : GatorCycles(steps)) {
    const auto assay = rec.byAssay.find(cycle.assay);
    // Cycles of assays skipped for lacking files are dropped here.
    if (assay == rec.byAssay.end()) continue;
    for (std::size_t i = 0; i < found.channels.size(); ++i) {
      const auto [first, last] = Window(assay->second[i], cycle.start, cycle.end);
      // Each channel needs at least two readings inside the window. capacity becomes the largest
      // window over all channels and cycles, and that size is used for every curve.
      if (last < first + 2) {
        Refuse(message, ChannelFileName(cycle.assay, found.channels[i]) + " holds no readings of the association at " +
                            Number(cycle.injectionBegin) + " s that the run's steps name.");
        return false;
      }
      capacity = std::max(capacity, static_cast<long long>(last - first));
    }
    cycles.push_back(cycle);
  }
  if (cycles.empty()) {
    Refuse(message, "The run's steps (ExperimentStep.ini) name no association for the assays beside them.");
    return false;
  }
  return true;
}

// A flow cell's ligand: the sample it was loaded with, when every cycle
// loaded the same one.
void NameLigands(const GatorPlate& plate, const std::vector<GatorCycle>& cycles, const std::vector<int>& channels,
                 RawRun& run) {
  // Names are indexed by channel number, so the vector runs to the highest channel plus one and
  // unused slots stay empty.
  run.ligandNames.assign(static_cast<std::size_t>(channels.back()) + 1, "");
  for (int k : channels) {
    std::set<std::string> names;
    for (const GatorCycle& c : cycles) {
      const auto well = plate.wells.find(c.ligandColumn * kWellsPerColumn + k);
      // A cycle with no loading step or an unknown well adds an empty name, so mixing it with
      // named cycles leaves the ligand unnamed. A single agreed name is kept, even an empty one.
      names.insert(c.ligandColumn >= 0 && well != plate.wells.end() ? well->second.name : "");
    }
    if (names.size() == 1) run.ligandNames[static_cast<std::size_t>(k)] = *names.begin();
  }
}

void FillCurves(const std::vector<GatorCycle>& cycles, const RunChannels& found, const RunRecordings& rec,
                const GatorPlate& plate, RawRun& run) {
  const int channels = static_cast<int>(found.channels.size());
  for (std::size_t y = 0; y < cycles.size(); ++y) {
    const GatorCycle& cycle = cycles[y];
    for (int i = 0; i < channels; ++i) {
      // Curves go cycle by cycle, then channel by channel. With 3 channels, cycle 1's third
      // channel is curve 5 and gets injection 6.
      const int c = static_cast<int>(y) * channels + i;
      const GatorChannelData& d = rec.byAssay.at(cycle.assay)[static_cast<std::size_t>(i)];
      // The window is computed from the same times and bounds as in LoadedCycles, so it holds at
      // least two points and fits the allocated capacity.
      const auto [first, last] = Window(d, cycle.start, cycle.end);
      PutCurve(run, c, d, first, last);
      TCurveInfo& info = run.info[c];
      info.FlowCell = found.channels[static_cast<std::size_t>(i)];
      info.Injection = c + 1;
      info.InjectionTime = cycle.injectionBegin;
      info.AutoInjection = false;
      // One sample entry is added per curve, in curve order, keyed by the injection number just
      // set.
      run.sampleEntries.push_back(CycleSample(plate, cycle, info.FlowCell, info.Injection));
    }
  }
}

}  // namespace

bool ReadGatorRun(const std::string& path, const FileSource& files, RawRun& run, ReadMessage& message,
                  const ReadProgress& progress) {
  const std::string folder = RunFolder(path, files);
  const SourcedFile stepFile = files(folder + "ExperimentStep.ini");
  // Only a missing steps file sends a CSV down the lone-channel path. A steps file that exists but
  // will not open is refused below.
  if (!stepFile.exists && EndsWithCsv(path)) return ReadLoneChannel(path, files, run, message);
  if (!stepFile.opened) {
    Refuse(message, "The run's steps (ExperimentStep.ini) are not beside this file, or cannot be read.");
    return false;
  }
  const GatorAssaySteps steps = ReadGatorSteps(stepFile.bytes);
  RunChannels found;
  RunRecordings rec;
  std::vector<GatorCycle> cycles;
  long long capacity = 0;
  // The three stages run in order and stop at the first refusal, which has already filled message.
  if (!FindRunChannels(folder, steps, files, found, message) ||
      !ReadRecordings(folder, found, files, rec, message, progress) ||
      !LoadedCycles(steps, found, rec, cycles, capacity, message))
    return false;
  // There is one curve per loaded cycle and channel; rec.rows is the sum of the rows of every
  // recording read.
  const long long curves = static_cast<long long>(cycles.size() * found.channels.size());
  if (!AllocateRawRun(run, curves, capacity, rec.rows, message)) return false;

  const SourcedFile settings = files(folder + "Setting.ini");
  const GatorPlate plate = ReadGatorPlate(settings.bytes);
  FillCurves(cycles, found, rec, plate, run);
  NameLigands(plate, cycles, found.channels, run);
  run.temperature = ReadGatorTemperature(settings.bytes);
  // Assay.asy is consulted only when Setting.ini yields no temperature.
  if (!run.temperature) run.temperature = ReadGatorTemperature(files(folder + "Assay.asy").bytes);
  run.instrumentKind = Instrument::Other;
  run.layoutRows = static_cast<int>(found.channels.size());
  run.highestFlowCell = found.channels.back();
  run.naming = FlowCellNaming::Default;
  // Skipped assays do not fail the load; they add a plain notice naming both the skipped and the
  // loaded assays.
  if (!found.skipped.empty())
    run.notices.push_back({"The run's steps name " + AssayList(found.skipped) +
                               " too, but their channel files are not beside the others; loaded " +
                               AssayList(found.assays) + ".",
                           "Partial run", MessageKind::Plain});
  if (progress) progress(10);
  return true;
}

}  // namespace kelvaris
