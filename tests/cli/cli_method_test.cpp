#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_runner.h"
#include "test_support.h"

namespace kelvaris {
namespace {

nlohmann::json Summary(std::vector<std::string> args, int& code) {
  std::ostringstream out, err;
  args.push_back("--json");
  code = RunCli(args, out, err);
  return nlohmann::json::parse(out.str());
}

// The stages without the bit a graph sets on the curves it hides, which
// follows the tab on display, not the analysis.
nlohmann::json WithoutDisplayBits(nlohmann::json stages) {
  for (auto& stage : stages)
    for (auto& curve : stage["curves"]) curve["flags"] = curve["flags"].get<long long>() & ~0x400LL;
  return stages;
}

// A run analysed through the tool alone, saved with its data, and loaded
// where the data file no longer exists gives the same summary.
TEST(CliMethod, ASavedMethodReplaysWithoutItsDataFile) {
  test::TempDir dir;
  const std::string data = dir.Write("run.txt", test::IsothermRunText());
  std::vector<std::string> args{data};
  for (int row = 1; row <= 4; ++row) {
    args.push_back("--set");
    args.push_back("SampleGrid[" + std::to_string(row) + ",1]=" + test::kIsothermSamples[row - 1]);
  }
  for (const char* a : {"--page", "Ref", "--set", "ReferenceCombo=#1", "--page", "Bound", "--set", "StartBoundBox=15",
                        "--set", "StopBoundBox=25", "--set", "BoundCheck=on", "--page", "Affinity", "--set",
                        "FitFcTab=#1", "--set", "FitCheck=on"})
    args.push_back(a);
  struct Case {
    const char* dataAsText;
  } cases[] = {{"off"}, {"on"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dataAsText);
    const std::string data2 = dir.Write("run.txt", test::IsothermRunText());
    const std::string method = dir.Path() + "/m.kvx";
    std::vector<std::string> save = args;
    for (const std::string& a : {std::string("--option"), std::string("DataAsText=") + k.dataAsText,
                                 std::string("--save-method"), method})
      save.push_back(a);
    int code = 0;
    const nlohmann::json before = Summary(save, code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(before.contains("affinity"));
    std::remove(data2.c_str());
    // The same page as before: graphs mark the curves they hide.
    const nlohmann::json after = Summary({method, "--page", "Affinity"}, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(after["data_file"], before["data_file"]);
    EXPECT_EQ(after["caption"], before["caption"]);
    if (std::string(k.dataAsText) == "off") {
      EXPECT_EQ(WithoutDisplayBits(after["stages"]), WithoutDisplayBits(before["stages"]));
      EXPECT_EQ(after["bound"], before["bound"]);
      EXPECT_EQ(after["affinity"][0]["texts"], before["affinity"][0]["texts"]);
    } else {
      EXPECT_EQ(after["bound"].size(), before["bound"].size());
    }
  }
}

TEST(CliMethod, AMovedDataFileIsLocatedOrLeftOut) {
  test::TempDir dir;
  const std::string data = dir.Write("run.txt", test::IsothermRunText());
  const std::string method = dir.Path() + "/m.kvx";
  int code = 0;
  Summary({data, "--option", "SaveAssociatedData=off", "--save-method", method}, code);
  ASSERT_EQ(code, 0);
  const std::string moved = dir.Write("moved.txt", test::IsothermRunText());
  std::remove(data.c_str());
  const nlohmann::json located = Summary({"--locate", moved, method}, code);
  EXPECT_TRUE(located["data_loaded"]);
  EXPECT_EQ(located["data_file"], moved);
  const nlohmann::json without = Summary({method}, code);
  EXPECT_FALSE(without["data_loaded"]);
  ASSERT_FALSE(without["messages"].empty());
  EXPECT_EQ(without["messages"][0]["caption"], "Load Method");
}

// A flow cell keeps its affinity Fit switch when the next run is loaded
// with "Clear method" off (or after a method loaded without its data):
// the new curves fit their KD as the check box says, where they used to
// be left out of the fit ("Not enough points").
TEST(CliMethod, DataLoadedWithoutTheResetKeepsTheAffinityFit) {
  test::TempDir dir;
  const std::string first = dir.Write("run1.txt", test::IsothermRunText());
  const std::string second = dir.Write("run2.txt", test::IsothermRunText());
  const std::string method = dir.Path() + "/m.kvx";
  std::vector<std::string> args{first};
  for (int row = 1; row <= 4; ++row) {
    args.push_back("--set");
    args.push_back("SampleGrid[" + std::to_string(row) + ",1]=" + test::kIsothermSamples[row - 1]);
  }
  for (const char* a : {"--page", "Ref", "--set", "ReferenceCombo=#1", "--page", "Bound", "--set", "StartBoundBox=15",
                        "--set", "StopBoundBox=25", "--set", "BoundCheck=on", "--page", "Affinity", "--set",
                        "FitFcTab=#1", "--set", "FitCheck=on", "--option", "SaveAssociatedData=off", "--save-method"})
    args.push_back(a);
  args.push_back(method);
  int code = 0;
  const nlohmann::json analysed = Summary(args, code);
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(analysed["affinity"][0]["kd"].is_number());
  struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"next run", [&] {
         std::vector<std::string> a = args;
         a.insert(a.end(), {"--option", "ClearMethod=off", second});
         return a;
       }()},
      {"method without data", {"--option", "LoadAssociatedData=off", method, "--option", "ClearMethod=off", second}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const nlohmann::json j = Summary(k.args, code);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(j.contains("affinity"));
    EXPECT_EQ(j["affinity_flow_cells"][0]["warning"], "");
    ASSERT_TRUE(j["affinity"][0]["kd"].is_number());
    EXPECT_NEAR(j["affinity"][0]["kd"].get<double>() / analysed["affinity"][0]["kd"].get<double>(), 1, 1e-6);
  }
}

}  // namespace
}  // namespace kelvaris
