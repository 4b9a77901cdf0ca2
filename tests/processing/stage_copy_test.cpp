/*
 * Checks that copying a curve into a later stage keeps its curve flags except cfStandardUnderMouse
 * and cfHighlighted. It covers two paths: PrepareStage followed by CopyCurveWithOffset, and the
 * crop and blank stages, which build their copies themselves.
 */
#include <gtest/gtest.h>

#include "model/experiment.h"
#include "processing/blank_stage.h"
#include "processing/crop_stage.h"
#include "processing/stage_copy.h"
#include "stage_test_run.h"

namespace kelvaris {
namespace {

TEST(StageCopy, TheCopyKeepsTheCurvesFlagsButNotWhatAGraphShowedOfThem) {
  TExperiment e;
  test::LoadRun(e, {{1, 1, 1e-6, 1, test::Constant(5), 4}});
  TCurveSet& data = e.Stage(stData);
  const TCurveFlags kept = 0x3 | cfExcludedFromFit | cfHiddenInGraph;
  data.CurveFlags[0] = kept | cfStandardUnderMouse | cfHighlighted;
  ASSERT_TRUE(PrepareStage(e, stZero, stData));
  // The offset is subtracted from each response: the constant 5 becomes 3 at every point, as the
  // check on point 3 shows.
  CopyCurveWithOffset(e, stZero, stData, 0, 2);
  EXPECT_EQ(e.Stage(stZero).CurveFlags[0], kept);
  EXPECT_EQ(e.Stage(stZero).PointCount[0], 4);
  EXPECT_EQ(e.Stage(stZero).ResponseOf(0)[3], 3);
}

TEST(StageCopy, StagesThatCopyOnTheirOwnDropWhatAGraphShowedToo) {
  TExperiment e;
  test::LoadRun(e, {{1, 1, 0, 1, test::Constant(1), 4}, {1, 2, 1e-6, 1, test::Constant(5), 4}});
  const TCurveFlags kept = 0x3 | cfExcludedFromFit;
  // Both curves get the two display flags, so the blank stage's copy of each is checked for
  // dropping them.
  for (int c = 0; c < 2; ++c) e.Stage(stData).CurveFlags[c] = kept | cfStandardUnderMouse | cfHighlighted;
  e.Switches.Crop = true;
  ASSERT_EQ(CropStage(e, "0", "3", false, ""), CropResult::Ok);
  // Crop is checked on curve 1 only; the blank stage below is checked on both curves.
  EXPECT_EQ(e.Stage(stCrop).CurveFlags[1], kept);
  e.Switches.Blank = true;
  ASSERT_EQ(BlankStage(e, {BlankMode::Closest, false}).Outcome, BlankOutcome::Done);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(e.Stage(stBlank).CurveFlags[c], kept) << c;
}

}  // namespace
}  // namespace kelvaris
