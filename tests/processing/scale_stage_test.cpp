/*
 * Tests the scale stage. LoadOne installs one curve through test::LoadRun. The experiment's
 * switches decide whether ScaleStage builds the stScale set at all, and the settings give the
 * multiply flag, the factor text, the divide flag and the molecular-weight rows. The first test
 * walks a table of settings and checks every response against 10 + t times the expected
 * multiplier. The second checks what the copy keeps of the data stage's points, flags and indices,
 * and that nothing is built while both switches are off.
 */
#include "processing/scale_stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/experiment.h"
#include "stage_test_run.h"

namespace kelvaris {
namespace {

class ScaleStageTest : public ::testing::Test {
 protected:
  // One curve of the given analyte, response 10 + t.
  void LoadOne(int analyte) {
    // Called once per table row, and each time the test expects curve 0 to hold 31 points with
    // response 10 + i at index i, so t runs 0..30.
    test::LoadRun(e, {{1, 1, 1e-6, analyte, [](double t) { return 10 + t; }}});
  }
  TExperiment e;
};

TEST_F(ScaleStageTest, ResponsesAreMultipliedByTheFactorAndDividedByTheAnalytesWeight) {
  // Row one traced: factor 100 over MW 250 gives 0.4, so the response at t = 0 becomes 10 * 0.4 =
  // 4 and the one at t = 30 becomes 40 * 0.4 = 16.
  const struct {
    bool multiply;
    const char* factor;
    bool divide;
    std::vector<std::string> mw;
    int analyte;
    double expected;  // what every response is multiplied by
    const char* reason;
  } rows[] = {
      {true, "100", true, {"250"}, 1, 0.4, "factor 100 over MW 250"},
      {true, "0", false, {"250"}, 1, 1, "a factor of 0 leaves the responses unchanged"},
      {true, "x", false, {}, 1, 100, "an unreadable factor is 100"},
      {true, "2", false, {"250"}, 1, 2, "the weight only counts with Divide by MW"},
      {false, "2", true, {""}, 1, 1, "an empty MW cell divides by 1"},
      {false, "", true, {"250", "500"}, 2, 1.0 / 500, "the curve's own analyte row"},
      {false, "", true, {"250", "-5"}, 2, 1, "an MW that is not above 0 divides by 1"},
      {false, "", true, {"250", "500"}, 0, 1.0 / 250, "analyte 0 counts as analyte 1"},
      {false, "", true, {"250", "500"}, 3, 1.0 / 250, "an analyte past the table counts as analyte 1"},
      {false, "", true, {}, 1, 1, "no analyte rows: nothing to read, divide by 1"},
  };
  for (const auto& row : rows) {
    LoadOne(row.analyte);
    // The switches are set from the same row as the settings, so the stage runs in every row and
    // only the settings' values are under test.
    e.Switches.Scale = row.multiply;
    e.Switches.DivideByMW = row.divide;
    const ScaleResult r = ScaleStage(e, {row.multiply, row.factor, row.divide, row.mw});
    EXPECT_FALSE(r.Failed) << row.reason;
    ASSERT_TRUE(e.StageExists(stScale)) << row.reason;
    const TCurveSet& scaled = e.Stage(stScale);
    // No point is cut on the data stage here, so the copy must keep all 31.
    ASSERT_EQ(scaled.PointCount[0], 31) << row.reason;
    for (int i = 0; i < 31; ++i)
      EXPECT_NEAR(scaled.ResponseOf(0)[i], (10 + i) * row.expected, 1e-12) << row.reason << " t " << i;
  }
}

TEST_F(ScaleStageTest, TheCopyKeepsThePointsOfTheStageAndNothingRunsWhileBothSwitchesAreOff) {
  LoadOne(1);
  TCurveSet& data = e.Stage(stData);
  data.FlagsOf(0)[2] = CutLevelForStage(stScale);      // cut on the Scaled graph
  data.FlagsOf(0)[5] = CutLevelForStage(stBound) | 0x8000;  // cut later on
  data.CurveFlags[0] = 0x205;

  // The settings ask to multiply by 3, yet with e.Switches.Scale still off the first call builds
  // no stage, so only the switches decide whether it runs.
  const ScaleSettings settings{true, "3", false, {}};
  EXPECT_FALSE(ScaleStage(e, settings).Failed);
  EXPECT_FALSE(e.StageExists(stScale)) << "both switches off";

  e.Switches.Scale = true;
  EXPECT_FALSE(ScaleStage(e, settings).Failed);
  const TCurveSet& scaled = e.Stage(stScale);
  ASSERT_EQ(scaled.PointCount[0], 30);
  // Dropping source index 2 shifts the rest down one place, so copy index 2 is source index 3:
  // time 3 and response (10 + 3) * 3 = 39.
  EXPECT_EQ(scaled.TimeOf(0)[2], 3) << "the point cut on this stage is dropped";
  EXPECT_EQ(scaled.ResponseOf(0)[2], 39);
  // Copy index 4 is source index 5, which keeps its later cut level but loses the 0x8000 bit;
  // IndexOf still records source index 5.
  EXPECT_EQ(scaled.FlagsOf(0)[4], static_cast<TPointFlags>(CutLevelForStage(stBound))) << "label cleared";
  EXPECT_EQ(scaled.IndexOf(0)[4], 5);
  // The curve flags 0x205 pass through unchanged, and SourceCurve ties the copy to data curve 0.
  EXPECT_EQ(scaled.CurveFlags[0], 0x205u);
  EXPECT_EQ(scaled.SourceCurve[0], 0);
}

}  // namespace
}  // namespace kelvaris
