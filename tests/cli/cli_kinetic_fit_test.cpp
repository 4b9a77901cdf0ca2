// The kinetic fit as a user meets it: on real runs, fitted again, with the
// window typed after the model, and on two flow cells one after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "synthetic_plain_text.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

nlohmann::json Summary(std::vector<std::string> args) {
  std::ostringstream out, err;
  args.push_back("--json");
  EXPECT_EQ(RunCli(args, out, err), 0) << err.str();
  return nlohmann::json::parse(out.str());
}

// The first kinetics entry of a flow cell: the leader of its first row.
nlohmann::json Leader(const nlohmann::json& j, int flowCell) {
  for (const auto& k : j["kinetics"])
    if (k["flow_cell"] == flowCell) return k;
  ADD_FAILURE() << "no kinetics for flow cell " << flowCell;
  return {};
}

TEST(CliKineticFit, KdHeldAtZeroOnARealRunLeavesKaAtTheOptimumUnderThatLimit) {
  // The compound document's binding run, referenced, 1:1 on flow cell 4:
  // the dissociation does not measurably fall within the window, so kd
  // reaches 0. scipy's least_squares with kd >= 0 on the same stage points
  // (tolerances 1e-15) ends at ka 1689230.101, Rmax 16.66336925.
  const nlohmann::json j = Summary(
      {test::DataFile("t200_b2_binding.blr"), "--page", "Zero", "--set", "StartZeroBox=100", "--set", "StopZeroBox=109",
       "--set", "ZeroCheck=on", "--page", "Crop", "--set", "StartCropBox=50", "--set", "StopCropBox=970", "--set",
       "CropCheck=on", "--page", "Ref", "--set", "ReferenceCombo=Flowcell 3", "--page", "Kinetics", "--set",
       "KinFcTab=Flowcell 4", "--set", "KinkakdButton=on", "--set", "StartKinBox=109.9", "--set", "EndKinBox=460.3",
       "--click", "FitButton"});
  const nlohmann::json k = Leader(j, 4);
  const double kaError = k["params"]["ka"][1];
  EXPECT_NEAR(k["params"]["ka"][0].get<double>(), 1689230.101, 0.01 * kaError);
  EXPECT_NEAR(k["params"]["rmax"][0].get<double>(), 16.66336925, 0.01 * k["params"]["rmax"][1].get<double>());
  EXPECT_EQ(k["params"]["kd"][0], 0.0);
  EXPECT_EQ(k["status"], "Fit OK; kd at its limit 0: the dissociation is too slow to measure in this window");
  EXPECT_EQ(k["at_limit"], nlohmann::json::array({"kd"}));
  EXPECT_EQ(k["kd_text"], "n.d.") << "no KD from kd = 0";
  EXPECT_EQ(j["grids"]["KinGrid"][1][4], "n.d.");
  EXPECT_EQ(j["controls"]["KinWarningLabel"], "kd at its limit 0: the dissociation is too slow to measure in this window");
}

TEST(CliKineticFit, AKdTheDataCannotPlaceHasAnIntervalOpenBelow) {
  // The same fit as above, kd at 0, with its intervals: kd's is open below
  // (null) and bounded above; ka's and Rmax's close round their values.
  // The bounds are scipy's profile of the same stage points (each of ka, kd
  // and Rmax >= 0), to 3 significant digits: `build/bin/kelvaris-cli
  // tests/data/t200_b2_binding.blr` with the arguments below and
  // `--points --json t200.json`, then
  //   /usr/bin/python3 tools/profile_reference.py --points t200.json 4
  // (ours agree to 1e-8; no KD, since kd = 0).
  const nlohmann::json j = Summary(
      {test::DataFile("t200_b2_binding.blr"), "--page", "Zero", "--set", "StartZeroBox=100", "--set", "StopZeroBox=109",
       "--set", "ZeroCheck=on", "--page", "Crop", "--set", "StartCropBox=50", "--set", "StopCropBox=970", "--set",
       "CropCheck=on", "--page", "Ref", "--set", "ReferenceCombo=Flowcell 3", "--page", "Kinetics", "--set",
       "KinFcTab=Flowcell 4", "--set", "KinkakdButton=on", "--set", "StartKinBox=109.9", "--set", "EndKinBox=460.3",
       "--click", "FitButton", "--click", "IntervalsButton"});
  const nlohmann::json k = Leader(j, 4);
  ASSERT_TRUE(k.contains("intervals"));
  EXPECT_TRUE(k["intervals"]["kd"][0].is_null());
  EXPECT_GT(k["intervals"]["kd"][1].get<double>(), 0);
  for (const char* name : {"ka", "rmax"}) {
    const double value = k["params"][name][0];
    EXPECT_LT(k["intervals"][name][0].get<double>(), value) << name;
    EXPECT_GT(k["intervals"][name][1].get<double>(), value) << name;
  }
  const std::vector<std::string> checks = k["checks"];
  EXPECT_NE(std::find(checks.begin(), checks.end(), "kd is not determined by the data: its interval is open below"),
            checks.end());
  const struct {
    const char* name;
    int side;
    double scipy;
  } references[] = {{"ka", 0, 1673979.046}, {"ka", 1, 1704529.629},     {"rmax", 0, 16.56991173},
                    {"rmax", 1, 16.75817091}, {"kd", 1, 7.219748156e-07}};
  for (const auto& r : references)
    EXPECT_NEAR(k["intervals"][r.name][r.side].get<double>(), r.scipy, 1e-3 * r.scipy) << r.name << " side " << r.side;
  EXPECT_FALSE(k["intervals"].contains("KD")) << "no KD from kd = 0";
}

// The README's tour on the bundled example, up to the 1:1 fit.
std::vector<std::string> TourArguments() {
  std::vector<std::string> args{std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_run.txt"};
  const char* cells[] = {"1000nM", "500nM", "250nM", "125nM", "62.5nM", "31.25nM", "15.63nM", "0"};
  for (int k = 0; k < 8; ++k) args.insert(args.end(), {"--set", "SampleGrid[A" + std::to_string(k + 1) + "]=" + cells[k]});
  for (const char* a : {"--page", "Zero", "--set", "StartZeroBox=10", "--set", "StopZeroBox=19", "--set", "ZeroCheck=on",
                        "--page", "Kinetics", "--set", "KinkakdButton=on", "--set", "StartKinBox=20", "--set",
                        "EndKinBox=80", "--click", "FitButton"})
    args.push_back(a);
  return args;
}

TEST(CliKineticFit, FittingAgainAtTheOptimumKeepsTheFitAndItsErrors) {
  const nlohmann::json once = Leader(Summary(TourArguments()), 1);
  std::vector<std::string> twice = TourArguments();
  twice.insert(twice.end(), {"--click", "FitButton"});
  const nlohmann::json again = Leader(Summary(twice), 1);
  EXPECT_EQ(once["status"], "Fit OK");
  EXPECT_EQ(again["status"], "Fit OK");
  for (const char* p : {"ka", "kd", "rmax"}) {
    const double value = once["params"][p][0], error = once["params"][p][1];
    EXPECT_GT(error, 0) << p;
    EXPECT_NEAR(again["params"][p][0].get<double>(), value, 1e-3 * error) << p;
    EXPECT_NEAR(again["params"][p][1].get<double>(), error, 1e-3 * error) << p;
  }
}

TEST(CliKineticFit, AnEstimateFromTheDefaultWindowIsRedoneForTheWindowTypedAfterIt) {
  // The grating-coupled interferometry export, flow cell 4, injection
  // 1.5-5.5 s. Chosen before the window is typed, the model's estimate
  // comes from the default window (Rmax 0 there); Fit must estimate again
  // and so end where the fit of the model chosen after the window ends.
  auto fit = [](bool modelFirst) {
    std::vector<std::string> args{test::DataFile("exports/gci_ZIKV_DMSO.csv")};
    for (int k = 1; k <= 4; ++k) args.insert(args.end(), {"--set", "SampleGrid[A" + std::to_string(k) + "]=10uM"});
    args.insert(args.end(), {"--page", "Kinetics", "--set", "KinFcTab=Flowcell 4"});
    const std::vector<std::string> model{"--set", "KinkakdButton=on"};
    const std::vector<std::string> window{"--set", "StartKinBox=1.5", "--set", "EndKinBox=5.5"};
    for (const auto* part : modelFirst ? std::vector{&model, &window} : std::vector{&window, &model})
      args.insert(args.end(), part->begin(), part->end());
    args.insert(args.end(), {"--click", "FitButton"});
    return Leader(Summary(args), 4);
  };
  const nlohmann::json late = fit(true), early = fit(false);
  EXPECT_NE(late["status"], "Parameter has no effect");
  EXPECT_EQ(late["status"], early["status"]);
  EXPECT_GT(late["params"]["rmax"][0].get<double>(), 0);
  for (const char* p : {"ka", "kd", "rmax"})
    EXPECT_NEAR(late["params"][p][0].get<double>(), early["params"][p][0].get<double>(),
                1e-9 * std::fabs(early["params"][p][0].get<double>()))
        << p;
}

TEST(CliKineticFit, FittingASecondFlowCellLeavesTheFirstAsItWasAndBothReplay) {
  // Two active flow cells with a model each, fitted one after the other:
  // the second fit leaves the first flow cell's table as its fit left it,
  // and the method replayed on its own run fits both again.
  test::TempDir dir;
  synth::RunShape shape;
  shape.flowCells = 3;
  const std::string run = dir.Write("run.txt", synth::FlowCellLabelledText(shape));
  std::vector<std::string> args{run};
  const char* cells[] = {"1uM", "500nM", "250nM", "125nM", "62.5nM", "31.25nM", "15.625nM", "0"};
  for (int k = 0; k < 8; ++k) args.insert(args.end(), {"--set", "SampleGrid[A" + std::to_string(k + 1) + "]=" + cells[k]});
  for (const char* a : {"--page", "Ref", "--set", "ReferenceCombo=Flowcell 1", "--page", "Kinetics", "--set",
                        "KinFcTab=Flowcell 3", "--set", "KinkakdButton=on", "--set", "StartKinBox=20", "--set",
                        "EndKinBox=80", "--set", "KinFcTab=Flowcell 2", "--set", "KinkakdButton=on", "--set",
                        "StartKinBox=20", "--set", "EndKinBox=80", "--click", "FitButton"})
    args.push_back(a);
  std::vector<std::string> both = args;
  const std::string method = dir.Path() + "/both.kvx";
  both.insert(both.end(), {"--set", "KinFcTab=Flowcell 3", "--click", "FitButton", "--set", "KinFcTab=Flowcell 2",
                           "--save-method", method});
  const nlohmann::json first = Summary(args), after = Summary(both);
  EXPECT_EQ(Leader(first, 2)["status"], "Fit OK");
  EXPECT_EQ(Leader(after, 2)["status"], "Fit OK");
  EXPECT_EQ(Leader(after, 3)["status"], "Fit OK");
  EXPECT_EQ(after["grids"]["KinGrid"], first["grids"]["KinGrid"]) << "flow cell 2's table";

  std::ostringstream out, err;
  const std::string results = dir.Path() + "/results.csv";
  EXPECT_EQ(RunCli({"--method", method, "--results", results, run}, out, err), 0) << err.str();
  std::ifstream in(results);
  const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(table.find("failed"), std::string::npos) << table;
  EXPECT_EQ(table.find("Parameter has no effect"), std::string::npos) << table;
}

}  // namespace
}  // namespace kelvaris
