#include "cli/cli_runner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "test_support.h"

namespace kelvaris {
namespace {

// A channel CSV of a BLI run loads the run from the command line: each
// channel's cycle with the injection time the steps give, its well's
// concentration in the sample table, and the plate's temperature.
TEST(CliGatorRun, AChannelFileLoadsItsRun) {
  std::ostringstream out, err;
  const int code = RunCli({test::DataFile("gator/Assay_1_Channel1.csv"), "--json"}, out, err);
  ASSERT_EQ(code, 0) << err.str();
  const auto j = nlohmann::json::parse(out.str());
  EXPECT_EQ(j["data_loaded"], true);
  EXPECT_EQ(j["temperature"], 30.0);
  EXPECT_EQ(j["ligands"], nlohmann::json({"Flowcell", "Cetuximab", "Cetuximab"}));
  EXPECT_EQ(j["grids"]["SampleGrid"], nlohmann::json::parse(R"([["", "A"], ["1", "100n"], ["2", "50n"]])"));
  const auto& curves = j["stages"]["0"]["curves"];
  ASSERT_EQ(curves.size(), 2u);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(curves[c]["flow_cell"], c + 1);
    EXPECT_EQ(curves[c]["injection_time"], 164.0);
    EXPECT_EQ(curves[c]["auto_injection"], false);
    EXPECT_EQ(curves[c]["points"], 6601);
    EXPECT_EQ(curves[c]["time"], nlohmann::json({104.0, 764.0}));
  }
  EXPECT_EQ(curves[0]["concentration"], 1e-7);
  EXPECT_EQ(curves[1]["response"], nlohmann::json({2.109879, 3.016213}));
}

// The run's folder, opened as a file is, loads the same run; a folder that
// is no run is refused as before.
TEST(CliGatorRun, TheRunsFolderLoadsTheSameRun) {
  std::ostringstream byFile, byFolder, err;
  ASSERT_EQ(RunCli({test::DataFile("gator/Assay_1_Channel1.csv"), "--json"}, byFile, err), 0) << err.str();
  ASSERT_EQ(RunCli({test::DataFile("gator"), "--json"}, byFolder, err), 0) << err.str();
  auto file = nlohmann::json::parse(byFile.str()), folder = nlohmann::json::parse(byFolder.str());
  EXPECT_EQ(folder["stages"]["0"], file["stages"]["0"]);
  EXPECT_EQ(folder["grids"]["SampleGrid"], file["grids"]["SampleGrid"]);
  EXPECT_EQ(folder["temperature"], file["temperature"]);

  std::ostringstream other, otherErr;
  EXPECT_EQ(RunCli({test::DataFile("methods"), "--json"}, other, otherErr), 1);
  EXPECT_EQ(nlohmann::json::parse(other.str())["data_loaded"], false);
}

}  // namespace
}  // namespace kelvaris
