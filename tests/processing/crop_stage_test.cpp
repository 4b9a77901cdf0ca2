#include "processing/crop_stage.h"

#include <gtest/gtest.h>

#include "model/experiment.h"

namespace kelvaris {
namespace {

// One Data-stage curve sampled every 0.1 s from 0 to 20 s, response = 2 t.
class CropStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e.AllocateStage(stRaw, 1, 201));
    ASSERT_TRUE(e.AllocateStage(stData, 1, 201));
    TCurveSet& d = e.Stage(stData);
    d.PointCount[0] = 0;
    for (int i = 0; i <= 200; ++i) d.Append(0, i * 0.1, 0.2 * i, 0, i);
  }
  const TCurveSet& crop() const { return e.Stage(stCrop); }
  TExperiment e;
};

TEST_F(CropStageTest, KeepsTheWindowAndStopsAtTheFirstPointAfterIt) {
  ASSERT_EQ(CropStage(e, "5", "6", false, "1"), CropResult::Ok);
  ASSERT_EQ(crop().PointCount[0], 11);
  EXPECT_NEAR(crop().TimeOf(0)[0], 5.0, 1e-9);
  EXPECT_EQ(crop().IndexOf(0)[0], 50);
  EXPECT_EQ(crop().Capacity, 11) << "sized for the window";
}

TEST_F(CropStageTest, WindowsThatKeepTooFewPoints) {
  const std::pair<const char*, const char*> windows[] = {{"", ""}, {"8", "4"}, {"30", "40"}};
  for (auto [start, stop] : windows) {
    EXPECT_EQ(CropStage(e, start, stop, false, "1"), CropResult::NotEnoughPoints) << start << " " << stop;
    EXPECT_FALSE(e.StageExists(stCrop));
  }
}

TEST_F(CropStageTest, BinsAverageTimesAndResponses) {
  ASSERT_EQ(CropStage(e, "10.5", "14", true, "1"), CropResult::Ok);
  // The first bin ends at 11: points 10.5 .. 11.0.
  EXPECT_NEAR(crop().TimeOf(0)[0], 10.75, 1e-9);
  EXPECT_NEAR(crop().ResponseOf(0)[0], 21.5, 1e-9);
  EXPECT_EQ(crop().IndexOf(0)[0], 111) << "flags and index of the point that closed the bin";
  // Then ten points a bin: 11.1 .. 12.0 averages to 11.55.
  EXPECT_NEAR(crop().TimeOf(0)[1], 11.55, 1e-9);
  EXPECT_EQ(crop().PointCount[0], 4);
  EXPECT_EQ(crop().IndexOf(0)[3], 200) << "the last bin takes the curve's last point";
}

TEST_F(CropStageTest, AStartOnABinEdgeOpensAFullBin) {
  // Start 10 with 1 s bins: the first bin ends at 11, not at 10, so it holds
  // 10.0 .. 11.0 and the next one 11.1 .. 12.0.
  ASSERT_EQ(CropStage(e, "10", "14", true, "1"), CropResult::Ok);
  EXPECT_NEAR(crop().TimeOf(0)[0], 10.5, 1e-9);
  EXPECT_EQ(crop().IndexOf(0)[0], 111);
  EXPECT_NEAR(crop().TimeOf(0)[1], 11.55, 1e-9);
}

TEST_F(CropStageTest, AStartFarBeforeTheDataBinsAsAStartJustBeforeIt) {
  // Used to step the bin edge one width at a time from the start: never ended.
  // Edges lie on whole multiples of the width, so the point at 0 s closes
  // the bin (-1, 0] whether the start is -5 or -1e10.
  ASSERT_EQ(CropStage(e, "-1e10", "3", true, "1"), CropResult::Ok);
  const TCurveSet far = crop();
  ASSERT_EQ(CropStage(e, "-5", "3", true, "1"), CropResult::Ok);
  ASSERT_EQ(far.PointCount[0], crop().PointCount[0]);
  for (int i = 0; i < far.PointCount[0]; ++i) {
    EXPECT_DOUBLE_EQ(far.TimeOf(0)[i], crop().TimeOf(0)[i]) << i;
    EXPECT_EQ(far.IndexOf(0)[i], crop().IndexOf(0)[i]) << i;
  }
}

TEST_F(CropStageTest, AGapOfManyBinsJumpsToTheNextPoint) {
  // Points hidden from 2 s to 17 s leave a gap of fifteen 0.5 s bins.
  for (int i = 21; i < 170; ++i) e.Stage(stData).FlagsOf(0)[i] = 11;
  ASSERT_EQ(CropStage(e, "0", "20", true, "0.5"), CropResult::Ok);
  const TCurveSet& c = crop();
  EXPECT_EQ(c.PointCount[0], 4 + 1 + 6) << "bins up to 2 s, the point 17.0 alone, then 17.1 .. 20";
  EXPECT_NEAR(c.TimeOf(0)[3], 1.8, 1e-9);
  EXPECT_NEAR(c.TimeOf(0)[4], 17.0, 1e-9);
  EXPECT_NEAR(c.TimeOf(0)[5], 17.3, 1e-9) << "17.1 .. 17.5";
}

TEST_F(CropStageTest, AZeroOrUnreadableBinWidthCropsWithoutAveraging) {
  // 1e-9 s would give far more bins than points, and used to never finish
  // with a start of -1e10; "inf" and "nan" are no widths at all.
  for (const char* w : {"0", "abc", "", "1e-9", "-1", "inf", "nan", "1e400"}) {
    ASSERT_EQ(CropStage(e, "5", "6", true, w), CropResult::Ok) << w;
    EXPECT_EQ(crop().PointCount[0], 11) << w;
  }
}

TEST_F(CropStageTest, CutPointsAreNotUsed) {
  e.Stage(stData).FlagsOf(0)[52] = 11;  // excluded on the Crop page
  ASSERT_EQ(CropStage(e, "5", "6", false, "1"), CropResult::Ok);
  EXPECT_EQ(crop().PointCount[0], 10);
}

}  // namespace
}  // namespace kelvaris
