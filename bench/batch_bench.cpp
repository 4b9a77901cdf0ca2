// Batch speed: a method with the affinity fit and the 1:1 kinetic model
// replayed over generated runs by `kelvaris-cli --method`, in one process
// (one core).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench.h"
#include "cli/cli_runner.h"
#include "cli/results_table.h"

namespace kelvaris::bench {

namespace {

// The page-by-page analysis the method is saved from: concentrations into
// the sample table, the bound window, the affinity fit, ka kd over the
// injection, and the fit.
std::vector<std::string> AnalysisOf(const std::string& run, const synth::RunShape& shape) {
  std::vector<std::string> args{run};
  // Curve k is written to SampleGrid[k % 10 + 1, k / 10 + 1], so curve 23 goes to [4,3]. The value
  // is its concentration in nM.
  for (int k = 0; k < shape.curves; ++k)
    args.insert(args.end(), {"--set", "SampleGrid[" + std::to_string(k % 10 + 1) + "," + std::to_string(k / 10 + 1) +
                                          "]=" + ResultNumber(synth::ConcentrationOf(shape, k) * 1e9) + "nM"});
  // Settings are applied per page in the order given, and the fit button is clicked last, after
  // every setting is in place.
  for (const char* a : {"--page", "Bound", "--set", "StartBoundBox=70", "--set", "StopBoundBox=79", "--set",
                        "BoundCheck=on", "--page", "Affinity", "--set", "FitCheck=on", "--page", "Kinetics", "--set",
                        "KinkakdButton=on", "--set", "StartKinBox=20", "--set", "EndKinBox=80", "--click", "FitButton"})
    args.push_back(a);
  return args;
}

}  // namespace

int BatchBench(int runs, int curves, int points) {
  // All files go in one temporary directory, which is removed before the result is reported.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelvaris-bench-batch";
  std::filesystem::create_directories(dir);
  std::vector<std::string> paths;
  synth::RunShape shape;
  shape.curves = curves;
  shape.points = points;
  for (int k = 0; k < runs; ++k) {
    // Seeds 1..runs give each run its own data.
    shape.seed = static_cast<unsigned>(k + 1);
    paths.push_back((dir / ("run" + std::to_string(k) + ".txt")).string());
    // The temporary stream writes the file and closes it within the statement.
    std::ofstream(paths.back(), std::ios::binary) << synth::HeaderlessText(shape);
  }
  const std::string method = (dir / "m.kvx").string();
  const std::string table = (dir / "results.csv").string();
  std::ostringstream out, err;
  // The method is saved from the first run's analysis, and that save is not part of the timed
  // span.
  std::vector<std::string> save = AnalysisOf(paths[0], shape);
  save.insert(save.end(), {"--option", "SaveAssociatedData=off", "--save-method", method});
  int code = RunCli(save, out, err);
  std::vector<std::string> batch{"--method", method};
  batch.insert(batch.end(), paths.begin(), paths.end());
  batch.insert(batch.end(), {"--results", table});
  const auto t0 = std::chrono::steady_clock::now();
  // If saving failed, the replay is skipped and the nonzero code leads to the error exit.
  if (code == 0) code = RunCli(batch, out, err);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::vector<ResultRow> rows;
  std::string error;
  // The table is read before the directory holding it is removed.
  const bool read = ReadResultsTable(table, rows, error);
  std::filesystem::remove_all(dir);
  int ok = 0;
  // A row counts when its status is ok and both ka and the affinity KD are non-empty; the bool
  // adds 0 or 1.
  for (const ResultRow& row : rows) ok += row[rcStatus] == "ok" && !row[rcKa].empty() && !row[rcAffinityKD].empty();
  if (code != 0 || !read || ok != runs) {
    std::cerr << "batch: " << ok << " of " << runs << " runs fitted " << err.str() << error << "\n";
    return 1;
  }
  // Runs per second is the run count over the wall time of the single replay call.
  std::printf("batch replay (affinity + 1:1 kinetics) of %d runs of %d curves x %d points: %.1f runs/s per core (%.2f s)\n",
              runs, curves, points, runs / seconds, seconds);
  return 0;
}

}  // namespace kelvaris::bench
