#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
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
    EXPECT_EQ(rows[k][rcSamples], "method") << "the run names no samples";
    test::ExpectRowMatchesSummary(rows[k], test::InteractiveSummary(test::InteractiveAnalysis(runs[k])));
    const synth::RunShape shape = test::BatchRunShape(k);
    EXPECT_NEAR(std::stod(rows[k][rcKa]) / shape.ka, 1, 0.02);
    EXPECT_NEAR(std::stod(rows[k][rcKd]) / shape.kd, 1, 0.03);
  }
  // KD's error from the errors of ka and kd and their covariance, which
  // the method keeps for the curve that leads the fit (curve 0, the first
  // "KinParam" line): var = sd^2/ka^2 + kd^2 sa^2/ka^4 - 2 kd cov/ka^3.
  {
    const std::string text = ReadFileBytes(method).bytes;
    const std::size_t at = text.find("KinParam: ");
    ASSERT_NE(at, std::string::npos);
    const double cov = std::stod(text.substr(at + 10));
    ASSERT_NE(cov, 0);
    const double ka = std::stod(rows[0][rcKa]), sa = std::stod(rows[0][rcKaError]);
    const double kd = std::stod(rows[0][rcKd]), sd = std::stod(rows[0][rcKdError]);
    const double sigma = std::sqrt(sd * sd / (ka * ka) + kd * kd * sa * sa / (ka * ka * ka * ka) - 2 * kd * cov / (ka * ka * ka));
    ASSERT_FALSE(rows[0][rcKineticKDError].empty());
    EXPECT_NEAR(std::stod(rows[0][rcKineticKDError]) / sigma, 1, 1e-4);
  }
  EXPECT_EQ(rows[2][rcRunFile], bad);
  EXPECT_EQ(rows[2][rcStatus], "failed");
  EXPECT_EQ(rows[2][rcWarnings], "File Read Error: Unable to read file " + bad + " It is too short for any kind of file Kelvaris reads.");
  EXPECT_TRUE(rows[2][rcFlowCell].empty());
  EXPECT_TRUE(rows[2][rcSamples].empty()) << "no sample table was used";
  EXPECT_EQ(rows[3][rcStatus], "failed");
  EXPECT_NE(rows[3][rcWarnings].find("Unable to open file"), std::string::npos) << rows[3][rcWarnings];
}

// The real eight-channel kinetics export, a copy of it whose labels name
// twice the concentrations and another analyte, and a run of flow cell 1
// only, under a method made on the export (1:1 on flow cell 2). The copy
// is fitted with its own samples: the model depends on ka c only, so its
// ka is exactly half the original's, kd and Rmax the same. The run
// without flow cell 2 is told so.
TEST(BatchReplay, ARunIsAnalysedWithTheSamplesItsFileNames) {
  test::TempDir dir;
  const std::string original = test::DataFile("exports/wetlabtools_8k_kinetics.txt");
  std::string text = ReadFileBytes(original).bytes;
  const std::size_t headerEnd = text.find('\n');
  std::string header = text.substr(0, headerEnd);
  std::string doubledHeader;
  const std::regex conc("Conc ([0-9.]+) ");
  auto last = header.cbegin();
  for (std::sregex_iterator m(header.cbegin(), header.cend(), conc), end; m != end; ++m) {
    doubledHeader.append(last, (*m)[0].first);
    doubledHeader += "Conc " + ResultNumber(2 * std::stod((*m)[1].str())) + " ";
    last = (*m)[0].second;
  }
  doubledHeader.append(last, header.cend());
  doubledHeader = std::regex_replace(doubledHeader, std::regex("sample_1"), "sample_2");
  ASSERT_NE(doubledHeader.find("Conc 36 "), std::string::npos);
  const std::string doubled = dir.Write("doubled.txt", doubledHeader + text.substr(headerEnd));
  const std::string method = dir.Path() + "/8k.kvx";
  ASSERT_EQ(Tool({original, "--page", "Kinetics", "--set", "KinFcTab=Flowcell 2", "--set", "KinkakdButton=on", "--set",
                  "StartKinBox=0", "--set", "EndKinBox=120", "--click", "FitButton", "--option",
                  "SaveAssociatedData=off", "--save-method", method})
                .code,
            0);

  const std::string plain = test::DataFile("headerless_two_curves.txt");
  const std::string table = dir.Path() + "/r.csv";
  EXPECT_EQ(Tool({"--method", method, original, doubled, plain, "--results", table}).code, 1);
  const std::vector<ResultRow> rows = Table(table);
  ASSERT_EQ(rows.size(), 3u);
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(rows[k][rcStatus], "ok") << rows[k][rcWarnings];
    EXPECT_EQ(rows[k][rcFlowCell], "2");
    EXPECT_EQ(rows[k][rcSamples], "run");
  }
  EXPECT_EQ(rows[0][rcAnalyte], "sample_1");
  EXPECT_EQ(rows[1][rcAnalyte], "sample_2");
  auto value = [&rows](int row, int column) { return std::stod(rows[row][column]); };
  EXPECT_NEAR(value(1, rcKa) / value(0, rcKa), 0.5, 1e-6);
  EXPECT_NEAR(value(1, rcKd) / value(0, rcKd), 1, 1e-6);
  EXPECT_NEAR(value(1, rcKineticRmax) / value(0, rcKineticRmax), 1, 1e-6);
  EXPECT_EQ(rows[2][rcStatus], "not fitted");
  EXPECT_EQ(rows[2][rcSamples], "method");
  EXPECT_EQ(rows[2][rcWarnings],
            "no flow cell has a fit switched on and results; The data hold no curves of Flowcell 2");
}

// A message of several lines is one line of its row: a method with the
// reference flow cell 1, replayed over a run that has none.
TEST(BatchReplay, EveryRowIsOneLineOfTheTable) {
  test::TempDir dir;
  const std::string method = dir.Path() + "/ref.kvx";
  ASSERT_EQ(Tool({dir.Write("run.txt", test::IsothermRunText()), "--page", "Ref", "--set", "ReferenceCombo=#1",
                  "--option", "SaveAssociatedData=off", "--save-method", method})
                .code,
            0);
  const std::string table = dir.Path() + "/r.csv";
  const std::string run = test::DataFile("exports/wetlabtools_8k_kinetics.txt");
  Tool({"--method", method, run, run, "--results", table});
  const std::string text = ReadFileBytes(table).bytes;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  const std::vector<ResultRow> rows = Table(table);
  ASSERT_EQ(rows.size(), 1u) << "a run named twice is analysed once";
  EXPECT_NE(rows[0][rcWarnings].find(
                "Reference Error: Reference curve not found. Injection 1 does not have curve for reference flow cell"),
            std::string::npos)
      << rows[0][rcWarnings];
}

// The numbered XML documents of one run, named in any order and beside
// another run, are one run under the first name given; --list-runs names
// the runs as a workflow needs them.
TEST(BatchReplay, TheDocumentsOfOneRunAreOneRun) {
  test::TempDir dir;
  std::vector<std::string> documents;
  for (int n = 1; n <= 4; ++n) {
    const std::string member = n % 2 ? "xml/230309_001.frd" : "xml/230309_002.frd";
    documents.push_back(dir.Write("230309_00" + std::to_string(n) + ".frd", ReadFileBytes(test::DataFile(member)).bytes));
  }
  const std::string run = dir.Write("run.txt", synth::HeaderlessText(test::BatchRunShape(0)));
  const std::string method = dir.Path() + "/plain.kvx";
  ASSERT_EQ(Tool({run, "--option", "SaveAssociatedData=off", "--save-method", method}).code, 0);

  // The same document by another spelling of its path is the same run.
  const std::string other = dir.Path() + "/./" + std::filesystem::path(documents[3]).filename().string();
  const std::vector<std::string> named = {documents[2], documents[0], run, other, documents[1]};
  std::vector<std::string> args{"--method", method};
  args.insert(args.end(), named.begin(), named.end());
  args.insert(args.end(), {"--results", dir.Path() + "/r.csv"});
  const ToolRun r = Tool(args);
  const std::vector<ResultRow> rows = Table(dir.Path() + "/r.csv");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][rcRunFile], documents[2]);
  EXPECT_EQ(rows[1][rcRunFile], run);
  EXPECT_NE(r.err.find(other + " is part of the run of " + documents[2]), std::string::npos) << r.err;

  std::vector<std::string> list{"--list-runs"};
  list.insert(list.end(), named.begin(), named.end());
  const ToolRun listed = Tool(list);
  EXPECT_EQ(listed.code, 0);
  EXPECT_EQ(listed.out, documents[2] + "\n" + run + "\n");
}

// A kinetic fit that fails (one iteration allowed) fails its row, which
// keeps the affinity results, leaves the kinetic columns empty and says why.
TEST(BatchReplay, AFailedKineticFitFailsItsRow) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", synth::HeaderlessText(test::BatchRunShape(0)));
  const std::string method = dir.Path() + "/m.kvx";
  std::vector<std::string> save = test::InteractiveAnalysis(run);
  save.insert(save.end() - 2, {"--click", "OptionsButton", "--set", "MaxIterBox=1", "--click", "OK"});
  save.insert(save.end(), {"--option", "SaveAssociatedData=off", "--save-method", method});
  ASSERT_EQ(Tool(save).code, 0);
  const std::string table = dir.Path() + "/results.csv";
  EXPECT_EQ(Tool({"--method", method, run, "--results", table}).code, 1);
  const std::vector<ResultRow> rows = Table(table);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][rcStatus], "failed");
  EXPECT_EQ(rows[0][rcWarnings], "kinetic fit: Iteration limit reached");
  EXPECT_FALSE(rows[0][rcAffinityKD].empty());
  for (int c : {rcKa, rcKaError, rcKd, rcKdError, rcKineticKD, rcKineticKDError, rcKineticRmax, rcResSd})
    EXPECT_TRUE(rows[0][static_cast<std::size_t>(c)].empty()) << kResultColumns[static_cast<std::size_t>(c)];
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

// A method that cannot be used is said once, with status 2 and no table,
// instead of failing every run with it; a table left among the runs by an
// earlier batch is no run; FIFOs and devices are runs that fail at once.
TEST(BatchReplay, AnUnusableMethodIsSaidOnceAndTheTableIsNoRun) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", synth::HeaderlessText(test::BatchRunShape(0)));
  const std::string method = dir.Path() + "/m.kvx";
  std::vector<std::string> save = test::InteractiveAnalysis(run);
  save.insert(save.end(), {"--option", "SaveAssociatedData=off", "--save-method", method});
  ASSERT_EQ(Tool(save).code, 0);
  const std::string fifo = dir.Path() + "/pipe.kvx", gone = dir.Path() + "/gone.kvx";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string method, said;
  } cases[] = {
      {gone, "kelvaris-cli: cannot read the method " + gone + ": No such file or directory\n"},
      {run, "kelvaris-cli: " + run + " is not a method file\n"},
      {fifo, "kelvaris-cli: cannot read the method " + fifo + ": " + fifo + " is not a regular file\n"},
      {dir.Path(), "kelvaris-cli: cannot read the method " + dir.Path() + ": Is a directory\n"},
  };
  const std::string unwritten = dir.Path() + "/never.csv";
  for (const Case& c : cases) {
    const ToolRun r = Tool({"--method", c.method, run, run, "--results", unwritten});
    EXPECT_EQ(r.code, 2) << c.method;
    EXPECT_EQ(r.err, c.said);
    EXPECT_FALSE(ReadFileHead(unwritten, 1).opened) << c.method;
  }

  // The table of the last batch, named among the runs (also by another
  // spelling of its path), is passed over with a note.
  const std::string table = dir.Path() + "/results.csv";
  ASSERT_EQ(Tool({"--method", method, run, "--results", table}).code, 0);
  const ToolRun again = Tool({"--method", method, run, table, "--results", dir.Path() + "/./results.csv"});
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.err.find(table + " is the result table: not analysed as a run"), std::string::npos) << again.err;
  std::vector<ResultRow> rows = Table(table);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][rcStatus], "ok");

  const ToolRun devices = Tool({"--method", method, "/dev/zero", fifo, "--results", table});
  EXPECT_EQ(devices.code, 1);
  rows = Table(table);
  ASSERT_EQ(rows.size(), 2u);
  for (const ResultRow& row : rows) {
    EXPECT_EQ(row[rcStatus], "failed");
    EXPECT_NE(row[rcWarnings].find(row[rcRunFile] + " is not a regular file"), std::string::npos) << row[rcWarnings];
  }
}

// A workflow reads the runs NUL-ended when their names may hold line breaks.
TEST(BatchReplay, RunsAreListedOneALineOrNulEnded) {
  test::TempDir dir;
  const std::string a = dir.Write("a.txt", "0\t1\n"), b = dir.Write("b\n{x}.txt", "0\t1\n");
  EXPECT_EQ(Tool({"--list-runs", a, b, a}).out, a + "\n" + b + "\n");
  const ToolRun nul = Tool({"--list-runs", "--print0", a, b, a});
  EXPECT_EQ(nul.code, 0);
  EXPECT_EQ(nul.out, a + '\0' + b + '\0');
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
    // The extension in any case.
    for (const char* joined : {"j.CSV", "j.Tsv", "j.jsonl"}) {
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

// Tables written before the samples column join with the others, their
// rows without it.
TEST(ResultsTable, TablesWithoutTheLaterColumnsStillJoin) {
  test::TempDir dir;
  std::string header;
  for (std::size_t c = 0; c < kFirstResultColumns; ++c) header += std::string(c ? "," : "") + kResultColumns[c];
  const std::string csv = dir.Write("old.csv", header + "\nr1.txt,2,Fc 2,A,,,,,1000,,,,,,,,,,,ok,\n");
  const std::string jsonl = dir.Write(
      "old.jsonl",
      "{\"run_file\":\"r2.txt\",\"flow_cell\":1,\"ligand\":null,\"analyte\":null,\"affinity_KD\":null,"
      "\"affinity_KD_error\":null,\"affinity_Rmax\":null,\"affinity_Rmax_error\":null,\"ka\":null,"
      "\"ka_error\":null,\"kd\":0.5,\"kd_error\":null,\"km\":null,\"km_error\":null,\"kinetic_KD\":null,"
      "\"kinetic_KD_error\":null,\"kinetic_Rmax\":null,\"kinetic_Rmax_error\":null,\"res_sd\":null,"
      "\"status\":\"failed\",\"warnings\":null}\n");
  ResultRow now;
  now[rcRunFile] = "r3.txt";
  now[rcSamples] = "run";
  std::string error;
  ASSERT_TRUE(WriteResultsTable(dir.Path() + "/now.tsv", {now}, error)) << error;
  const std::string out = dir.Path() + "/all.csv";
  const ToolRun r = Tool({"--merge-results", out, csv, jsonl, dir.Path() + "/now.tsv"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<ResultRow> rows = Table(out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][rcKa], "1000");
  EXPECT_EQ(rows[0][rcStatus], "ok");
  EXPECT_EQ(rows[1][rcKd], "0.5");
  EXPECT_EQ(rows[1][rcStatus], "failed");
  EXPECT_TRUE(rows[0][rcSamples].empty() && rows[1][rcSamples].empty());
  EXPECT_EQ(rows[2], now);

  // A row as long as the current header under the old one is refused.
  const std::string mixed = dir.Write("mixed.csv", header + "\n" + std::string(kResultColumns.size() - 1, ',') + "\n");
  EXPECT_NE(Tool({"--merge-results", out, mixed}).err.find("line 2 has 23 fields, not 21"), std::string::npos);
}

// A table that cannot be joined names itself and leaves no output.
TEST(ResultsTable, ABrokenTableStopsTheJoin) {
  test::TempDir dir;
  std::string header;
  for (const char* c : kResultColumns) header += std::string(header.empty() ? "" : ",") + c;
  const std::string good = dir.Write("good.csv", header + "\n");
  ResultRow row;
  row[rcRunFile] = "r.txt";
  row[rcFlowCell] = "1";
  ResultRow huge = row, word = row;
  huge[rcFlowCell] = "99999999999999999999";
  word[rcKa] = "fast";
  const std::string line = FormatResultsTable({row}, TableFormat::Jsonl);
  const auto edited = [&line](const std::string& from, const std::string& to) {
    std::string text = line;
    return text.replace(text.find(from), from.size(), to);
  };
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
      // Numbers are read with checked conversions, and both formats take
      // single values under the columns' names only.
      {"huge.csv", FormatResultsTable({huge}, TableFormat::Csv),
       "line 2: flow_cell \"99999999999999999999\" is not a flow cell number"},
      {"huge.jsonl", edited("\"flow_cell\":1", "\"flow_cell\":99999999999999999999"),
       "line 1: flow_cell \"1e+20\" is not a flow cell number"},
      {"word.tsv", FormatResultsTable({word}, TableFormat::Tsv), "line 2: ka \"fast\" is not a number"},
      {"deep.jsonl", edited("\"r.txt\"", std::string(100000, '[') + std::string(100000, ']')),
       "line 1 holds a list or an object"},
      {"list.jsonl", edited("\"ka\":null", "\"ka\":[1]"), "line 1 holds a list or an object"},
      {"extra.jsonl", edited("}", ",\"colour\":\"red\"}"), "line 1 has \"colour\", which is not a column"},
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
