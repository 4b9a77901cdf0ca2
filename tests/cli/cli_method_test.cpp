#include <gtest/gtest.h>

#include <cmath>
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

// The bundled example method (made by `make example-method`) carries its
// curves and the 1:1 fit of the demo run: loading it restores the fit, and
// fitting again from there ends where it started, near the rate constants
// the demo run was generated with (ka 1e4 /M/s, kd 1e-3 /s, Rmax 50 RU).
TEST(CliMethod, TheBundledExampleMethodReplays) {
  const std::string method = std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_method.kvx";
  int code = 0;
  const nlohmann::json loaded = Summary({method}, code);
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(loaded["messages"].empty()) << loaded["messages"];
  EXPECT_TRUE(loaded["data_loaded"]);
  EXPECT_EQ(loaded["bound"].size(), 7u) << "the blank has no concentration";
  for (const char* stage : {"1", "9", "10"}) EXPECT_TRUE(loaded["stages"].contains(stage)) << stage;
  ASSERT_EQ(loaded["kinetics"].size(), 7u);
  const nlohmann::json& restored = loaded["kinetics"][0]["params"];
  EXPECT_NEAR(restored["ka"][0].get<double>(), 1e4, 1e4 * 0.02);
  EXPECT_NEAR(restored["kd"][0].get<double>(), 1e-3, 1e-3 * 0.03);
  EXPECT_NEAR(restored["rmax"][0].get<double>(), 50, 50 * 0.02);

  const nlohmann::json refitted = Summary({method, "--page", "Kinetics", "--click", "FitButton"}, code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(refitted["kinetics"].size(), 7u);
  for (const auto& curve : refitted["kinetics"]) EXPECT_EQ(curve["status"], "Fit OK");
  for (const char* p : {"ka", "kd", "rmax"}) {
    const double before = restored[p][0].get<double>();
    EXPECT_NEAR(refitted["kinetics"][0]["params"][p][0].get<double>(), before, std::abs(before) * 1e-6) << p;
  }
}

}  // namespace
}  // namespace kelvaris
