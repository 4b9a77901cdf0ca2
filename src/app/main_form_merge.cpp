// Joining files to the loaded run (the Merge option, or several files
// loaded at once). The loaded curves and their cells are taken aside when
// the first file joins; each joined file adds its curves, cells and analytes
// after them with its injections and analytes shifted past theirs; the raw
// stage and the grids are built once when the last file has been read.
#include <algorithm>
#include <new>

#include "app/main_form.h"
#include "import/format_recognition.h"
#include "import/raw_run.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

int HighestInjection(const std::vector<TCurveInfo>& info) {
  int m = 0;
  for (const auto& i : info) m = std::max(m, i.Injection);
  return m;
}

}  // namespace

void TMainForm::StartJoin(FileJoin& join) {
  SampleGrid.ClearSelection();
  InjAnalyteGrid.ClearSelection();
  join.cells = CollectLayoutCells();
  for (int r = 1; r < CompoundGrid.RowCount(); ++r) {
    join.compounds.push_back(CompoundGrid.Cell(1, r));
    join.compounds.push_back(CompoundGrid.Cell(2, r));
  }
  FileJoin::Piece loaded{std::move(Experiment.Stage(stRaw)), std::move(Experiment.CurveInfo)};
  Experiment.Stage(stRaw) = TCurveSet{};
  Experiment.CurveInfo.clear();
  join.maxInjection = HighestInjection(loaded.info);
  join.pieces.push_back(std::move(loaded));
  join.loadedCells = join.latestCellsBegin = join.cells.size();
  join.loadedCompounds = join.compounds.size();
  join.latestInjections.clear();
  join.started = true;
}

void TMainForm::JoinReadRun(FileJoin& join, const std::string& path, RawRun& run, const RecognisedFormat& format) {
  if (!join.started) {
    StartJoin(join);
  } else {
    // The previous file is not the last: as in a load of its own, only the
    // cells of its injections stay.
    const auto& own = join.latestInjections;
    const auto stray = std::remove_if(join.cells.begin() + static_cast<std::ptrdiff_t>(join.latestCellsBegin),
                                      join.cells.end(), [&](const LayoutCell& cell) {
                                        return cell.injection < 1 ||
                                               cell.injection >= static_cast<int>(own.size()) || !own[cell.injection];
                                      });
    join.cells.erase(stray, join.cells.end());
  }
  const bool ownSamples = run.NamesSamples();
  const bool addsCurves = !run.keepsLoadedCurves;
  // The grids are emptied by the reset; sized for this file's injections
  // they hold a cell for each of them and nothing of the files before.
  if (ClearMethod && addsCurves) {
    const int rows = std::max(SampleGrid.RowCount() - 1, 1);
    PrepareLayoutGrids(rows, ColumnsForInjections(std::max(HighestInjection(run.info), 1), rows));
  }
  TakeRunSettings(path, run, true);
  if (format.carriesConcentrations && (ClearMethod || ownSamples)) FillConcentrationsFromData();
  progress_.Hide();
  if (!addsCurves) return;

  // The file's cells and analytes follow those joined before.
  const int offset = join.maxInjection;
  const int earlierCompounds = static_cast<int>(join.compounds.size() / 2);
  join.latestCellsBegin = join.cells.size();
  for (LayoutCell cell : CollectLayoutCells()) {
    cell.injection += offset;
    const int analyte = ReadWholeNumber(cell.analyte);
    if (analyte > 0) cell.analyte = std::to_string(analyte + earlierCompounds);
    join.cells.push_back(std::move(cell));
  }
  for (int r = 1; r < CompoundGrid.RowCount(); ++r) {
    join.compounds.push_back(CompoundGrid.Cell(1, r));
    join.compounds.push_back(CompoundGrid.Cell(2, r));
  }
  FileJoin::Piece piece{std::move(Experiment.Stage(stRaw)), std::move(Experiment.CurveInfo)};
  Experiment.Stage(stRaw) = TCurveSet{};
  Experiment.CurveInfo.clear();
  for (TCurveInfo& info : piece.info) info.Injection += offset;
  const int highest = HighestInjection(piece.info);
  join.latestInjections.assign(static_cast<std::size_t>(std::max(highest, 0)) + 1, false);
  for (const TCurveInfo& info : piece.info)
    if (info.Injection >= 1) join.latestInjections[static_cast<std::size_t>(info.Injection)] = true;
  join.maxInjection = std::max(join.maxInjection, highest);
  join.pieces.push_back(std::move(piece));
}

void TMainForm::FinishJoin(FileJoin& join) {
  if (!join.started) return;
  join.started = false;
  // Only when a file brought curves is there anything to join; otherwise
  // the run loaded before comes back whole.
  if (join.pieces.size() == 1) {
    RestoreLoadedRun(join);
    return;
  }
  int curves = 0;
  int capacity = 0;
  for (const FileJoin::Piece& p : join.pieces) {
    curves += p.raw.CurveCount;
    capacity = std::max(capacity, p.raw.Capacity);
  }
  TCurveSet joined;
  std::vector<TCurveInfo> info;
  try {
    joined.Allocate(curves, capacity);
    info.assign(static_cast<std::size_t>(curves), TCurveInfo{});
  } catch (const std::bad_alloc&) {
    ws_.MessageBox("Bad allocation request", "New Sens", MsgButtons::Ok, MsgIcon::Warning);
    RestoreLoadedRun(join);
    return;
  }
  int to = 0;
  for (const FileJoin::Piece& p : join.pieces)
    for (int c = 0; c < p.raw.CurveCount; ++c, ++to) {
      const int n = p.raw.PointCount[c];
      std::copy_n(p.raw.TimeOf(c), n, joined.TimeOf(to));
      std::copy_n(p.raw.ResponseOf(c), n, joined.ResponseOf(to));
      std::copy_n(p.raw.FlagsOf(c), n, joined.FlagsOf(to));
      joined.PointCount[to] = n;
      joined.CurveFlags[to] = p.raw.CurveFlags[c];
      joined.SourceCurve[to] = to;
      TCurveInfo& i = info[static_cast<std::size_t>(to)];
      const TCurveInfo& from = p.info[static_cast<std::size_t>(c)];
      i.FlowCell = from.FlowCell;
      i.Injection = from.Injection;
      i.Concentration = from.Concentration;
      i.CellMass = from.CellMass;
      i.MassConcentration = from.MassConcentration;
    }
  join.pieces.clear();
  int highestFlowCell = 1;
  for (const auto& i : info) highestFlowCell = std::max(highestFlowCell, i.FlowCell);
  Experiment.InstallRawStage(std::move(joined), std::move(info));
  // The earlier curves may use flow cells the later files do not have.
  Experiment.ExtendLigands(highestFlowCell);
  InstallJoinedLayout(join.cells, join.compounds);
  join = FileJoin{};
  FinishLoadedRun();
}

void TMainForm::RestoreLoadedRun(FileJoin& join) {
  FileJoin::Piece& loaded = join.pieces.front();
  Experiment.InstallRawStage(std::move(loaded.raw), std::move(loaded.info));
  join.cells.resize(join.loadedCells);
  join.compounds.resize(join.loadedCompounds);
  InstallJoinedLayout(join.cells, join.compounds);
  join = FileJoin{};
  FinishLoadedRun();
}

void TMainForm::InstallJoinedLayout(const std::vector<LayoutCell>& cells, const std::vector<std::string>& compounds) {
  // Both layout grids keep their row count and take every cell.
  const int rows = std::max(SampleGrid.RowCount() - 1, 1);
  int m = 0;
  for (const auto& cell : cells) m = std::max(m, cell.injection);
  PrepareLayoutGrids(rows, ColumnsForInjections(m, rows));
  for (const LayoutCell& cell : cells) PlaceLayoutCell(cell);

  const int total = std::max(1, static_cast<int>(compounds.size() / 2));
  CompoundGrid.SetRowCount(total + 1);
  for (int r = 1; r <= total; ++r) {
    const std::size_t k = static_cast<std::size_t>(r - 1) * 2;
    CompoundGrid.SetCell(0, r, std::to_string(r));
    CompoundGrid.SetCell(1, r, k < compounds.size() ? compounds[k] : "Analyte " + std::to_string(r));
    CompoundGrid.SetCell(2, r, k + 1 < compounds.size() ? compounds[k + 1] : "");
    CompoundGrid.SetCell(3, r, "1");
  }
  CompoundUpDown.SetPosition(total);
  RebuildAnalyteList();
}

}  // namespace kelvaris
