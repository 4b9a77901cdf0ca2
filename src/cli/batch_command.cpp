#include "cli/batch_command.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "cli/batch_run.h"
#include "cli/batch_run_files.h"
#include "cli/results_table.h"
#include "cli/time_limit.h"
#include "import/file_bytes.h"
#include "import/format_recognition.h"
#include "platform/file_replace.h"

namespace kelvaris {

namespace {

constexpr const char* kUsage =
    "usage: kelvaris-cli --method M.kvx RUN... --results FILE.csv|.tsv|.jsonl [--intervals [--time-limit SECONDS]]\n"
    "       kelvaris-cli --merge-results OUT.csv|.tsv|.jsonl IN...\n"
    "       kelvaris-cli --list-runs [--print0] FILE...\n";

int Unusable(std::ostream& err, const std::string& message) {
  err << "kelvaris-cli: " << message << "\n" << kUsage;
  return 2;
}

// A table that cannot be written: the status of an unusable argument,
// since the argument names a file that cannot be.
int Unwritable(std::ostream& err, const std::string& message) {
  err << "kelvaris-cli: " << message << "\n";
  return 2;
}

// The runs among `files`; every file that names a run already named is
// reported, so that no file is passed over without a word.
std::vector<BatchRunFile> RunsOf(const std::vector<std::string>& files, std::ostream& err) {
  std::vector<BatchRunFile> runs = DistinctRuns(files);
  for (const BatchRunFile& run : runs)
    for (const std::string& member : run.members)
      err << "kelvaris-cli: " << member << " is part of the run of " << run.path << ": analysed once\n";
  return runs;
}

// Whether two paths name one file (the second need not exist yet).
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  const std::filesystem::path x = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const std::filesystem::path y = std::filesystem::weakly_canonical(b, error);
  return !error && x == y;
}

// The runs named, without the result table itself: a table written by an
// earlier batch into the runs' folder is no run of this one.
std::vector<std::string> RunsWithoutTable(const std::vector<std::string>& runs, const std::string& results,
                                          std::ostream& err) {
  std::vector<std::string> kept;
  for (const std::string& run : runs) {
    if (SameFile(run, results))
      err << "kelvaris-cli: " << run << " is the result table: not analysed as a run\n";
    else
      kept.push_back(run);
  }
  return kept;
}

// The method every run is analysed with, checked once before any run: a
// method that cannot be read, or a file that is no method, makes every run
// fail for the same reason, and is named here instead.
bool MethodUsable(const std::string& method, std::ostream& err) {
  const FileBytes head = ReadFileHead(method, 20);
  if (!head.opened) {
    err << "kelvaris-cli: cannot read the method " << method << (head.error.empty() ? "" : ": " + head.error) << "\n";
    return false;
  }
  if (RecogniseFormat(head.bytes).format != DataFormat::MethodFile) {
    err << "kelvaris-cli: " << method << " is not a method file\n";
    return false;
  }
  return true;
}

int ReplayMethod(const std::vector<std::string>& args, std::ostream& err) {
  std::string method, results;
  std::vector<std::string> runs;
  bool withIntervals = false;
  double timeLimit = -1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--intervals") {
      withIntervals = true;
    } else if (a == "--time-limit") {
      const std::optional<double> seconds = i + 1 < args.size() ? ParseTimeLimit(args[++i]) : std::nullopt;
      if (!seconds) return Unusable(err, "--time-limit takes a number of seconds >= 0");
      timeLimit = *seconds;
    } else if (a == "--method" || a == "--results") {
      if (i + 1 >= args.size()) return Unusable(err, a + " needs a value");
      std::string& target = a == "--method" ? method : results;
      if (!target.empty()) return Unusable(err, a + " is given twice");
      target = args[++i];
    } else if (a.rfind("--", 0) == 0) {
      return Unusable(err, a + " cannot be used with --method");
    } else {
      runs.push_back(a);
    }
  }
  if (results.empty()) return Unusable(err, "--method needs --results FILE");
  if (timeLimit >= 0 && !withIntervals) return Unusable(err, "--time-limit needs --intervals");
  if (TableFormatOf(results) == TableFormat::Unknown)
    return Unusable(err, "the result table " + results + " ends in .csv, .tsv or .jsonl");
  runs = RunsWithoutTable(runs, results, err);
  if (runs.empty()) return Unusable(err, "--method needs at least one run file");
  if (!MethodUsable(method, err)) return 2;
  // Found before the first run is analysed, not after the last.
  if (const WriteResult writable = CheckReplaceable(results); !writable) return Unwritable(err, writable.message);
  std::vector<ResultRow> rows;
  bool failed = false;
  for (const BatchRunFile& run : RunsOf(runs, err)) {
    BatchRunResult r = AnalyseBatchRun(method, run.path, err, withIntervals, timeLimit);
    failed = failed || r.failed;
    rows.insert(rows.end(), std::make_move_iterator(r.rows.begin()), std::make_move_iterator(r.rows.end()));
  }
  // The table is written whole and renamed into place: of two batches
  // writing one table, the one that ends last leaves its whole table.
  std::string error;
  if (!WriteResultsTable(results, rows, error, withIntervals)) return Unwritable(err, error);
  return failed ? 1 : 0;
}

// Every input is read before the output is written: a table that cannot be
// read leaves no partial join behind, and an output that is also an input
// is read whole before it is replaced.
int MergeResults(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() < 3) return Unusable(err, "--merge-results needs OUT and at least one input table");
  const std::string& out = args[1];
  if (TableFormatOf(out) == TableFormat::Unknown)
    return Unusable(err, "the result table " + out + " ends in .csv, .tsv or .jsonl");
  // The join has interval columns when some input has them.
  std::vector<ResultRow> rows;
  bool withIntervals = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) return Unusable(err, args[i] + " cannot be used with --merge-results");
    std::string error;
    bool bounded = false;
    const bool read = ReadResultsTable(args[i], rows, error, &bounded);
    withIntervals = withIntervals || bounded;
    if (!read) {
      err << "kelvaris-cli: " << error << "\n";
      return 1;
    }
  }
  std::string error;
  if (!WriteResultsTable(out, rows, error, withIntervals)) return Unwritable(err, error);
  return 0;
}

// One line per run for a workflow to make its jobs from; with --print0
// each run ends in a NUL byte instead, for names holding line breaks.
int ListRuns(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files(args.begin() + 1, args.end());
  const bool nul = !files.empty() && files.front() == "--print0";
  if (nul) files.erase(files.begin());
  for (const std::string& file : files)
    if (file.rfind("--", 0) == 0) return Unusable(err, file + " cannot be used with --list-runs");
  for (const BatchRunFile& run : RunsOf(files, err)) out << run.path << (nul ? '\0' : '\n');
  return 0;
}

}  // namespace

bool IsBatchCommand(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--method") != args.end() ||
         (!args.empty() && (args[0] == "--merge-results" || args[0] == "--list-runs"));
}

int RunBatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && args[0] == "--merge-results") return MergeResults(args, err);
  if (!args.empty() && args[0] == "--list-runs") return ListRuns(args, out, err);
  return ReplayMethod(args, err);
}

}  // namespace kelvaris
