/*
 * Tests TExperiment's stage storage and the curve operations over it: allocation and freeing, time
 * ranges, window statistics, interpolation, subtraction and addition of curves, bulk jumps and
 * line fits. A fixture fills a stage with given (time, response) points, and a refusal counter
 * listens to the same experiment for allocations it turns down. Freeing a stage also frees every
 * stage after it, and the raw stage's curve descriptions go with the raw stage.
 */
#include "model/curve_ops.h"

#include <gtest/gtest.h>

#include <cmath>

#include "allocation_refusals.h"

namespace kelvaris {
namespace {

class CurveOpsTest : public ::testing::Test {
 protected:
  // Stage `s` with one curve per vector of (time, response) points.
  void Fill(int s, const std::vector<std::vector<std::pair<double, double>>>& curves, int capacity = 16) {
    // Fill needs a fresh allocation of the stage and stops the test if it is refused.
    ASSERT_TRUE(e.AllocateStage(s, static_cast<int>(curves.size()), capacity));
    TCurveSet& set = e.Stage(s);
    for (int c = 0; c < set.CurveCount; ++c) {
      // Each point's index is the curve's point count before it is appended, so indices run 0, 1,
      // 2…
      for (auto [t, r] : curves[c]) set.Append(c, t, r, 0, set.PointCount[c]);
      // Each filled curve names itself as its source curve.
      set.SourceCurve[c] = c;
    }
  }
  TExperiment e;
  // Declared after e, since members are built in order and the counter takes e when it is built.
  test::AllocationRefusals refusals{e};
};

// The window says "Bad allocation request" for each refusal (load tests).
TEST_F(CurveOpsTest, AllocationRefusesEmptyRequestsAndTellsTheListener) {
  // Zero curves and then zero capacity are each refused, so two refusals reach the listener.
  EXPECT_FALSE(e.AllocateStage(stZero, 0, 10));
  EXPECT_FALSE(e.AllocateStage(stZero, 3, 0));
  EXPECT_FALSE(e.StageExists(stZero));
  EXPECT_EQ(refusals.count, 2);
}

TEST_F(CurveOpsTest, AllocationSetsInitialValuesAndRawDescriptions) {
  ASSERT_TRUE(e.AllocateStage(stRaw, 3, 4));
  const TCurveSet& raw = e.Stage(stRaw);
  EXPECT_EQ(raw.CurveCount, 3);
  EXPECT_EQ(raw.Capacity, 4);
  EXPECT_EQ(raw.IndexOf(2)[3], 3);
  EXPECT_EQ(raw.SourceCurve[2], 2);
  // Raw curves begin with curve flags 1.
  EXPECT_EQ(raw.CurveFlags[1], 1u);
  ASSERT_EQ(e.CurveInfo.size(), 3u);
  EXPECT_EQ(e.CurveInfo[0].FlowCell, 1);
  EXPECT_TRUE(e.CurveInfo[0].AutoInjection);

  ASSERT_TRUE(e.AllocateStage(stKinetics, 2, 5));
  EXPECT_EQ(e.Stage(stKinetics).Model.size(), 10u);
  EXPECT_EQ(e.Stage(stKinetics).SourceCurve[1], 0);  // only stage 0 points at itself
}

TEST_F(CurveOpsTest, FreeStagesReleasesFromTheGivenStageOn) {
  Fill(stRaw, {{{0, 1}}});
  Fill(stData, {{{0, 1}}});
  Fill(stZero, {{{0, 1}}});
  // Freeing from stData also frees stZero, which comes after it, but not stRaw, whose one curve
  // description stays.
  e.FreeStages(stData);
  EXPECT_TRUE(e.StageExists(stRaw));
  EXPECT_FALSE(e.StageExists(stData));
  EXPECT_FALSE(e.StageExists(stZero));
  EXPECT_EQ(e.CurveInfo.size(), 1u);
  e.FreeStages(stRaw);
  EXPECT_FALSE(e.StageExists(stRaw));
  EXPECT_TRUE(e.CurveInfo.empty());
}

TEST_F(CurveOpsTest, TimeRangeSkipsEmptyCurves) {
  // A stage that was never allocated gives the range (0, 0).
  EXPECT_EQ(e.TimeRange(stData), std::make_pair(0.0, 0.0));
  // The empty middle curve does not pull the minimum down to 0.
  Fill(stRaw, {{{5, 0}, {9, 0}}, {}, {{2, 0}, {7, 0}}});
  EXPECT_EQ(e.TimeRange(stRaw), std::make_pair(2.0, 9.0));
}

TEST_F(CurveOpsTest, WindowStatisticsIncludeBothEndsAndNeverDivideByZero) {
  Fill(stRaw, {{{0, 1}, {1, 2}, {2, 3}, {3, 10}}});
  // The window takes indices 0 to 2 inclusive: (1 + 2 + 3) / 3 = 2 over 3 points.
  auto avg = AverageInWindow(e, stRaw, 0, 0, 2);
  EXPECT_DOUBLE_EQ(avg.value, 2.0);
  EXPECT_EQ(avg.n, 3);
  // Indices 1 to 3: 2 + 3 + 10 = 15; squares over 1 to 2: 4 + 9 = 13.
  EXPECT_DOUBLE_EQ(SumInWindow(e, stRaw, 0, 1, 3).value, 15.0);
  EXPECT_DOUBLE_EQ(SumSquaresInWindow(e, stRaw, 0, 1, 2).value, 13.0);
  // The spread of 1, 2, 3 is 1 only with the n − 1 denominator.
  EXPECT_DOUBLE_EQ(SdInWindow(e, stRaw, 0, 0, 2, 0), 1.0);
  EXPECT_DOUBLE_EQ(SdInWindow(e, stRaw, 0, 0, 2, 2), 1.0);  // the centre does not move the spread

  // A window past the last point gives value 0 with n 0 rather than dividing by zero.
  auto empty = AverageInWindow(e, stRaw, 0, 5, 6);
  EXPECT_EQ(empty.value, 0);
  EXPECT_EQ(empty.n, 0);
  EXPECT_EQ(SdInWindow(e, stRaw, 0, 0, 0, 0), 0);        // one point
  EXPECT_EQ(AverageInWindow(e, stRaw, 3, 0, 9).n, 0);   // no such curve
}

TEST_F(CurveOpsTest, InterpolateClampsAtTheEndsAndFindsTheInterval) {
  Fill(stRaw, {{{10, 1}, {11, 3}, {12, 7}, {14, 9}}, {}});
  struct Case {
    double t, expected, interval;
    const char* why;
  } cases[] = {
      {5, 1, 1, "before the first point"},
      {20, 9, 1, "after the last point"},
      {10.5, 2, 1, "first interval"},
      {13, 8, 1, "uneven step"},
      {13, 8, 0, "no sampling interval: search from the start"},
      {11.5, 5, 100, "a far too large interval guess"},
      {13.5, 8.5, 0.01, "a far too small interval guess"},
  };
  for (const auto& c : cases) {
    // The sample interval serves only as the search's starting guess; a zero, far too large or far
    // too small guess must still find the right interval.
    e.CurveInfo[0].SampleInterval = c.interval;
    EXPECT_DOUBLE_EQ(Interpolate(e, stRaw, 0, c.t), c.expected) << c.why;
  }
  EXPECT_EQ(Interpolate(e, stRaw, 1, 10), 0) << "empty curve";
  EXPECT_EQ(Interpolate(e, stRaw, 7, 10), 0) << "no such curve";
  EXPECT_EQ(Interpolate(e, stZero, 0, 10), 0) << "no such stage";
}

TEST_F(CurveOpsTest, InterpolateOverRepeatedTimesStaysFinite) {
  // Two points share t = 1, the interval where a plain slope would divide by zero.
  Fill(stRaw, {{{0, 1}, {1, 2}, {1, 4}, {2, 5}}});
  EXPECT_TRUE(std::isfinite(Interpolate(e, stRaw, 0, 1)));
}

TEST_F(CurveOpsTest, SubtractCurveDropsPointsTheDestinationCuts) {
  Fill(stRaw, {{{0, 10}, {1, 20}, {2, 30}}, {{0, 1}, {2, 3}}});
  TCurveSet& raw = e.Stage(stRaw);
  // Cut level 10 with a label bit: stCrop keeps the point, stAlign drops it, and the label bits
  // are cleared in both.
  raw.FlagsOf(0)[1] = 10 | pfCurveLabel;  // cut from Align on, labelled
  raw.FlagsOf(0)[2] = pfAffinityLabel;
  raw.CurveFlags[0] = 0x1235;
  ASSERT_TRUE(e.AllocateStage(stCrop, 2, 3));
  ASSERT_TRUE(e.AllocateStage(stAlign, 2, 3));

  SubtractCurve(e, stCrop, 0, stRaw, 1, stRaw, 0);
  const TCurveSet& crop = e.Stage(stCrop);
  ASSERT_EQ(crop.PointCount[0], 3);  // cut level 10 is still kept by stage 3
  // 20 minus the reference interpolated at t = 1, (1 + 3) / 2 = 2, gives 18.
  EXPECT_DOUBLE_EQ(crop.ResponseOf(0)[1], 18);
  EXPECT_EQ(crop.FlagsOf(0)[1], 10u) << "label bits are cleared";
  EXPECT_EQ(crop.CurveFlags[0], 0x1235u);

  SubtractCurve(e, stAlign, 0, stRaw, 1, stRaw, 0);
  const TCurveSet& align = e.Stage(stAlign);
  ASSERT_EQ(align.PointCount[0], 2);  // absent from Align on
  EXPECT_DOUBLE_EQ(align.TimeOf(0)[1], 2);
  // The kept point carries its raw index 2, though it is second in stAlign; 30 − 3 = 27.
  EXPECT_EQ(align.IndexOf(0)[1], 2);
  EXPECT_DOUBLE_EQ(align.ResponseOf(0)[1], 27);
}

TEST_F(CurveOpsTest, SubtractJumpOnlyInsideTheInjectionAndAddCurveAdds) {
  Fill(stRaw, {{{-1, 5}, {0, 5}, {30, 5}, {31, 5}}, {{-5, 1}, {40, 1}}});
  ASSERT_TRUE(e.AllocateStage(stReference, 2, 4));
  // The jump of 2 is taken off only from 0 to 30 s, both ends included, so the points at -1 and 31
  // keep 5.
  SubtractJump(e, stReference, 0, 2, 30, stRaw, 0);
  const double* r = e.Stage(stReference).ResponseOf(0);
  EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{5, 3, 3, 5}));
  // The other curve is 1 at both of its points, so each response rises by 1.
  AddCurve(e, stReference, 0, stRaw, 1);
  EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{6, 4, 4, 6}));
}

TEST_F(CurveOpsTest, JumpAtFitsLinesTwoSecondsEitherSide) {
  std::vector<std::pair<double, double>> step;
  // The response rises 0.1 per point and leaps by 50 at t = 10; JumpAt reports it as -50, before
  // minus after.
  for (int i = 0; i <= 40; ++i) step.push_back({i * 0.5, i * 0.5 < 10 ? 0.1 * i : 50 + 0.1 * i});
  Fill(stRaw, {step}, 64);
  EXPECT_NEAR(JumpAt(e, stRaw, 0, 10), -50, 1e-9);
  EXPECT_EQ(JumpAt(e, stRaw, 0, 1.5), 0) << "less than 2 s after the start";
  EXPECT_EQ(JumpAt(e, stRaw, 0, 19), 0) << "nothing 2 s after";

  // Only the points at 0 and 1 lie in the 2 s before t = 3, too few for the line before it.
  Fill(stZero, {{{0, 0}, {1, 0}, {5, 9}, {6, 9}, {7, 9}, {8, 9}}});
  EXPECT_EQ(JumpAt(e, stZero, 0, 3), 0) << "two points before the time are too few";
}

TEST_F(CurveOpsTest, LineFitIsExactOnALineFarFromTheOrigin) {
  // Times near 1e6 make a naive sum of squares lose the slope, but the fit must stay exact.
  Fill(stRaw, {{{1e6, 3}, {1e6 + 1, 5}, {1e6 + 2, 7}}});
  const Line line = LineFit(e, stRaw, 0, 0, 2);
  EXPECT_NEAR(line.slope, 2, 1e-9);
  EXPECT_NEAR(line.intercept + line.slope * 1e6, 3, 1e-6);
}

}  // namespace
}  // namespace kelvaris
