#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "batch_runs.h"
#include "cli/cli_runner.h"
#include "cli/results_table.h"
#include "import/file_bytes.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

struct ToolRun {
  int code;
  std::string out, err;
};

ToolRun Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

std::vector<ResultRow> Table(const std::string& path) {
  std::vector<ResultRow> rows;
  std::string error;
  EXPECT_TRUE(ReadResultsTable(path, rows, error)) << error;
  return rows;
}

// A method made by the interactive analysis of run 0 replays over two runs,
// an unreadable file and a missing one: the runs get the interactive
// analysis's values (and the generator's rate constants), the others their
// messages, and the exit status says that some run failed.
TEST(BatchReplay, RunsGetTheInteractiveValuesAndFailedRunsTheirMessage) {
  test::TempDir dir;
  std::vector<std::string> runs;
  for (int k = 0; k < 2; ++k)
    runs.push_back(dir.Write("run" + std::to_string(k) + ".txt", synth::HeaderlessText(test::BatchRunShape(k))));
  const std::string method = dir.Path() + "/m.kvx";
  std::vector<std::string> save = test::InteractiveAnalysis(runs[0]);
  save.insert(save.end(), {"--option", "SaveAssociatedData=off", "--save-method", method});
  ASSERT_EQ(Tool(save).code, 0);

  const std::string bad = dir.Write("notes.txt", "not a run\n");
  const std::string table = dir.Path() + "/results.csv";
  const ToolRun r = Tool({"--method", method, runs[0], runs[1], bad, dir.Path() + "/gone.txt", "--results", table});
  EXPECT_EQ(r.code, 1) << r.err;
  const std::vector<ResultRow> rows = Table(table);
  ASSERT_EQ(rows.size(), 4u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(rows[k][rcRunFile], runs[k]) << "the run file as given";
    EXPECT_EQ(rows[k][rcFlowCell], "1");
    test::ExpectRowMatchesSummary(rows[k], test::InteractiveSummary(test::InteractiveAnalysis(runs[k])));
    const synth::RunShape shape = test::BatchRunShape(k);
    EXPECT_NEAR(std::stod(rows[k][rcKa]) / shape.ka, 1, 0.02);
    EXPECT_NEAR(std::stod(rows[k][rcKd]) / shape.kd, 1, 0.03);
  }
  EXPECT_EQ(rows[2][rcRunFile], bad);
  EXPECT_EQ(rows[2][rcStatus], "failed");
  EXPECT_EQ(rows[2][rcWarnings], "File Read Error: Unable to read file");
  EXPECT_TRUE(rows[2][rcFlowCell].empty());
  EXPECT_EQ(rows[3][rcStatus], "failed");
  EXPECT_NE(rows[3][rcWarnings].find("Unable to open file"), std::string::npos) << rows[3][rcWarnings];
}

// A method whose samples are a mass per volume without an MW replays in
// g/L and its rows say so: KD in g/L is the molar KD times 100000 g/mol and
// ka the molar ka over it (the same run analysed in M, by hand).
TEST(BatchReplay, MassConcentrationsGiveRowsInGramsPerLitre) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", synth::HeaderlessText(test::BatchRunShape(0)));
  const std::string method = dir.Path() + "/m.kvx";
  std::vector<std::string> save = test::InteractiveAnalysis(run, true);
  save.insert(save.end(), {"--option", "SaveAssociatedData=off", "--save-method", method});
  ASSERT_EQ(Tool(save).code, 0);
  const std::string table = dir.Path() + "/results.jsonl";
  ASSERT_EQ(Tool({"--method", method, run, "--results", table}).code, 0);
  const std::vector<ResultRow> rows = Table(table);
  ASSERT_EQ(rows.size(), 1u);
  test::ExpectRowMatchesSummary(rows[0], test::InteractiveSummary(test::InteractiveAnalysis(run, true)));
  EXPECT_EQ(rows[0][rcConcentrationUnit], "g/L");
  const nlohmann::json molar = test::InteractiveSummary(test::InteractiveAnalysis(run));
  EXPECT_EQ(molar["affinity"][0]["concentration_unit"], "M");
  EXPECT_NEAR(std::stod(rows[0][rcAffinityKD]) / (molar["affinity"][0]["kd"].get<double>() * 1e5), 1, 1e-5);
  EXPECT_NEAR(std::stod(rows[0][rcKa]) / (molar["kinetics"][0]["params"]["ka"][0].get<double>() / 1e5), 1, 1e-5);
  const auto& params = molar["kinetics"][0]["params"];
  EXPECT_NEAR(std::stod(rows[0][rcKineticKD]) / (params["kd"][0].get<double>() / params["ka"][0].get<double>() * 1e5),
              1, 1e-5);
}

// Tables written before the concentration unit had a column join with the
// unit left empty, in the delimited formats and as JSON lines.
TEST(ResultsTable, OlderTablesWithoutTheUnitColumnJoin) {
  test::TempDir dir;
  std::string header, fields;
  for (std::size_t c = 0; c < kResultColumns.size(); ++c) {
    if (c == rcConcentrationUnit) continue;
    const char* comma = c == 0 ? "" : ",";
    header += comma + std::string(kResultColumns[c]);
    fields += comma + std::string(c == rcKa ? "12345.5" : c == rcStatus ? "ok" : "");
  }
  const std::string csv = dir.Write("old.csv", header + "\n" + fields + "\n");
  const std::string jsonl = dir.Write("old.jsonl", "{\"run_file\":\"r\",\"flow_cell\":1,\"ligand\":null,\"analyte\":null,"
                                                   "\"affinity_KD\":null,\"affinity_KD_error\":null,\"affinity_Rmax\":null,"
                                                   "\"affinity_Rmax_error\":null,\"ka\":2,\"ka_error\":null,\"kd\":null,"
                                                   "\"kd_error\":null,\"km\":null,\"km_error\":null,\"kinetic_KD\":null,"
                                                   "\"kinetic_KD_error\":null,\"kinetic_Rmax\":null,\"kinetic_Rmax_error\":null,"
                                                   "\"res_sd\":null,\"status\":\"ok\",\"warnings\":null}\n");
  const std::vector<ResultRow> rows = Table(csv), lines = Table(jsonl);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][rcKa], "12345.5");
  EXPECT_EQ(rows[0][rcStatus], "ok");
  EXPECT_TRUE(rows[0][rcConcentrationUnit].empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][rcKa], "2");
  EXPECT_TRUE(lines[0][rcConcentrationUnit].empty());
}

// A method that switches no fit on gives each run one row saying so, and
// the exit status 1; unusable arguments give 2 and no table.
TEST(BatchReplay, RunsWithoutAFitAndUnusableArguments) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", synth::HeaderlessText(test::BatchRunShape(0)));
  const std::string method = dir.Path() + "/plain.kvx";
  ASSERT_EQ(Tool({run, "--option", "SaveAssociatedData=off", "--save-method", method}).code, 0);
  const std::string table = dir.Path() + "/t.jsonl";
  EXPECT_EQ(Tool({"--method", method, run, "--results", table}).code, 1);
  const std::vector<ResultRow> rows = Table(table);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][rcStatus], "not fitted");
  EXPECT_EQ(rows[0][rcWarnings], "no flow cell has a fit switched on and results");

  const std::vector<std::vector<std::string>> unusable = {
      {"--method", method, run},                                    // no table
      {"--method", method, run, "--results", dir.Path() + "/t.xls"},  // unknown format
      {"--method", method, "--results", dir.Path() + "/u.csv"},     // no run
      {"--method", method, run, "--set", "ZeroCheck=on", "--results", dir.Path() + "/u.csv"},
      {"--merge-results", dir.Path() + "/u.csv"},
  };
  for (const auto& args : unusable) {
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.code, 2) << args.back();
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
  }
  EXPECT_FALSE(ReadFileHead(dir.Path() + "/u.csv", 1).opened);
}

// Texts with separators, quotes, line breaks and Latin-1 bytes survive every
// format and the joins between formats; the JSON lines stay valid UTF-8.
TEST(ResultsTable, TextsSurviveEveryFormatAndTheJoins) {
  test::TempDir dir;
  ResultRow odd;
  odd[rcRunFile] = "runs/a,b \"c\".txt";
  odd[rcFlowCell] = "2";
  odd[rcLigand] = "Fc\t2\nline";
  odd[rcAnalyte] = "5 \xB5M \xE9";  // Latin-1 "µ" and "é"
  odd[rcAffinityKD] = ResultNumber(1.0 / 3 * 1e-7);
  odd[rcStatus] = "failed";
  odd[rcWarnings] = "a; \"b\"\r\nc";
  ResultRow plain;
  plain[rcRunFile] = "r2.txt";
  plain[rcKa] = "12345.5";
  plain[rcStatus] = "ok";
  ResultRow expectedOdd = odd;
  expectedOdd[rcAnalyte] = "5 \xC2\xB5M \xC3\xA9";
  for (const char* first : {"a.csv", "a.tsv", "a.jsonl"}) {
    SCOPED_TRACE(first);
    std::string error;
    ASSERT_TRUE(WriteResultsTable(dir.Path() + "/" + first, {odd, plain}, error)) << error;
    for (const char* joined : {"j.csv", "j.tsv", "j.jsonl"}) {
      const std::string out = dir.Path() + "/" + joined;
      const ToolRun r = Tool({"--merge-results", out, dir.Path() + "/" + first, dir.Path() + "/" + first});
      ASSERT_EQ(r.code, 0) << r.err;
      const std::vector<ResultRow> rows = Table(out);
      ASSERT_EQ(rows.size(), 4u) << joined;
      EXPECT_EQ(rows[0], expectedOdd) << joined;
      EXPECT_EQ(rows[1], plain) << joined;
      EXPECT_EQ(rows[2], expectedOdd) << joined;
    }
  }
  const std::string lines = ReadFileBytes(dir.Path() + "/j.jsonl").bytes;
  EXPECT_NE(lines.find("\"analyte\":\"5 \xC2\xB5M \xC3\xA9\""), std::string::npos) << lines;
  EXPECT_NE(lines.find("\"affinity_KD\":" + odd[rcAffinityKD] + ","), std::string::npos) << lines;
  EXPECT_NE(lines.find("\"flow_cell\":2,"), std::string::npos);
  EXPECT_NE(lines.find("\"ligand\":null"), std::string::npos);
}

// A table that cannot be joined names itself and leaves no output.
TEST(ResultsTable, ABrokenTableStopsTheJoin) {
  test::TempDir dir;
  std::string header;
  for (const char* c : kResultColumns) header += std::string(header.empty() ? "" : ",") + c;
  const std::string good = dir.Write("good.csv", header + "\n");
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"other.csv", "a,b\n1,2\n", "not a Kelvaris result table"},
      {"short.csv", header + "\nr.txt,1\n", "line 2 has 2 fields"},
      {"open.csv", header + "\n\"r.txt,1\n", "a quoted field is not closed"},
      {"text.jsonl", "{\"run_file\": \"r\"}\n", "line 1 has no \"flow_cell\""},
      {"bytes.jsonl", "\xB5\xFF\n", "line 1 is not a JSON object"},
      {"gone.csv", "", "cannot read"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string path =
        std::string(k.name) == "gone.csv" ? dir.Path() + "/gone.csv" : dir.Write(k.name, k.text);
    const std::string out = dir.Path() + "/out.csv";
    const ToolRun r = Tool({"--merge-results", out, good, path});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    EXPECT_FALSE(ReadFileHead(out, 1).opened);
  }
}

}  // namespace
}  // namespace kelvaris
