/*
 * Checks how RunDataStage builds the Data stage from the raw stage. Hidden-injection curves and
 * points cut at level 13 are dropped. Later cuts are kept with the label bit cleared. A fully cut
 * curve is left out. When every curve is hidden, no stage is made and no refusal is recorded. Also
 * checks that UpdateSampleIntervals keeps the smallest positive time step.
 */
#include <gtest/gtest.h>

#include "allocation_refusals.h"
#include "model/experiment.h"
#include "processing/data_stage.h"

namespace kelvaris {
namespace {

class DataStageTest : public ::testing::Test {
 protected:
  // Three curves of four points at t = 0, 1, 3, 4.
  void SetUp() override {
    ASSERT_TRUE(e.AllocateStage(stRaw, 3, 4));
    TCurveSet& raw = e.Stage(stRaw);
    for (int c = 0; c < 3; ++c) {
      raw.PointCount[c] = 0;
      const double times[] = {0, 1, 3, 4};
      // A response of 10c + i makes values traceable: ResponseOf(1)[3] == 23 is raw curve 2, point
      // 3.
      for (int i = 0; i < 4; ++i) raw.Append(c, times[i], 10.0 * c + i, 0, i);
      // The baseline curve flag is 1, the value expected after highlight and label bits are
      // cleared.
      raw.CurveFlags[c] = 1;
    }
  }
  TExperiment e;
  test::AllocationRefusals refusals{e};
};

TEST_F(DataStageTest, DropsHiddenInjectionsAndCutPoints) {
  TCurveSet& raw = e.Stage(stRaw);
  raw.CurveFlags[1] |= cfHiddenInjection;
  raw.FlagsOf(0)[1] = 13;                 // cut on the Data graph: gone from stage 1
  raw.FlagsOf(0)[2] = 12 | pfCurveLabel;  // cut later: kept, without its label bit
  raw.CurveFlags[2] |= cfHighlighted | pfCurveLabel;
  ASSERT_TRUE(RunDataStage(e));
  const TCurveSet& data = e.Stage(stData);
  ASSERT_EQ(data.CurveCount, 2);
  EXPECT_EQ(data.SourceCurve[0], 0);
  // Raw curve 1 is hidden, so Data curve 1 comes from raw curve 2.
  EXPECT_EQ(data.SourceCurve[1], 2);
  ASSERT_EQ(data.PointCount[0], 3);
  EXPECT_EQ(data.TimeOf(0)[1], 3.0);
  // With point 1 cut, curve 0 keeps times 0, 3 and 4, and the point at 3 keeps its raw index 2.
  EXPECT_EQ(data.IndexOf(0)[1], 2);
  EXPECT_EQ(data.FlagsOf(0)[1], 12u);
  EXPECT_EQ(data.ResponseOf(1)[3], 23.0);
  EXPECT_EQ(data.CurveFlags[1], 1u) << "highlight and label bits are cleared";
}

TEST_F(DataStageTest, ACurveWithEveryPointCutIsLeftOutAndTheStageShrinks) {
  ASSERT_TRUE(RunDataStage(e));
  EXPECT_EQ(e.Stage(stData).CurveCount, 3);
  for (int i = 0; i < 4; ++i) e.Stage(stRaw).FlagsOf(1)[i] = 13;
  ASSERT_TRUE(RunDataStage(e));
  ASSERT_EQ(e.Stage(stData).CurveCount, 2);
  EXPECT_EQ(e.Stage(stData).SourceCurve[1], 2);
}

TEST_F(DataStageTest, EveryInjectionHiddenLeavesNoStageAndNoMessage) {
  for (int c = 0; c < 3; ++c) e.Stage(stRaw).CurveFlags[c] |= cfHiddenInjection;
  ASSERT_TRUE(RunDataStage(e));
  EXPECT_FALSE(e.StageExists(stData));
  EXPECT_EQ(refusals.count, 0);
}

TEST_F(DataStageTest, SampleIntervalIsTheSmallestPositiveStep) {
  TCurveSet& raw = e.Stage(stRaw);
  // Curve 2's times become 0, 1, 1, 4, giving steps 1, 0 and 3, so the interval is 1.
  raw.TimeOf(2)[2] = 1;  // a repeated time: a zero step does not count
  UpdateSampleIntervals(e);
  EXPECT_DOUBLE_EQ(e.CurveInfo[0].SampleInterval, 1.0);
  EXPECT_DOUBLE_EQ(e.CurveInfo[2].SampleInterval, 1.0);
  e.CurveInfo[1].SampleInterval = 0.5;  // set by an importer: only a smaller step replaces it
  UpdateSampleIntervals(e);
  EXPECT_DOUBLE_EQ(e.CurveInfo[1].SampleInterval, 0.5);
}

}  // namespace
}  // namespace kelvaris
