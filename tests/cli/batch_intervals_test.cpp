// The batch table with --intervals: the bounds of each fit's intervals
// beside its values, as the Intervals buttons compute them, and the fits'
// quality checks among the warnings; without it the table stays as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "batch_runs.h"
#include "cli/cli_runner.h"
#include "cli/results_table.h"
#include "import/file_bytes.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

int Tool(const std::vector<std::string>& args, std::string* errors = nullptr) {
  std::ostringstream out, err;
  const int code = RunCli(args, out, err);
  if (errors) *errors = err.str();
  return code;
}

std::vector<ResultRow> Table(const std::string& path, bool expectIntervals) {
  std::vector<ResultRow> rows;
  std::string error;
  bool withIntervals = !expectIntervals;
  EXPECT_TRUE(ReadResultsTable(path, rows, error, &withIntervals)) << error;
  EXPECT_EQ(withIntervals, expectIntervals) << path;
  return rows;
}

std::string FirstLine(const std::string& path) {
  const std::string text = ReadFileBytes(path).bytes;
  return text.substr(0, text.find('\n'));
}

// The summary of the interactive analysis with both pages' intervals.
nlohmann::json SummaryWithIntervals(const std::string& run) {
  std::vector<std::string> args = test::InteractiveAnalysis(run);
  args.insert(args.end(), {"--click", "IntervalsButton", "--page", "Affinity", "--click", "AffinityIntervalsButton"});
  return test::InteractiveSummary(args);
}

struct Bounds {
  std::size_t lower, value;
  const char* name;  // in the summary's "intervals"
  bool kinetic;
};
constexpr Bounds kBounds[] = {{rcAffinityKDLower, rcAffinityKD, "kd", false},
                              {rcAffinityRmaxLower, rcAffinityRmax, "rmax1", false},
                              {rcKaLower, rcKa, "ka", true},
                              {rcKdLower, rcKd, "kd", true},
                              {rcKineticKDLower, rcKineticKD, "KD", true},
                              {rcKineticRmaxLower, rcKineticRmax, "rmax", true}};

// A run fitted as the method's run was, and a run whose KD lies far above
// the method's concentrations (ka a hundredth): its affinity KD is bounded
// below only, and its checks say the concentrations stop short of KD.
TEST(BatchIntervals, BoundsStandBesideTheValuesAndChecksJoinTheWarnings) {
  test::TempDir dir;
  synth::RunShape weakShape = test::BatchRunShape(1);
  weakShape.ka = 1e2;
  const std::string run = dir.Write("run.txt", synth::HeaderlessText(test::BatchRunShape(0)));
  const std::string weak = dir.Write("weak.txt", synth::HeaderlessText(weakShape));
  const std::string method = dir.Path() + "/m.kvx";
  std::vector<std::string> save = test::InteractiveAnalysis(run);
  save.insert(save.end(), {"--option", "SaveAssociatedData=off", "--save-method", method});
  ASSERT_EQ(Tool(save), 0);

  const std::string plainPath = dir.Path() + "/plain.csv", boundedPath = dir.Path() + "/bounded.csv";
  std::string err;
  Tool({"--method", method, run, weak, "--results", plainPath}, &err);
  Tool({"--method", method, run, weak, "--results", boundedPath, "--intervals"}, &err);
  std::string plainHeader;
  for (const char* c : kResultColumns) plainHeader += std::string(plainHeader.empty() ? "" : ",") + c;
  EXPECT_EQ(FirstLine(plainPath), plainHeader);
  EXPECT_EQ(FirstLine(boundedPath),
            "run_file,flow_cell,ligand,analyte,affinity_KD,affinity_KD_error,affinity_KD_lower,affinity_KD_upper,"
            "affinity_Rmax,affinity_Rmax_error,affinity_Rmax_lower,affinity_Rmax_upper,ka,ka_error,ka_lower,ka_upper,"
            "kd,kd_error,kd_lower,kd_upper,km,km_error,km_lower,km_upper,kinetic_KD,kinetic_KD_error,"
            "kinetic_KD_lower,kinetic_KD_upper,kinetic_Rmax,kinetic_Rmax_error,kinetic_Rmax_lower,"
            "kinetic_Rmax_upper,res_sd,status,warnings,samples,concentration_unit");
  const std::vector<ResultRow> plain = Table(plainPath, false), bounded = Table(boundedPath, true);
  ASSERT_EQ(plain.size(), 2u);
  ASSERT_EQ(bounded.size(), 2u);

  for (std::size_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(plain[r][rcRunFile]);
    // Computing the intervals leaves every fitted value as it was.
    for (std::size_t c = 0; c < kResultColumns.size(); ++c)
      if (c != rcWarnings) EXPECT_EQ(bounded[r][c], plain[r][c]) << kResultColumns[c];
    for (std::size_t c = kResultColumns.size(); c < plain[r].size(); ++c)
      EXPECT_TRUE(plain[r][c].empty()) << ResultColumnName(c);
    EXPECT_TRUE(bounded[r][rcKmLower].empty() && bounded[r][rcKmUpper].empty()) << "the model has no km";
    EXPECT_EQ(bounded[r][rcWarnings].find(plain[r][rcWarnings]), 0u) << bounded[r][rcWarnings];

    // Where the interactive analysis's buttons give an interval, the
    // bounds are its bounds, an open side an empty cell; every bound
    // brackets its value.
    const nlohmann::json j = SummaryWithIntervals(r == 0 ? run : weak);
    const nlohmann::json& affinity = j["affinity"][0];
    const nlohmann::json& leader = j["kinetics"][0];
    for (const Bounds& b : kBounds) {
      const nlohmann::json& entry = b.kinetic ? leader : affinity;
      const nlohmann::json interval =
          entry.contains("intervals") ? entry["intervals"].value(b.name, nlohmann::json()) : nlohmann::json();
      for (std::size_t side = 0; side < 2; ++side) {
        const std::string& cell = bounded[r][b.lower + side];
        SCOPED_TRACE(ResultColumnName(b.lower + side));
        if (interval.is_array() && interval[side].is_null()) EXPECT_TRUE(cell.empty()) << cell;
        if (interval.is_array() && !interval[side].is_null()) {
          ASSERT_FALSE(cell.empty());
          EXPECT_NEAR(std::stod(cell) / interval[side].get<double>(), 1, 1e-4);
        }
        if (!cell.empty()) {
          const double bound = std::stod(cell), value = std::stod(bounded[r][b.value]);
          EXPECT_TRUE(side == 0 ? bound < value : bound > value) << cell << " against " << value;
        }
      }
    }
    if (r == 0) {
      // The window's buttons bound the well-fitted run's values too (an
      // affinity fit refitted from its own optimum once stopped short).
      for (const nlohmann::json* entry : {&affinity, &leader})
        EXPECT_TRUE(entry->contains("intervals") && (*entry)["intervals"].contains("kd")) << *entry;
      for (std::size_t c = rcAffinityKDLower; c <= rcKineticRmaxUpper; ++c)
        if (c != rcKmLower && c != rcKmUpper) EXPECT_FALSE(bounded[r][c].empty()) << ResultColumnName(c);
      // The same fit as the interactive one: the same checks.
      for (const nlohmann::json* entry : {&affinity, &leader})
        for (const auto& text : (*entry)["checks"])
          EXPECT_NE(bounded[r][rcWarnings].find(text.get<std::string>()), std::string::npos)
              << text << " in " << bounded[r][rcWarnings];
      EXPECT_NE(bounded[r][rcWarnings].find("kd is too slow to measure"), std::string::npos);
    } else {
      EXPECT_TRUE(bounded[r][rcAffinityKDUpper].empty()) << "the data do not bound KD from above";
      EXPECT_FALSE(bounded[r][rcAffinityKDLower].empty());
      for (const char* check : {"KD1 is not determined by the data: its interval is open above",
                                "(< 50%): global Rmax is extrapolated"})
        EXPECT_NE(bounded[r][rcWarnings].find(check), std::string::npos) << bounded[r][rcWarnings];
    }
  }
}

// The interval columns survive every format and a join; a join with a
// table of intervals has them, and a table written without them drops
// whatever the rows hold there.
TEST(BatchIntervals, TablesWithIntervalsReadBackAndJoin) {
  test::TempDir dir;
  ResultRow bounded;
  bounded[rcRunFile] = "r1.txt";
  bounded[rcFlowCell] = "2";
  bounded[rcKa] = "1000";
  bounded[rcKaLower] = "900.5";
  bounded[rcKdUpper] = "0.25";  // its lower side open
  bounded[rcKineticRmaxUpper] = "61";
  bounded[rcStatus] = "ok";
  ResultRow plain;
  plain[rcRunFile] = "r2.txt";
  plain[rcStatus] = "ok";
  ResultRow stripped = bounded;
  for (std::size_t c = kResultColumns.size(); c < stripped.size(); ++c) stripped[c].clear();
  for (TableFormat format : {TableFormat::Csv, TableFormat::Tsv, TableFormat::Jsonl})
    EXPECT_EQ(FormatResultsTable({bounded}, format), FormatResultsTable({stripped}, format));

  for (const char* name : {"b.csv", "b.tsv", "b.jsonl"}) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(WriteResultsTable(dir.Path() + "/" + name, {bounded}, error, true)) << error;
    ASSERT_TRUE(WriteResultsTable(dir.Path() + "/p.csv", {plain}, error)) << error;
    const std::string out = dir.Path() + "/all.tsv";
    ASSERT_EQ(Tool({"--merge-results", out, dir.Path() + "/p.csv", dir.Path() + "/" + name}), 0);
    const std::vector<ResultRow> rows = Table(out, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], plain);
    EXPECT_EQ(rows[1], bounded);
  }
  const std::string line = FormatResultsTable({bounded}, TableFormat::Jsonl, true);
  EXPECT_NE(line.find("\"kd_error\":null,\"kd_lower\":null,\"kd_upper\":0.25,\"km\":null"), std::string::npos) << line;
}

}  // namespace
}  // namespace kelvaris
