// The Snakemake workflow of examples/batch on six generated runs, the
// three numbered XML documents of one run and one file that is no run,
// with two cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "batch_runs.h"
#include "cli/results_table.h"
#include "import/file_bytes.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

TEST(BatchWorkflow, TheJoinedTableHoldsEveryRunAsTheInteractiveAnalysisGivesIt) {
  if (std::system("snakemake --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "snakemake is not installed (scripts/install-deps.sh installs the Debian package snakemake)";
  test::TempDir dir;
  std::filesystem::create_directory(dir.Path() + "/runs");
  std::vector<std::string> runs;
  for (int k = 0; k < 6; ++k)
    runs.push_back(dir.Write("runs/run" + std::to_string(k) + ".txt", synth::HeaderlessText(test::BatchRunShape(k))));
  dir.Write("runs/notes.txt", "not a run\n");
  for (const char* n : {"1", "2", "3"})
    dir.Write(std::string("runs/230309_00") + n + ".frd", ReadFileBytes(test::DataFile("xml/230309_001.frd")).bytes);
  std::vector<std::string> save = test::InteractiveAnalysis(runs[0]);
  save.insert(save.end(), {"--option", "SaveAssociatedData=off", "--save-method", dir.Path() + "/m.kvx"});
  test::InteractiveSummary(save);

  const std::string command = "cd " + Quoted(dir.Path()) + " && snakemake -s " +
                              Quoted(std::string(KELVARIS_SOURCE_DIR) + "/examples/batch/Snakefile") +
                              " -j2 --config method=m.kvx runs=runs results=out.csv cli=" + Quoted(KELVARIS_CLI) +
                              " > snakemake.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(dir.Path() + "/snakemake.log").bytes;

  std::vector<ResultRow> merged, singles;
  std::string error;
  ASSERT_TRUE(ReadResultsTable(dir.Path() + "/out.csv", merged, error)) << error;
  // Snakemake names the runs in the order of their file names.
  // The XML run is one job, under its first document.
  for (const char* name :
       {"230309_001.frd", "notes.txt", "run0.txt", "run1.txt", "run2.txt", "run3.txt", "run4.txt", "run5.txt"})
    ASSERT_TRUE(ReadResultsTable(dir.Path() + "/out.csv.runs/" + name + ".csv", singles, error)) << error;
  EXPECT_FALSE(ReadFileHead(dir.Path() + "/out.csv.runs/230309_002.frd.csv", 1).opened);
  EXPECT_EQ(merged, singles);
  ASSERT_EQ(merged.size(), 8u);
  EXPECT_EQ(merged[0][rcRunFile], "runs/230309_001.frd");
  EXPECT_EQ(merged[1][rcRunFile], "runs/notes.txt");
  EXPECT_EQ(merged[1][rcStatus], "failed");
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(merged[k + 2][rcRunFile], "runs/run" + std::to_string(k) + ".txt");
    test::ExpectRowMatchesSummary(merged[k + 2], test::InteractiveSummary(test::InteractiveAnalysis(runs[k])));
  }
}

// Run names the workflow once stopped on (braces, a line break, a quote)
// and the joined table inside the runs' folder, where the next workflow
// took it for a run: the second workflow, with one run more, joins the
// runs alone.
TEST(BatchWorkflow, AnyRunNameAndATableAmongTheRuns) {
  if (std::system("snakemake --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "snakemake is not installed (scripts/install-deps.sh installs the Debian package snakemake)";
  test::TempDir dir;
  std::filesystem::create_directory(dir.Path() + "/runs");
  const std::vector<std::string> names = {"{x}.txt", "a\nb.txt", "it's {y}.txt", "z.txt"};
  for (std::size_t k = 0; k + 1 < names.size(); ++k)
    dir.Write("runs/" + names[k], synth::HeaderlessText(test::BatchRunShape(static_cast<int>(k))));
  std::vector<std::string> save = test::InteractiveAnalysis(dir.Path() + "/runs/" + names[0]);
  save.insert(save.end(), {"--option", "SaveAssociatedData=off", "--save-method", dir.Path() + "/m.kvx"});
  test::InteractiveSummary(save);
  const std::string command = "cd " + Quoted(dir.Path()) + " && snakemake -s " +
                              Quoted(std::string(KELVARIS_SOURCE_DIR) + "/examples/batch/Snakefile") +
                              " -j2 --config method=m.kvx runs=runs results=runs/out.csv cli=" + Quoted(KELVARIS_CLI) +
                              " > snakemake.log 2>&1";
  for (std::size_t runs : {names.size() - 1, names.size()}) {
    if (runs == names.size()) dir.Write("runs/" + names.back(), synth::HeaderlessText(test::BatchRunShape(3)));
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(dir.Path() + "/snakemake.log").bytes;
    std::vector<ResultRow> rows;
    std::string error;
    ASSERT_TRUE(ReadResultsTable(dir.Path() + "/runs/out.csv", rows, error)) << error;
    std::vector<std::string> expected(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(runs)), got;
    std::sort(expected.begin(), expected.end());
    for (const ResultRow& row : rows) {
      got.push_back(row[rcRunFile].substr(5));
      EXPECT_EQ(row[rcStatus], "ok") << row[rcRunFile] << ": " << row[rcWarnings];
    }
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
}  // namespace kelvaris
