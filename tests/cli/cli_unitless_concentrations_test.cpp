// Curve sets that name each pair of columns by a bare concentration
// ("time (s), 1.250000, time (s), 2.500000, ..."): the numbers come into the
// sample table as written, and naming their unit once gives every curve
// its concentration.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "test_support.h"

namespace kelvaris {
namespace {

nlohmann::json Summary(std::vector<std::string> args) {
  std::ostringstream out, err;
  args.push_back("--json");
  EXPECT_EQ(RunCli(args, out, err), 0) << err.str();
  return nlohmann::json::parse(out.str());
}

TEST(CliUnitlessConcentrations, ABivalentCurveSetTakesItsUnitFromTheUnitsDialog) {
  const std::string file = test::DataFile("bivalent/Data_FC3_141022_Protein05_EY6A_Ligand-RBD-7.1_aligned.csv");
  const std::vector<std::string> texts{"1.250000", "2.500000", "5.000000"};
  const double nanomolar[] = {1.25, 2.5, 5};

  const nlohmann::json loaded = Summary({file});
  const nlohmann::json& raw = loaded["stages"]["0"]["curves"];
  ASSERT_EQ(raw.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(raw[k]["injection"], k + 1);
    EXPECT_EQ(loaded["grids"]["SampleGrid"][k + 1][1], texts[k]) << "the label as written, no unit yet";
  }

  const nlohmann::json named = Summary({file, "--select", "SampleGrid[A1:A3]", "--click", "UnitsItem", "--set",
                                        "UnitsGroup=Nanomolar (n)", "--click", "OK"});
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(named["grids"]["SampleGrid"][k + 1][1], texts[k] + "n");
    EXPECT_DOUBLE_EQ(named["stages"]["1"]["curves"][k]["concentration"].get<double>(), nanomolar[k] * 1e-9) << k;
  }
}

}  // namespace
}  // namespace kelvaris
