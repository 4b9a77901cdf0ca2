// The result table as a spreadsheet meets it: texts that would be taken
// for formulas are neutralised, and what spreadsheets save reads back.
#include "cli/results_table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_runner.h"
#include "import/file_bytes.h"
#include "test_support.h"

namespace kelvaris {
namespace {

std::vector<ResultRow> Read(const std::string& path) {
  std::vector<ResultRow> rows;
  std::string error;
  EXPECT_TRUE(ReadResultsTable(path, rows, error)) << error;
  return rows;
}

// Names from a method or a run file that begin with =, +, -, @, a tab or a
// carriage return get a leading apostrophe and quotes in CSV and TSV;
// numbers never do; every format and join gives the names back unchanged.
TEST(ResultsTable, FormulaLikeTextsAreNeutralisedAndReadBackUnchanged) {
  test::TempDir dir;
  ResultRow a;
  a[rcRunFile] = "=HYPERLINK(\"http://evil\",\"x\")";
  a[rcFlowCell] = "2";
  a[rcLigand] = "'plain";
  a[rcAnalyte] = "-2";
  a[rcKa] = "-1.5e-07";
  a[rcStatus] = "ok";
  a[rcWarnings] = "'=x";  // an apostrophe of its own survives too
  ResultRow b;
  b[rcRunFile] = "r.txt";
  b[rcLigand] = "\tTab";
  b[rcAnalyte] = "@SUM(A1)";
  b[rcStatus] = "failed";
  b[rcWarnings] = "\rCR";
  b[rcSamples] = "+1";
  std::string error;
  const std::string csv = dir.Path() + "/t.csv", tsv = dir.Path() + "/t.tsv";
  ASSERT_TRUE(WriteResultsTable(csv, {a, b}, error)) << error;
  ASSERT_TRUE(WriteResultsTable(tsv, {a, b}, error)) << error;
  const std::string csvText = ReadFileBytes(csv).bytes, tsvText = ReadFileBytes(tsv).bytes;
  for (const char* cells : {"\n\"'=HYPERLINK(\"\"http://evil\"\",\"\"x\"\")\",2,'plain,\"'-2\",,,,,-1.5e-07,",
                            ",ok,\"''=x\",,", "\nr.txt,,\"'\tTab\",\"'@SUM(A1)\",", ",failed,\"'\rCR\",\"'+1\","})
    EXPECT_NE(csvText.find(cells), std::string::npos) << cells << "\n" << csvText;
  for (const char* cells : {"\n\"'=HYPERLINK(\"\"http://evil\"\",\"\"x\"\")\"\t2\t'plain\t\"'-2\"\t\t\t\t\t-1.5e-07\t",
                            "\tfailed\t\"'\rCR\"\t\"'+1\"\t"})
    EXPECT_NE(tsvText.find(cells), std::string::npos) << cells << "\n" << tsvText;

  for (const std::string& path : {csv, tsv}) EXPECT_EQ(Read(path), (std::vector<ResultRow>{a, b})) << path;
  const std::string joined = dir.Path() + "/j.jsonl", back = dir.Path() + "/back.csv";
  std::ostringstream out, err;
  ASSERT_EQ(RunCli({"--merge-results", joined, csv, tsv}, out, err), 0) << err.str();
  EXPECT_NE(ReadFileBytes(joined).bytes.find("\"analyte\":\"-2\""), std::string::npos) << "JSON needs no apostrophe";
  ASSERT_EQ(RunCli({"--merge-results", back, joined}, out, err), 0) << err.str();
  EXPECT_EQ(Read(back), (std::vector<ResultRow>{a, b, a, b}));
}

// A table saved by a spreadsheet starts with a byte-order mark; every
// format reads it.
TEST(ResultsTable, AByteOrderMarkIsRead) {
  test::TempDir dir;
  ResultRow row;
  row[rcRunFile] = "r.txt";
  row[rcFlowCell] = "1";
  row[rcStatus] = "ok";
  for (const auto& [name, format] : {std::pair{"b.csv", TableFormat::Csv}, std::pair{"b.tsv", TableFormat::Tsv},
                                     std::pair{"b.jsonl", TableFormat::Jsonl}}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write(name, "\xEF\xBB\xBF" + FormatResultsTable({row}, format));
    EXPECT_EQ(Read(path), std::vector<ResultRow>{row});
  }
}

}  // namespace
}  // namespace kelvaris
