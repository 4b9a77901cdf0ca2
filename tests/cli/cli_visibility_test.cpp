// Hiding injections and points, and cutting cycles, as a script does it:
// the dialogs played by the arguments that follow the click opening them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_runner.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

using nlohmann::json;

struct CliOutcome {
  int code;
  json summary;
  std::string err;
};

// `curves` injections of 601 points, 0 to 600 s.
std::string LongCycles(test::TempDir& dir, int curves) {
  synth::RunShape shape;
  shape.curves = curves;
  shape.points = 601;
  shape.step = 1;
  return dir.Write("cycles.txt", synth::HeaderlessText(shape));
}

CliOutcome Cli(std::vector<std::string> args, bool points = false) {
  if (points) args.push_back("--points");
  args.push_back("--json");
  std::ostringstream out, err;
  const int code = RunCli(args, out, err);
  CliOutcome r{code, json(), err.str()};
  if (code == 0) r.summary = json::parse(out.str());
  return r;
}

std::vector<int> Column(const json& curves, const char* key) {
  std::vector<int> v;
  for (const auto& c : curves) v.push_back(c[key].get<int>());
  return v;
}

bool Hidden(const json& cell) { return cell.is_object() && cell.value("hidden", false); }
bool Blocked(const json& cell) { return cell.is_object() && cell.value("blocked", false); }

// Flow cells 2 and 4 only: the reorder dialog gives curves 1..4 the
// injections 1, 1, 2, 2 and the flow cells 2, 4, 2, 4. "Flowcell" mode then
// lists two items, and unticking the second hides flow cell 4. Hiding the
// last visible curve of injection 1 hides its cell and blocks its analyte
// cell; showing one of its curves again clears both.
TEST(CliVisibility, HideShowByFlowCellAndCurveKeepsTheSampleTableInStep) {
  test::TempDir dir;
  const std::string file = LongCycles(dir, 4);
  std::vector<std::string> reorder = {file, "--click", "ReorderItem"};
  const char* cells[] = {"ReorderGrid[1,4]=2", "ReorderGrid[2,3]=1", "ReorderGrid[2,4]=4", "ReorderGrid[3,3]=2",
                         "ReorderGrid[3,4]=2", "ReorderGrid[4,3]=2", "ReorderGrid[4,4]=4"};
  for (const char* c : cells) reorder.insert(reorder.end(), {"--set", c});
  reorder.insert(reorder.end(), {"--click", "OK", "--set", "SampleGrid[A1]=1uM"});

  auto args = reorder;
  args.insert(args.end(), {"--click", "HideButton", "--set", "ListByGroup=Flowcell", "--set", "HideListBox[#1]=off",
                           "--click", "Done"});
  CliOutcome r = Cli(args);
  ASSERT_EQ(r.code, 0) << r.err;
  const json& raw = r.summary["stages"]["0"]["curves"];
  EXPECT_EQ(Column(raw, "flow_cell"), (std::vector<int>{2, 4, 2, 4}));
  EXPECT_EQ(Column(raw, "flags"), (std::vector<int>{1, 0x1001, 1, 0x1001}));
  EXPECT_EQ(r.summary["stages"]["1"]["curves"].size(), 2u);
  EXPECT_FALSE(Hidden(r.summary["grids"]["SampleGrid"][1][1]));
  // There is no third item: flow cells 1 and 3 carry no curve.
  args = reorder;
  args.insert(args.end(), {"--click", "HideButton", "--set", "ListByGroup=Flowcell", "--set", "HideListBox[#2]=off"});
  EXPECT_EQ(Cli(args).code, 2);

  // Then curve 1, the last visible one of injection 1, and back with curve 2.
  args = reorder;
  args.insert(args.end(), {"--click", "HideButton", "--set", "ListByGroup=Flowcell", "--set", "HideListBox[#1]=off",
                           "--set", "ListByGroup=Curve", "--set", "HideListBox[#0]=off", "--click", "Done"});
  r = Cli(args);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Hidden(r.summary["grids"]["SampleGrid"][1][1]));
  EXPECT_TRUE(Blocked(r.summary["grids"]["InjAnalyteGrid"][1][1]));
  EXPECT_EQ(r.summary["stages"]["1"]["curves"].size(), 1u);
  args.insert(args.end(), {"--click", "HideButton", "--set", "ListByGroup=Curve", "--set", "HideListBox[#1]=on",
                           "--click", "Done"});
  r = Cli(args);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(Hidden(r.summary["grids"]["SampleGrid"][1][1]));
  EXPECT_FALSE(Blocked(r.summary["grids"]["InjAnalyteGrid"][1][1]));
  EXPECT_EQ(Column(r.summary["stages"]["0"]["curves"], "flags"), (std::vector<int>{0x1001, 1, 1, 0x1001}));
}

// "Concentration" lists 1e-6, 1e-7, the blanks, the solvent standards and
// the unused injections, in that order, whatever the order of the table;
// "Analyte" and "Injection" hide what their items name.
TEST(CliVisibility, ConcentrationModeListsTheLargestFirstAndMarkersLast) {
  test::TempDir dir;
  const std::string file = LongCycles(dir, 5);
  const std::vector<std::string> table = {file,          "--set", "SampleGrid[A1]=0",    "--set",
                                          "SampleGrid[A2]=x", "--set", "SampleGrid[A3]=100nM", "--set",
                                          "SampleGrid[A4]=d", "--set", "SampleGrid[A5]=1uM"};
  // Item k hides the injection expected in k-th place.
  const int injectionOfItem[] = {5, 3, 1, 4, 2};
  for (int k = 0; k < 5; ++k) {
    auto args = table;
    args.insert(args.end(), {"--click", "HideButton", "--set", "ListByGroup=Concentration", "--set",
                             "HideListBox[#" + std::to_string(k) + "]=off", "--click", "Done"});
    CliOutcome r = Cli(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const json& raw = r.summary["stages"]["0"]["curves"];
    for (const auto& c : raw)
      EXPECT_EQ((c["flags"].get<int>() & 0x1000) != 0, c["injection"] == injectionOfItem[k]) << "item " << k;
  }
  // "Analyte": the second analyte's item hides its injection.
  auto args = table;
  args.insert(args.end(), {"--set", "CompoundBox=2", "--set", "InjAnalyteGrid[A3]=2", "--click", "HideButton", "--set",
                           "ListByGroup=Analyte", "--set", "HideListBox[#1]=off", "--click", "Done"});
  CliOutcome byAnalyte = Cli(args);
  ASSERT_EQ(byAnalyte.code, 0) << byAnalyte.err;
  EXPECT_EQ(Column(byAnalyte.summary["stages"]["0"]["curves"], "flags"), (std::vector<int>{1, 1, 0x1001, 1, 1}));
  // The "List by" choice stays from one opening to the next.
  args = table;
  args.insert(args.end(), {"--click", "HideButton", "--set", "ListByGroup=Injection", "--click", "Done", "--click",
                           "HideButton", "--set", "HideListBox[#0]=off", "--click", "Done"});
  CliOutcome r = Cli(args);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Column(r.summary["stages"]["0"]["curves"], "flags"), (std::vector<int>{0x1001, 1, 1, 1, 1}));
}

// Points hidden on the Crop page's result graph get cut level 11: gone from
// the Crop stage on, still there (drawn red) on the Zero stage. "Unhide
// points" on the source graph (level 12) clears them but not the level 14
// of the Data page; the Data page's graph clears every level.
TEST(CliVisibility, HiddenPointsVanishFromTheirStageOnAndComeBackBelowIt) {
  test::TempDir dir;
  const std::string file = LongCycles(dir, 2);
  const std::vector<std::string> crop = {file, "--page", "Zero", "--set", "ZeroCheck=on", "--page", "Crop",
                                         "--set", "CropCheck=on", "--select", "ToPlot=200,210,-1000,1000",
                                         "--click", "ToPlot:HidePoints"};
  auto levels = [](const json& curve) {
    std::map<int, int> count;
    for (const auto& f : curve["f"]) ++count[f.get<int>() & 0xff];
    return count;
  };
  CliOutcome r = Cli(crop, true);
  ASSERT_EQ(r.code, 0) << r.err;
  const json& s = r.summary["stages"];
  EXPECT_EQ(levels(s["0"]["curves"][0]), (std::map<int, int>{{0, 590}, {11, 11}}));
  EXPECT_EQ(s["2"]["curves"][0]["points"], 601);
  EXPECT_EQ(s["3"]["curves"][1]["points"], 151 - 11);

  auto args = crop;
  args.insert(args.end(), {"--page", "Data", "--select", "DataPlot=100,104,-1000,1000", "--click",
                           "DataPlot:HidePoints", "--page", "Crop", "--select", "FromPlot=0,600,-1000,1000", "--click",
                           "FromPlot:UnhidePoints"});
  r = Cli(args, true);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(levels(r.summary["stages"]["0"]["curves"][1]), (std::map<int, int>{{0, 596}, {14, 5}}));
  EXPECT_EQ(r.summary["stages"]["2"]["curves"][1]["points"], 596);
  EXPECT_EQ(r.summary["stages"]["3"]["curves"][1]["points"], 151);

  args.insert(args.end(), {"--page", "Data", "--select", "DataPlot=0,600,-1000,1000", "--click",
                           "DataPlot:UnhidePoints"});
  r = Cli(args, true);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(levels(r.summary["stages"]["0"]["curves"][0]), (std::map<int, int>{{0, 601}}));

  // Without a selection the menu item is not available.
  EXPECT_EQ(Cli({file, "--click", "DataPlot:HidePoints"}).code, 2);
}

// On the bound-response graph a point is excluded from the fit (0x200 in
// the raw flags and in every stage down to the Bound stage, whichever is
// its source) and brought back.
TEST(CliVisibility, HidePointsOnTheBoundGraphExcludesTheInjection) {
  test::TempDir dir;
  const std::string file = LongCycles(dir, 3);
  const std::vector<std::string> samples = {file, "--set", "SampleGrid[A1]=1uM", "--set", "SampleGrid[A2]=500nM",
                                            "--set", "SampleGrid[A3]=250nM"};
  const std::vector<std::string> stages[] = {
      {},
      {"--page", "Zero", "--set", "ZeroCheck=on", "--page", "Crop", "--set", "CropCheck=on", "--page", "Compnd",
       "--set", "ScaleCheck=on"},
  };
  for (const auto& chain : stages) {
    SCOPED_TRACE(chain.size());
    std::vector<std::string> args = samples;
    args.insert(args.end(), chain.begin(), chain.end());
    // The graph is logarithmic: x runs in powers of ten.
    args.insert(args.end(), {"--page", "Bound", "--set", "BoundCheck=on", "--select", "ToPlot=-6.4,-6.2,-1e6,1e6",
                             "--click", "ToPlot:HidePoints"});
    CliOutcome r = Cli(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Column(r.summary["stages"]["0"]["curves"], "flags"), (std::vector<int>{1, 0x201, 1}));
    for (const auto& [stage, set] : r.summary["stages"].items()) {
      if (std::stoi(stage) > 9) continue;
      ASSERT_EQ(set["curves"].size(), 3u) << stage;
      EXPECT_EQ(set["curves"][1]["flags"].get<int>() & 0x200, 0x200) << "stage " << stage;
    }
    EXPECT_TRUE(r.summary["stages"].contains(chain.empty() ? "1" : "8")) << "the Bound stage's source";
    args.insert(args.end(), {"--select", "ToPlot=-7,-5,-1e6,1e6", "--click", "ToPlot:UnhidePoints"});
    r = Cli(args);
    ASSERT_EQ(r.code, 0) << r.err;
    for (const auto& [stage, set] : r.summary["stages"].items())
      if (std::stoi(stage) <= 9) EXPECT_EQ(Column(set["curves"], "flags"), (std::vector<int>{1, 1, 1})) << "stage " << stage;
  }
}

// Two cut marks at 250 s and 450 s on the 600 s cycle of injection 3 give
// injections 3, 4 and 5; the old injection 4 becomes 6, and the sample
// cell of injection 3 is copied for the new pieces.
TEST(CliVisibility, ChoppingACycleRenumbersTheInjectionsAndTheirCells) {
  test::TempDir dir;
  const std::string file = LongCycles(dir, 4);
  CliOutcome r = Cli({file, "--set", "SampleGrid[A3]=1uM", "--set", "SampleGrid[A4]=2uM", "--select", "SampleGrid[A3]",
               "--click", "ChopItem", "--set", "ChopPlot=250", "--set", "ChopPlot=450", "--click", "OK"},
              true);
  ASSERT_EQ(r.code, 0) << r.err;
  const json& raw = r.summary["stages"]["0"]["curves"];
  EXPECT_EQ(Column(raw, "injection"), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Column(raw, "points"), (std::vector<int>{601, 601, 251, 200, 150, 601}));
  EXPECT_EQ(raw[2]["time"], json({0.0, 250.0}));
  EXPECT_EQ(raw[3]["time"], json({1.0, 200.0}));
  EXPECT_EQ(raw[4]["time"], json({1.0, 150.0}));
  EXPECT_EQ(raw[4]["t"][0], 1.0);
  EXPECT_EQ(Column(raw, "source"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  const json& grid = r.summary["grids"]["SampleGrid"];
  for (int row : {3, 4, 5}) EXPECT_EQ(grid[row][1], "1uM") << row;
  EXPECT_EQ(grid[6][1], "2uM");
  EXPECT_EQ(r.summary["stages"]["1"]["curves"].size(), 6u);
  EXPECT_EQ(r.summary["pages"]["active"], "Data");

  // Cancel, or OK without a mark, changes nothing.
  for (const char* close : {"Cancel", "OK"}) {
    std::vector<std::string> args = {file, "--select", "SampleGrid[A3]", "--click", "ChopItem"};
    if (std::string(close) == "Cancel") args.insert(args.end(), {"--set", "ChopPlot=250"});
    args.insert(args.end(), {"--click", close});
    r = Cli(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Column(r.summary["stages"]["0"]["curves"], "injection"), (std::vector<int>{1, 2, 3, 4})) << close;
  }
}

// Chopping the first of three cycles at 250 s and 450 s moves the other
// two to injections 4 and 5; points hidden on the Data graph afterwards are
// cut on every piece at their own times, the later pieces' included.
TEST(CliVisibility, ChoppingTheFirstCycleAndHidingPointsOnItsPieces) {
  test::TempDir dir;
  const std::string file = LongCycles(dir, 3);
  CliOutcome r = Cli({file, "--set", "SampleGrid[A1]=1uM", "--set", "SampleGrid[A2]=2uM", "--set", "SampleGrid[A3]=3uM",
                      "--select", "SampleGrid[A1]", "--click", "ChopItem", "--set", "ChopPlot=250", "--set",
                      "ChopPlot=450", "--click", "OK", "--select", "DataPlot=100,104,-1e6,1e6", "--click",
                      "DataPlot:HidePoints"},
                     true);
  ASSERT_EQ(r.code, 0) << r.err;
  const json& raw = r.summary["stages"]["0"]["curves"];
  EXPECT_EQ(Column(raw, "injection"), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Column(raw, "points"), (std::vector<int>{251, 200, 150, 601, 601}));
  const json& grid = r.summary["grids"]["SampleGrid"];
  const char* cells[] = {"1uM", "1uM", "1uM", "2uM", "3uM"};
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(grid[row][1], cells[row - 1]) << row;
  for (std::size_t c = 0; c < raw.size(); ++c) {
    std::vector<double> cut;
    for (std::size_t k = 0; k < raw[c]["f"].size(); ++k)
      if ((raw[c]["f"][k].get<int>() & 0xff) == 14) cut.push_back(raw[c]["t"][k].get<double>());
    EXPECT_EQ(cut, (std::vector<double>{100, 101, 102, 103, 104})) << "curve " << c;
    EXPECT_EQ(r.summary["stages"]["1"]["curves"][c]["points"], raw[c]["points"].get<int>() - 5) << "curve " << c;
  }
}

// A mark beyond the end of a curve gives it no piece but reserves its
// injection number all the same. Injection 3 is first cut at 300 s; then
// injections 2 (600 s) and 3 (300 s) are cut at 250 s and 450 s.
TEST(CliVisibility, ACutBeyondTheEndOfACurveReservesItsInjection) {
  test::TempDir dir;
  const std::string file = LongCycles(dir, 4);
  CliOutcome r = Cli({file, "--select", "SampleGrid[A3]", "--click", "ChopItem", "--select", "ChopPlot=300,320,-100,100",
               "--click", "AddCutButton", "--click", "OK", "--select", "SampleGrid[A2:A3]", "--click", "ChopItem",
               "--set", "ChopPlot=250", "--set", "ChopPlot=450", "--click", "OK"});
  ASSERT_EQ(r.code, 0) << r.err;
  const json& raw = r.summary["stages"]["0"]["curves"];
  EXPECT_EQ(Column(raw, "injection"), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9}));
  EXPECT_EQ(Column(raw, "points"), (std::vector<int>{601, 251, 200, 150, 251, 50, 300, 601}));
  EXPECT_EQ(raw[5]["time"], json({1.0, 50.0}));
  const json& grid = r.summary["grids"]["SampleGrid"];
  EXPECT_FALSE(Blocked(grid[6][1]));
  EXPECT_TRUE(Blocked(grid[7][1]));
  EXPECT_FALSE(Blocked(grid[8][1]));
}

}  // namespace
}  // namespace kelvaris

namespace kelvaris {
namespace {

// The graph properties dialog opens from the graph menu and its controls
// follow; outside it they do not exist. Menu items that are not there, or
// not available, stop the script.
TEST(CliVisibility, GraphMenuItemsAndTheirDialogsAreReachedByName) {
  test::TempDir dir;
  const std::string file = LongCycles(dir, 2);
  EXPECT_EQ(Cli({file, "--click", "DataPlot:Properties", "--set", "XTitleBox=Seconds", "--click", "OK"}).code, 0);
  EXPECT_EQ(Cli({file, "--set", "XTitleBox=Seconds"}).code, 2);
  for (const char* bad : {"DataPlot:NoSuchItem", "SampleGrid:HidePoints", "DataPlot:ZoomIn", "NoSuchItem"})
    EXPECT_EQ(Cli({file, "--click", bad}).code, 2) << bad;
  // "Chop..." belongs to the Data page.
  EXPECT_EQ(Cli({file, "--page", "Zero", "--select", "SampleGrid[A1]", "--click", "ChopItem"}).code, 2);
  for (const char* bad : {"DataPlot=1,2,3", "DataPlot=a,b,c,d", "SampleGrid[A1:Q99]", "CurveList=1,2,3,4"})
    EXPECT_EQ(Cli({file, "--select", bad}).code, 2) << bad;
}

}  // namespace
}  // namespace kelvaris
