#include "analysis/affinity_check_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "affinity_test_run.h"

namespace kelvaris {
namespace {

using test::AffinityInjection;
using test::AffinityRun;
using test::Isotherm;

TEST(AffinityCheckInputs, AnAnalyteWhoseTopConcentrationStaysBelowKDExtrapolatesItsRmax) {
  // Both analytes up to 1 µM. Analyte 1 (KD 4e-8) reaches 1/(1 + 0.04) =
  // 96 % of saturation; analyte 2 (KD 6e-6, its own Rmax) 1/(1 + 6) = 14.3 %.
  const std::vector<double> concentrations = {1e-8, 3e-8, 1e-7, 3e-7, 1e-6};
  std::vector<AffinityInjection> data = Isotherm(1, 1, 61.0, 4e-8, concentrations);
  for (const AffinityInjection& a : Isotherm(1, 2, 23.5, 6e-6, concentrations)) data.push_back(a);
  AffinityRun run;
  run.Load(data, 2, {1});
  run.SetFlags(1, afRmax1Local | afRmax1Fitted, 2);
  ASSERT_FALSE(run.Run().Failed);

  EXPECT_TRUE(AffinitySaturationChecks(run.e, 1, 1).empty());
  const std::vector<FitFinding> found = AffinitySaturationChecks(run.e, 2, 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id, "short-of-kd");
  EXPECT_EQ(found[0].parameters, (std::vector<std::string>{"KD1", "Rmax1"}));
  EXPECT_EQ(found[0].curve, run.Entry(2));
  EXPECT_NEAR(found[0].value, 1.0 / 7, 1e-6);
  EXPECT_TRUE(AffinitySaturationChecks(run.e, 3, 1).empty());  // no such analyte

  // The same analyte on the shared Rmax names that one.
  AffinityRun shared;
  shared.Load(Isotherm(1, 1, 23.5, 6e-6, concentrations), 1, {1});
  ASSERT_FALSE(shared.Run().Failed);
  const std::vector<FitFinding> global = AffinitySaturationChecks(shared.e, 1, 1);
  ASSERT_EQ(global.size(), 1u);
  EXPECT_EQ(global[0].parameters, (std::vector<std::string>{"KD1", "global Rmax"}));
}

}  // namespace
}  // namespace kelvaris
