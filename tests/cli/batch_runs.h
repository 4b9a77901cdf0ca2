// Generated runs for the batch tests, the interactive analysis of one run
// (page by page, as a user would through kelvaris-cli), and the comparison
// of a result-table row with that analysis.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/results_table.h"
#include "synthetic_run.h"

namespace kelvaris::test {

// Run k: a 1:1 dilution series whose kd grows by a fifth from run to run.
inline synth::RunShape BatchRunShape(int k) {
  synth::RunShape shape;
  shape.seed = static_cast<unsigned>(k + 1);
  shape.kd = 1e-3 * (1 + 0.2 * k);
  return shape;
}

// Samples, bound window, affinity fit, the ka kd model over 20..80 s, Fit.
// With `mass` the samples are typed in ug/ml, as of an analyte of 100000
// g/mol without its MW (1 uM is 100 ug/ml).
inline std::vector<std::string> InteractiveAnalysis(const std::string& run, bool mass = false) {
  std::vector<std::string> args{run};
  const char* molar[] = {"1uM", "500nM", "250nM", "125nM", "62.5nM", "31.25nM", "15.625nM", "0"};
  const char* grams[] = {"100ug/ml", "50ug/ml", "25ug/ml", "12.5ug/ml", "6.25ug/ml", "3.125ug/ml", "1.5625ug/ml", "0"};
  for (int k = 0; k < 8; ++k)
    args.insert(args.end(), {"--set", "SampleGrid[" + std::to_string(k + 1) + ",1]=" + (mass ? grams : molar)[k]});
  for (const char* a : {"--page", "Bound", "--set", "StartBoundBox=70", "--set", "StopBoundBox=79", "--set",
                        "BoundCheck=on", "--page", "Affinity", "--set", "FitCheck=on", "--page", "Kinetics", "--set",
                        "KinkakdButton=on", "--set", "StartKinBox=20", "--set", "EndKinBox=80", "--click", "FitButton"})
    args.push_back(a);
  return args;
}

inline nlohmann::json InteractiveSummary(std::vector<std::string> args) {
  std::ostringstream out, err;
  args.push_back("--json");
  EXPECT_EQ(RunCli(args, out, err), 0) << err.str();
  return nlohmann::json::parse(out.str());
}

// The row's numbers against the summary of the interactive analysis. The
// batch fit starts from the method's values and the interactive one from
// its estimates: both end at the same minimum within the fit's tolerance.
inline void ExpectRowMatchesSummary(const ResultRow& row, const nlohmann::json& j) {
  SCOPED_TRACE(row[rcRunFile]);
  ASSERT_EQ(row[rcStatus], "ok") << row[rcWarnings];
  auto near = [](const std::string& text, double expected, const char* what) {
    ASSERT_FALSE(text.empty()) << what;
    EXPECT_NEAR(std::stod(text) / expected, 1, 1e-5) << what;
  };
  const auto& affinity = j["affinity"][0];
  near(row[rcAffinityKD], affinity["kd"].get<double>(), "affinity KD");
  near(row[rcAffinityKDError], affinity["kd_error"].get<double>(), "affinity KD error");
  near(row[rcAffinityRmax], affinity["rmax1"].get<double>(), "affinity Rmax");
  const auto& leader = j["kinetics"][0];
  near(row[rcKa], leader["params"]["ka"][0].get<double>(), "ka");
  near(row[rcKaError], leader["params"]["ka"][1].get<double>(), "ka error");
  near(row[rcKd], leader["params"]["kd"][0].get<double>(), "kd");
  near(row[rcKineticRmax], leader["params"]["rmax"][0].get<double>(), "kinetic Rmax");
  near(row[rcKineticKD], leader["params"]["kd"][0].get<double>() / leader["params"]["ka"][0].get<double>(), "kinetic KD");
  // The table's Res sd cell, written with three decimals.
  ASSERT_FALSE(row[rcResSd].empty());
  EXPECT_NEAR(std::stod(row[rcResSd]), std::stod(j["grids"]["KinGrid"][1][5].get<std::string>()), 0.0005);
  EXPECT_EQ(row[rcConcentrationUnit], affinity["concentration_unit"]);
  EXPECT_EQ(row[rcConcentrationUnit], leader["concentration_unit"]);
  EXPECT_EQ(row[rcLigand], j["ligands"][1]);
  EXPECT_EQ(row[rcAnalyte], j["analytes"][0]["name"]);
  EXPECT_TRUE(row[rcKm].empty()) << "the ka kd model has no km";
}

}  // namespace kelvaris::test
