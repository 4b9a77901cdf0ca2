// Every file kelvaris-cli writes is replaced whole or not at all: a full
// disk keeps the old file, names the file and the reason, and gives the
// exit status of an unusable argument.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "cli/cli_runner.h"
#include "cli/results_table.h"
#include "import/file_bytes.h"
#include "test_support.h"
#include "write_fault.h"

namespace kelvaris {
namespace {

struct ToolRun {
  int code;
  std::string err;
};

ToolRun Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunCli(args, out, err);
  return {code, err.str()};
}

std::vector<std::string> ResultPageOf(const std::string& run) {
  std::vector<std::string> args{run};
  for (int row = 1; row <= 4; ++row)
    args.insert(args.end(), {"--set", "SampleGrid[" + std::to_string(row) + ",1]=" + test::kIsothermSamples[row - 1]});
  args.insert(args.end(), {"--page", "Result"});
  return args;
}

TEST(CliWrite, AFailedWriteKeepsTheOldFileAndSaysWhichAndWhy) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", test::IsothermRunText());
  const std::string method = dir.Path() + "/plain.kvx";
  ASSERT_EQ(Tool({run, "--option", "SaveAssociatedData=off", "--save-method", method}).code, 0);
  ResultRow row;
  row[rcRunFile] = "earlier.txt";
  row[rcStatus] = "ok";
  const std::string table = FormatResultsTable({row}, TableFormat::Csv);
  const std::string added = dir.Write("added.csv", table);
  const std::vector<std::string> page = ResultPageOf(run);
  struct Case {
    std::string target;
    std::vector<std::string> args;
    int code;  // when the disk takes it
  } cases[] = {
      {"m.kvx", {"--save-method", "@"}, 0},
      {"s.json", {"--json", "@"}, 0},
      {"e.txt", {"--export", "Result1", "@"}, 0},
      {"t.csv", {"--method", method, run, "--results", "@"}, 1},  // 1: the method fits nothing
      {"all.csv", {"--merge-results", "@", "@", added}, 0},       // the output among the inputs
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.target);
    const std::string path = dir.Write(k.target, table);
    std::vector<std::string> args = k.args[0] == "--save-method" || k.args[0] == "--json" || k.args[0] == "--export"
                                        ? page
                                        : std::vector<std::string>{};
    for (const std::string& a : k.args) args.push_back(a == "@" ? path : a);
    ToolRun r{};
    {
      test::WriteFault fault(WriteStep::Write, 1, ENOSPC);
      r = Tool(args);
    }
    EXPECT_EQ(r.code, 2);
    // A method is saved as the window saves it, with the window's message.
    const std::string why = k.args[0] == "--save-method" ? path + "\nThe disk is full."
                                                         : path + ": " + std::generic_category().message(ENOSPC);
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(path).bytes, table);

    r = Tool(args);
    EXPECT_EQ(r.code, k.code) << r.err;
    EXPECT_NE(ReadFileBytes(path).bytes, table);
  }
  // The join read its output, one of its inputs, before replacing it.
  std::vector<ResultRow> joined;
  std::string error;
  ASSERT_TRUE(ReadResultsTable(dir.Path() + "/all.csv", joined, error)) << error;
  EXPECT_EQ(joined, (std::vector<ResultRow>{row, row}));
  EXPECT_EQ(test::FolderNames(dir.Path()),
            (std::vector<std::string>{"added.csv", "all.csv", "e.txt", "m.kvx", "plain.kvx", "run.txt", "s.json",
                                      "t.csv"}))
      << "no temporary left behind";
}

// A method saved into a folder that does not exist, and a result table
// that cannot be written, found before the first run is analysed.
TEST(CliWrite, AnUnwritableTargetIsAFailure) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", test::IsothermRunText());
  ToolRun r = Tool({run, "--save-method", dir.Path() + "/gone/m.kvx"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(dir.Path() + "/gone/m.kvx\nIts folder does not exist."), std::string::npos)
      << r.err;
  const std::string method = dir.Path() + "/plain.kvx";
  ASSERT_EQ(Tool({run, "--option", "SaveAssociatedData=off", "--save-method", method}).code, 0);
  const std::string folder = dir.Path() + "/table.csv";
  std::filesystem::create_directory(folder);
  for (const std::string& results : {dir.Path() + "/gone/t.csv", folder}) {
    SCOPED_TRACE(results);
    r = Tool({"--method", method, dir.Path() + "/never-read.txt", "--results", results});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot write " + results), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("never-read.txt"), std::string::npos) << "no run analysed first:\n" << r.err;
  }
}

}  // namespace
}  // namespace kelvaris
