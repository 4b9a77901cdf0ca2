// kelvaris-cli and the Result page: the summary of its graphs and the
// exports of their data.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_runner.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Reads the file in binary mode so an export is compared byte for byte, line ends included; a file
// that cannot be opened gives an empty string, which then fails the comparison.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CliResult, ThePageListsItsGraphsAndExportsTheirData) {
  test::TempDir dir;
  std::vector<std::string> args{dir.Write("run.txt", test::IsothermRunText())};
  // Cells are addressed as row,column: row k of the first column gets kIsothermSamples[k-1], for
  // rows 1 to 4.
  for (int row = 1; row <= 4; ++row)
    args.insert(args.end(), {"--set", "SampleGrid[" + std::to_string(row) + ",1]=" + test::kIsothermSamples[row - 1]});
  const std::string bound = dir.Path() + "/bound.txt", clamp = dir.Path() + "/clamp.txt",
                    biosensor = dir.Path() + "/biosensor.txt";
  // The order matters: reference on flow cell #1, a Bound window of 15 to 25 s, then the Result
  // page is made active before the exports. Each export names a graph, optionally followed by a
  // colon and a format.
  args.insert(args.end(), {"--page", "Ref", "--set", "ReferenceCombo=#1", "--page", "Bound", "--set", "StartBoundBox=15",
                           "--set", "StopBoundBox=25", "--set", "BoundCheck=on", "--page", "Result", "--set",
                           "ShowConcButton=on", "--json", "--export", "Result2", bound, "--export", "Result1", clamp,
                           "--export", "Result1:biosensor", biosensor});
  std::ostringstream out, err;
  ASSERT_EQ(RunCli(args, out, err), 0) << err.str();
  const auto j = nlohmann::json::parse(out.str());
  const auto& result = j["result"];
  ASSERT_EQ(result.size(), 2u) << j["result"];
  EXPECT_EQ(result[0]["name"], "Result1");
  EXPECT_EQ(result[0]["kind"], "sensorgram");
  EXPECT_EQ(result[0]["curves"], 4) << "the active flow cell's four injections";
  EXPECT_EQ(result[1]["title"], "2 - " + j["ligands"][2].get<std::string>());
  EXPECT_EQ(result[1]["kind"], "bound");
  // Each concentration and response pair is one tab-separated line after the analyte name and the
  // header, and a blank line ends the block.
  EXPECT_EQ(ReadAll(bound), "Analyte 1\nConc\tResponse\n1.000e-6\t9.09\n1.000e-5\t50.00\n1.000e-4\t90.91\n\n");
  EXPECT_EQ(ReadAll(clamp).substr(0, 15), "Vers 3.41 Data\n");
  EXPECT_NE(ReadAll(biosensor).find("a Fc=2 - 1_X\t"), std::string::npos) << ReadAll(biosensor).substr(0, 80);

  std::ostringstream out2, err2;
  // The output streams are reused because only the exit code and the first error text are checked.
  EXPECT_EQ(RunCli({dir.Path() + "/run.txt", "--page", "Result", "--export", "Result9", bound}, out2, err2), 2);
  EXPECT_NE(err2.str().find("no result graph named Result9"), std::string::npos) << err2.str();
  // A format after the colon that the tool does not know is also an argument error, with exit code
  // 2.
  EXPECT_EQ(RunCli({dir.Path() + "/run.txt", "--page", "Result", "--export", "Result1:xml", bound}, out2, err2), 2);
}

}  // namespace
}  // namespace kelvaris
