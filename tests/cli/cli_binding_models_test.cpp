// A later model chosen by name in the Kinetics page's model list from the
// command line, estimated and fitted on a run made with that model: the
// summary names its parameters as the model does, and the fit finds the
// run's values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "model/binding_models.h"
#include "model/curve_kinetics.h"
#include "test_support.h"

namespace kelvaris {
namespace {

constexpr double kConcentrations[] = {5e-7, 2.5e-7, 1.25e-7, 6.25e-8};

// Pair-column text (time TAB response per curve) of two-state curves
// injected from 20 to 120 s, a point every half second to 300 s, with a
// ripple of ±0.05 RU.
std::string TwoStateRunText(const BindingRates& rates) {
  std::vector<double> t;
  for (int i = 0; i <= 600; ++i) t.push_back(0.5 * i);
  std::vector<std::vector<double>> y;
  for (double c : kConcentrations) {
    const BindingInjection injection{20, 120, c};
    y.emplace_back(t.size());
    EXPECT_EQ(EvaluateBinding(BindingModel::TwoState, rates, {&injection, 1}, t.data(), y.back().data(),
                              static_cast<int>(t.size())),
              0);
  }
  std::string text;
  char cell[64];
  for (std::size_t i = 0; i < t.size(); ++i) {
    for (std::size_t k = 0; k < y.size(); ++k) {
      const double ripple = 0.05 * std::sin(0.9 * static_cast<double>(i) + static_cast<double>(k));
      std::snprintf(cell, sizeof cell, "%s%.2f\t%.5f", k ? "\t" : "", t[i], y[k][i] + ripple);
      text += cell;
    }
    text += '\n';
  }
  return text;
}

TEST(CliBindingModels, TwoStateChosenByNameEstimatesAndFitsWithItsOwnNames) {
  BindingRates truth;
  truth.ka1 = 1e5, truth.kd1 = 1e-2, truth.ka2 = 5e-3, truth.kd2 = 2e-3, truth.rmax1 = 50;
  test::TempDir dir;
  std::vector<std::string> args{dir.Write("run.txt", TwoStateRunText(truth))};
  const char* cells[] = {"500nM", "250nM", "125nM", "62.5nM"};
  for (int k = 0; k < 4; ++k) args.insert(args.end(), {"--set", "SampleGrid[A" + std::to_string(k + 1) + "]=" + cells[k]});
  for (const char* a : {"--page", "Kinetics", "--set", "KinModelBox=two state", "--set", "StartKinBox=20", "--set",
                        "EndKinBox=120", "--click", "EstimateButton", "--click", "FitButton", "--click", "IntervalsButton",
                        "--json"})
    args.push_back(a);
  std::ostringstream out, err;
  ASSERT_EQ(RunCli(args, out, err), 0) << err.str();
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(out.str());
  ASSERT_FALSE(j["kinetics"].empty());
  const nlohmann::ordered_json& k = j["kinetics"][0];
  EXPECT_EQ(k["model"], kmTwoState);
  EXPECT_EQ(k["status"], "Fit OK");
  std::vector<std::string> names;
  for (const auto& [name, value] : k["params"].items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"ka1", "kd1", "rmax1", "ka2", "kd2", "tb", "te", "bulk"}));
  const std::pair<const char*, double> expected[] = {
      {"ka1", truth.ka1}, {"kd1", truth.kd1}, {"ka2", truth.ka2}, {"kd2", truth.kd2}, {"rmax1", truth.rmax1}};
  for (const auto& [name, value] : expected) {
    const double fitted = k["params"][name][0], error = k["params"][name][1];
    EXPECT_GT(error, 0) << name;
    EXPECT_LE(std::fabs(fitted - value), 4 * error) << name << " at " << fitted;
  }
  // The intervals go by the same names; the overall KD is no ratio of two
  // fitted values, so it has none.
  ASSERT_TRUE(k.contains("intervals"));
  std::vector<std::string> bounded;
  for (const auto& [name, bounds] : k["intervals"].items()) {
    bounded.push_back(name);
    EXPECT_LT(bounds[0].get<double>(), k["params"][name][0].get<double>()) << name;
    EXPECT_GT(bounds[1].get<double>(), k["params"][name][0].get<double>()) << name;
  }
  EXPECT_EQ(bounded, (std::vector<std::string>{"ka1", "kd1", "rmax1", "ka2", "kd2"}));
  // The overall KD: kd1/ka1 · kd2/(ka2 + kd2) = 100 nM · 2/7.
  const std::string kD = k["kd_text"];
  ASSERT_NE(kD.find("nM"), std::string::npos) << kD;
  EXPECT_NEAR(std::stod(kD), 100.0 * 2 / 7, 0.05 * 100 * 2 / 7) << kD;
  const std::vector<std::string> headers = j["grids"]["KinGrid"][0];
  EXPECT_EQ(headers, (std::vector<std::string>{"", "k^a1", "k^d1", "k^a2", "k^d2", "Rmax1", "K^D", "Res sd"}));
  EXPECT_EQ(j["controls"]["KinkakdButton"], false);
  EXPECT_EQ(j["controls"]["KinModelBox"], kmTwoState);
}

}  // namespace
}  // namespace kelvaris
