#include <gtest/gtest.h>

#include "model/experiment.h"
#include "platform/headless_window_system.h"
#include "processing/stage_copy.h"
#include "stage_test_run.h"

namespace kelvaris {
namespace {

TEST(StageCopy, TheCopyKeepsTheCurvesFlagsButNotWhatAGraphShowedOfThem) {
  HeadlessWindowSystem ws;
  TExperiment e{ws};
  test::LoadRun(e, {{1, 1, 1e-6, 1, test::Constant(5), 4}});
  TCurveSet& data = e.Stage(stData);
  const TCurveFlags kept = 0x3 | cfExcludedFromFit | cfHiddenInGraph;
  data.CurveFlags[0] = kept | cfStandardUnderMouse | cfHighlighted;
  ASSERT_TRUE(PrepareStage(e, stZero, stData));
  CopyCurveWithOffset(e, stZero, stData, 0, 2);
  EXPECT_EQ(e.Stage(stZero).CurveFlags[0], kept);
  EXPECT_EQ(e.Stage(stZero).PointCount[0], 4);
  EXPECT_EQ(e.Stage(stZero).ResponseOf(0)[3], 3);
}

}  // namespace
}  // namespace kelvaris
