/*
 * Runs kelvaris-cli end to end through RunCli and checks the exit code and the parsed --json
 * summary: stages of curves, grids, controls, undo, messages and fits. Each run file is written
 * into its own temporary directory, taken from test data, or made by the run generators, so no
 * state is shared between tests. Arguments act in order, so a --page selects the page whose
 * controls the following --set and --click reach, and a --click on a dialog's button makes the
 * arguments after it work that dialog. Exit code 0 means success, 1 a failed load and 2 a refused
 * argument.
 */
#include "cli/cli_runner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "analysis/display_units.h"
#include "synthetic_plain_text.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Holds the exit code and the text of both streams from one run, so that a failed assertion can
// print err.
struct CliRun {
  int code;
  std::string out, err;
};

CliRun RunTool(std::vector<std::string> args) {
  std::ostringstream out, err;
  int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(Cli, PrintsTheRawCurvesOfALoadedFile) {
  test::TempDir dir;
  // Four columns make two pairs of time and response, so stage 0 holds two curves of three points
  // each.
  const std::string path = dir.Write("run.txt", "0\t1\t0\t10\n1\t2\t1\t20\n2\t4\t2\t40\n");
  CliRun r = RunTool({path, "--points", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["data_loaded"]);
  EXPECT_EQ(j["caption"], "Kelvaris - run");
  const auto& curves = j["stages"]["0"]["curves"];
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[1]["injection"], 2);
  EXPECT_EQ(curves[1]["points"], 3);
  // Curve 2's responses add up as 10 + 20 + 40 = 70. "time" holds its first and last times, 0 and
  // 2.
  EXPECT_EQ(curves[1]["sum"], 70.0);
  EXPECT_EQ(curves[1]["time"], nlohmann::json({0.0, 2.0}));
  EXPECT_EQ(curves[0]["r"], nlohmann::json({1.0, 2.0, 4.0}));
  EXPECT_EQ(j["stages"]["0"]["capacity"], 3);
}

// A compound document names the instrument, its temperature and flow rate.
TEST(Cli, TheSummaryReportsTheRunAsTheFileDescribesIt) {
  CliRun r = RunTool({test::DataFile("t200_her2_her3_immobilization.blr"), "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["instrument_kind"], 4);
  EXPECT_EQ(j["temperature"], 25.004);
  EXPECT_EQ(j["flow_rate"], 10.0);
  EXPECT_EQ(j["stages"]["0"]["curves"].size(), 4u);
}

TEST(Cli, GridCellsAreTypedByLabelOrPositionAndShownWithTheirMarks) {
  test::TempDir dir;
  // Three pairs of columns give three curves, which are also the three rows of the sample grid.
  const std::string path = dir.Write("run.txt", "0\t1\t0\t10\t0\t5\n1\t2\t1\t20\t1\t6\n2\t4\t2\t40\t2\t7\n");
  // The two ways to address a cell: "A2" is column A, row 2 (sample[2][1]), and "1,2" is row 1,
  // column 2 (sample[1][2]).
  CliRun r = RunTool({path, "--set", "RowBox=2", "--set", "SampleGrid[A2]=10nM", "--set", "SampleGrid[1,2]=x",
                      "--page", "Zero", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  const auto& sample = j["grids"]["SampleGrid"];
  EXPECT_EQ(sample[0], nlohmann::json({"", "A", "B"}));
  EXPECT_EQ(sample[2][1], "10nM");
  EXPECT_EQ(sample[1][2], "x");
  // A blocked cell comes back as an object with its text and a blocked flag, instead of a plain
  // string.
  EXPECT_EQ(sample[2][2], nlohmann::json({{"text", ""}, {"blocked", true}}));
  EXPECT_EQ(j["grids"]["InjAnalyteGrid"][1][2], nlohmann::json({{"text", "1"}, {"blocked", true}}));
  // "10nM" in row 2 becomes 1e-8 M on curve 2.
  EXPECT_EQ(j["stages"]["0"]["curves"][1]["concentration"], 1e-8);
  EXPECT_EQ(j["stages"]["1"]["curves"].size(), 3u);
  EXPECT_EQ(j["analytes"], nlohmann::json::parse(R"([{"name": "Analyte 1", "mw": ""}])"));

  // Without RowBox set, each of these is refused with exit code 2: an unknown column letter,
  // column B, row 0, and a cell address on CurveList.
  for (const char* bad : {"SampleGrid[Q9]=1", "SampleGrid[B2]=1", "SampleGrid[0,1]=1", "CurveList[A1]=1"}) {
    CliRun b = RunTool({path, "--set", bad});
    EXPECT_EQ(b.code, 2) << bad;
  }
}

TEST(Cli, Latin1NamesAndCellsReachTheSummaryAsUtf8) {
  // Instrument PCs write Latin-1: a file name with "é" and a typed "µ" (the
  // byte B5) used to abort the summary.
  test::TempDir dir;
  // The file name carries the Latin-1 byte E9. The first cell has a lone Latin-1 B5, and the
  // second already has the UTF-8 pair C2 B5.
  const std::string path = dir.Write("r\xe9sum\xe9.txt", "0\t1\t0\t10\n1\t2\t1\t20\n2\t4\t2\t40\n");
  CliRun r = RunTool({path, "--set", "SampleGrid[A1]=10\xb5M", "--set", "SampleGrid[A2]=5 \xc2\xb5M", "--page", "Zero", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["caption"], "Kelvaris - r\xc3\xa9sum\xc3\xa9");
  EXPECT_EQ(j["data_file"], dir.Path() + "/r\xc3\xa9sum\xc3\xa9.txt");
  EXPECT_EQ(j["grids"]["SampleGrid"][1][1], "10\xc2\xb5M");
  EXPECT_EQ(j["grids"]["SampleGrid"][2][1], "5 \xc2\xb5M") << "UTF-8 stays as it is";
  // 10 µM gives 1e-5 M.
  EXPECT_EQ(j["stages"]["0"]["curves"][0]["concentration"], 1e-5) << "the byte is still the micro sign";
}

TEST(Cli, ExitCodesTellFailedLoadsFromBadArguments) {
  test::TempDir dir;
  // A missing file is a load failure, exit code 1. Because of --json, the message also appears in
  // the summary's messages with its caption.
  CliRun missing = RunTool({dir.Path() + "/none.txt", "--json"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("File Read Error: Unable to open file"), std::string::npos);
  auto j = nlohmann::json::parse(missing.out);
  EXPECT_EQ(j["messages"][0]["caption"], "File Read Error");

  // None of these lists names a data file. Each is still refused as an argument error, with exit
  // code 2 and the tool's prefix on err.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--set", "NoSuchBox=1"}, {"--set", "FcListBox=Fc 9"}, {"--page", "Nowhere"},
           {"--answer", "maybe"}, {"--frobnicate"}, {"--set"}, {"--option", "Merge=on"}}) {
    CliRun r = RunTool(args);
    EXPECT_EQ(r.code, 2) << args[0];
    EXPECT_NE(r.err.find("kelvaris-cli: "), std::string::npos) << args[0];
  }
}

TEST(Cli, ControlsAreSetThroughTheirHandlers) {
  test::TempDir dir;
  const std::string path = dir.Write("run.txt", "0\t1\t0\t10\n1\t2\t1\t20\n2\t4\t2\t40\n");
  // "#1" picks an item by its index, and the summary reports that index, 1.
  CliRun r = RunTool({path, "--set", "FcListBox=#1", "--set", "AllPointAction=on", "--page", "Zero", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["controls"]["FcListBox"], 1);
  EXPECT_EQ(j["controls"]["AllPointAction"], true);
  EXPECT_EQ(j["pages"]["active"], "Zero");
}

TEST(Cli, StageSwitchesBoxesAndUndoAreReachable) {
  test::TempDir dir;
  // Curve 1 has responses 1, 2, 4 and 5 at times 0 to 3 s.
  const std::string path = dir.Write("run.txt", "0\t1\t0\t10\n1\t2\t1\t20\n2\t4\t2\t40\n3\t5\t3\t50\n");
  // The three settings leave three undo entries. The click undoes the last one, so the cursor
  // stands at 2 and StopZeroBox goes back to 1.50.
  CliRun r = RunTool({path, "--page", "Zero", "--set", "ZeroCheck=on", "--set", "StartZeroBox=0",
                      "--set", "StopZeroBox=0", "--click", "UndoButton", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["undo"], nlohmann::json({{"entries", 3}, {"cursor", 2}}));
  EXPECT_EQ(j["controls"]["StopZeroBox"], "1.50") << "undone";
  EXPECT_EQ(j["controls"]["StartZeroBox"], "0");
  // The window 0 to 1.5 s: the mean of 1 and 2 is taken off.
  EXPECT_EQ(j["stages"]["2"]["curves"][0]["time"], nlohmann::json({0.0, 3.0}));
  // The mean of 1 and 2 is 1.5: 1 - 1.5 = -0.5 at 0 s and 5 - 1.5 = 3.5 at 3 s.
  EXPECT_EQ(j["stages"]["2"]["curves"][0]["response"], nlohmann::json({-0.5, 3.5}));
}

// Eight injections on four flow cells, the first three solvent standards
// and the last a blank, from the generator.
std::string FourFlowCellRun(const test::TempDir& dir) {
  // The other RunShape fields keep their defaults.
  synth::RunShape shape;
  shape.curves = 8;
  shape.points = 600;
  shape.flowCells = 4;
  shape.solventStandards = 3;
  return dir.Write("run.txt", synth::FlowCellLabelledText(shape));
}

TEST(Cli, AFourFlowCellRunIsAlignedReferencedAndSolventCorrected) {
  test::TempDir dir;
  const std::string path = FourFlowCellRun(dir);
  // Rows A1 to A3 are named as the solvent standards. The steps are an Align window of 10 to 40 s,
  // reference flow cell #1, and a DMSO window of 20 to 40 s with the injection end at 60 s.
  CliRun r = RunTool({path, "--set", "SampleGrid[A1]=dmso", "--set", "SampleGrid[A2]=dmso", "--set",
                      "SampleGrid[A3]=dmso", "--page", "Align", "--set", "StartAlignBox=10", "--set",
                      "StopAlignBox=40", "--set", "AlignCheck=on", "--page", "Ref", "--set", "ReferenceCombo=#1",
                      "--page", "Dmso", "--set", "StartDMSOBox=20", "--set", "StopDMSOBox=40", "--set",
                      "InjEndBox=60", "--set", "DMSOGroup=#1", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["messages"].empty()) << j["messages"];
  EXPECT_NEAR(j["stages"]["4"]["curves"][0]["injection_time"].get<double>(), 19.5, 0.05) << "the foot of the bulk step";
  // 8 injections times 3 flow cells that are not the reference gives 24 curves.
  EXPECT_EQ(j["stages"]["5"]["curves"].size(), 24u) << "flow cells 2 to 4 of every injection";
  // Taking out the 3 standards leaves 5 injections, and 5 times 3 flow cells gives 15 curves.
  EXPECT_EQ(j["stages"]["6"]["curves"].size(), 15u) << "the samples only";
  ASSERT_EQ(j["solvent"].size(), 3u);
  for (const auto& line : j["solvent"]) {
    // The artefact the generator puts on the active flow cells.
    EXPECT_NEAR(line["coefficients"][0].get<double>(), 0.3, 0.08) << line;
    EXPECT_NEAR(line["coefficients"][1].get<double>(), 0.05, 0.015) << line;
  }
}

TEST(Cli, AProcessedRunIsBlankedAndGivesTheBoundTable) {
  test::TempDir dir;
  const std::string path = FourFlowCellRun(dir);
  // A4 to A7 hold a halving series from 1 µ to 0.125 µ, and A8 = 0 is the blank. Each sample is
  // blanked by the closest blank, and the Bound window is 40 to 55 s.
  CliRun r = RunTool({path, "--set", "SampleGrid[A1]=dmso", "--set", "SampleGrid[A2]=dmso", "--set",
                      "SampleGrid[A3]=dmso", "--set", "SampleGrid[A4]=1u", "--set", "SampleGrid[A5]=0.5u", "--set",
                      "SampleGrid[A6]=0.25u", "--set", "SampleGrid[A7]=0.125u", "--set", "SampleGrid[A8]=0",
                      "--page", "Ref", "--set", "ReferenceCombo=#1", "--page", "Blank", "--set",
                      "BlankGroup=Closest", "--page", "Bound", "--set", "StartBoundBox=40", "--set",
                      "StopBoundBox=55", "--set", "BoundCheck=on", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["messages"].empty()) << j["messages"];
  // 4 samples plus the blank, times 3 flow cells, gives 15 curves.
  EXPECT_EQ(j["stages"]["7"]["curves"].size(), 15u) << "samples and blank of flow cells 2 to 4";
  EXPECT_EQ(j["controls"]["BlankWarningLabel"], "");
  const auto& bound = j["bound"];
  ASSERT_EQ(bound.size(), 12u) << "four samples on three flow cells";
  for (const auto& entry : bound) {
    // (55 - 40) / 0.5 + 1 = 31 points.
    EXPECT_EQ(entry["points"], 31) << "40 to 55 s, both ends included, at 0.5 s";
    EXPECT_EQ(entry["analyte"], 1);
    // The group's largest response is the top concentration's.
    double top = 0;
    for (const auto& other : bound)
      if (other["flow_cell"] == entry["flow_cell"]) top = std::max(top, other["response"].get<double>());
    EXPECT_DOUBLE_EQ(entry["rmax_estimate"].get<double>(), top);
    EXPECT_GT(entry["kd_estimate"].get<double>(), 0);
  }
  // The first entry is injection 4, whose "1u" gives 1e-6 M.
  EXPECT_EQ(bound[0]["concentration"], 1e-6);
  EXPECT_EQ(bound[0]["injection"], 4);
}

TEST(Cli, TheAffinityFitIsReportedWithTheTableTexts) {
  test::TempDir dir;
  std::vector<std::string> args{dir.Write("run.txt", test::IsothermRunText())};
  // Here the cells are addressed by label, A1 to A4, rather than by row and column as in the
  // Result test.
  for (int k = 1; k <= 4; ++k)
    args.insert(args.end(), {"--set", "SampleGrid[A" + std::to_string(k) + "]=" + test::kIsothermSamples[k - 1]});
  // FitFcTab=#1 picks the first fit tab, which is flow cell 2 once flow cell #1 is the reference.
  args.insert(args.end(), {"--page", "Ref", "--set", "ReferenceCombo=#1", "--page", "Bound", "--set",
                           "StartBoundBox=15", "--set", "StopBoundBox=25", "--set", "BoundCheck=on", "--page",
                           "Affinity", "--set", "FitFcTab=#1", "--set", "FitCheck=on", "--json"});
  CliRun r = RunTool(args);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["affinity_flow_cells"].size(), 1u);
  EXPECT_EQ(j["affinity_flow_cells"][0]["flow_cell"], 2);
  EXPECT_NEAR(j["affinity_flow_cells"][0]["global_rmax"].get<double>(), 100, 1e-4);
  EXPECT_EQ(j["affinity_flow_cells"][0]["warning"], "");
  ASSERT_EQ(j["affinity"].size(), 1u);
  const auto& a = j["affinity"][0];
  // A one-site fit of the isotherm gives a KD of 1e-5 and an Rmax of 100, within the tolerances.
  EXPECT_NEAR(a["kd"].get<double>(), 1e-5, 1e-11);
  EXPECT_NEAR(a["rmax1"].get<double>(), 100, 1e-4);
  EXPECT_EQ(a["texts"]["kd2"], "---") << "one site";
  EXPECT_TRUE(a["kd2"].is_null()) << "one site";
  EXPECT_EQ(j["grids"]["KmGrid"][1][2], WithMicroSign(a["texts"]["kd1"].get<std::string>()))
      << "the table shows the same text, with the micro sign";

  // A click on the "2" cell gives the analyte a second site: four
  // parameters for three points.
  args.pop_back();
  args.insert(args.end(), {"--click", "KmGrid[1,1]", "--json"});
  r = RunTool(args);
  ASSERT_EQ(r.code, 0) << r.err;
  j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["affinity_flow_cells"][0]["warning"], "More parameters than points in fit for flowcell 2.");
  // The refused fit has no results: where the page reads "---" the summary
  // gives no number, neither the starting values nor the first fit's Rmax.
  const auto& refused = j["affinity"][0];
  EXPECT_EQ(refused["texts"]["kd1"], "---");
  // Every value and every error is null.
  for (const char* key : {"kd", "kd_error", "kd2", "kd2_error", "rmax1", "rmax1_error", "rmax2", "rmax2_error"})
    EXPECT_TRUE(refused[key].is_null()) << key << ": " << refused[key];
  EXPECT_TRUE(j["affinity_flow_cells"][0]["global_rmax"].is_null()) << j["affinity_flow_cells"][0];
  EXPECT_TRUE(j["affinity_flow_cells"][0]["global_rmax_error"].is_null()) << j["affinity_flow_cells"][0];
}


// A generated 1:1 run from Load to ka, kd and KD; the options dialog is
// worked by the arguments after the button that opens it.
TEST(Cli, AGeneratedRunIsFittedAndTheOptionsDialogIsPlayed) {
  test::TempDir dir;
  // A default shape. Its ka and kd are the values the fit must find.
  const synth::RunShape shape;
  std::vector<std::string> args{dir.Write("run.txt", synth::HeaderlessText(shape))};
  const char* cells[] = {"1uM", "500nM", "250nM", "125nM", "62.5nM", "31.25nM", "15.625nM", "0"};
  // Rows 1 to 8 get a halving series from 1 µM down to 15.625 nM, and the blank 0 last.
  for (int k = 0; k < 8; ++k) args.insert(args.end(), {"--set", "SampleGrid[" + std::to_string(k + 1) + ",1]=" + cells[k]});
  // The Kinetics page with the ka/kd button on and a window of 20 to 80 s, then the options dialog
  // opened twice.
  args.insert(args.end(), {"--page", "Kinetics", "--set", "KinkakdButton=on", "--set", "StartKinBox=20", "--set",
                           "EndKinBox=80",
                           // A refused link keeps the dialog open; the next OK closes it.
                           "--click", "OptionsButton", "--set", "LinkGrid[3,5]=3", "--click", "OK", "--set",
                           "LinkGrid[3,5]=1", "--set", "MaxIterBox=50", "--click", "OK",
                           // Left open at the next argument: cancelled.
                           "--click", "OptionsButton", "--set", "MaxIterBox=7", "--click", "FitButton", "--json"});
  CliRun r = RunTool(args);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  // The only message is the one from the refused link.
  ASSERT_EQ(j["messages"].size(), 1u);
  EXPECT_EQ(j["messages"][0]["text"], "Curve is linked to itself (3)");
  const auto& kinetics = j["kinetics"];
  // Seven kinetics entries, one for each of the eight rows except the blank.
  ASSERT_EQ(kinetics.size(), 7u) << "the blank has no model";
  const auto& leader = kinetics[0];
  EXPECT_EQ(leader["model"], 2);
  EXPECT_EQ(leader["row"], 1);
  EXPECT_EQ(leader["status"], "Fit OK");
  // The fitted ka and kd must lie within 2% and 3% of the generator's values.
  EXPECT_NEAR(leader["params"]["ka"][0].get<double>() / shape.ka, 1, 0.02);
  EXPECT_NEAR(leader["params"]["kd"][0].get<double>() / shape.kd, 1, 0.03);
  EXPECT_GT(leader["params"]["kd"][1].get<double>(), 0) << "its standard error";
  // The kd text in the summary is the same as the text shown in KinGrid row 1, column 4.
  EXPECT_EQ(leader["kd_text"], j["grids"]["KinGrid"][1][4]);
  EXPECT_EQ(j["controls"]["KinkakdButton"], true);
  EXPECT_EQ(j["pages"]["captions"][10], "KINETICS");
}

}  // namespace
}  // namespace kelvaris
