#include "analysis/kinetic_stage.h"

#include <gtest/gtest.h>

#include "model/experiment.h"
#include "processing/stage_test_run.h"

namespace kelvaris {
namespace {

class KineticStageTest : public ::testing::Test {
 protected:
  // Flow cells 1 and 2; on flow cell 2 analyte 1 at 0, 1 and 2 µM (raw 1,
  // 2 and 4) and analyte 2 at 5 µM (raw 3); a point at 100 s cut away from
  // stage 11 on raw 4.
  void SetUp() override {
    test::LoadRun(e, {{1, 1, 1e-6, 1, test::Constant(1), 101},
                      {2, 1, 0, 1, test::Constant(2), 101},
                      {2, 2, 1e-6, 1, test::Constant(3), 101},
                      {2, 3, 5e-6, 2, test::Constant(4), 101},
                      {2, 4, 2e-6, 1, test::Constant(5), 101}});
    e.Stage(stData).FlagsOf(4)[100] = 3;
    e.Stage(stData).FlagsOf(2)[0] = 0x4000;  // a label
  }
  KineticStageResult Run(bool showZero = false) {
    return RunKineticStage(e, {2, showZero, false, 0});
  }
  const TCurveKinetics& rec(int raw) { return e.Kinetics[static_cast<std::size_t>(raw)]; }

  TExperiment e;
};

TEST_F(KineticStageTest, NoModelNoStage) {
  e.Ligands[2].Model = 2;
  ASSERT_FALSE(Run().Failed);
  ASSERT_TRUE(e.StageExists(stKinetics));
  e.Ligands[2].Model = 0;
  ASSERT_FALSE(Run().Failed);
  EXPECT_FALSE(e.StageExists(stKinetics));
  EXPECT_FALSE(e.Switches.Kinetics);
}

TEST_F(KineticStageTest, CurvesByFlowCellAndAnalyteWithLeadersAndDefaults) {
  e.Ligands[2].Model = 3;
  e.Ligands[2].FitDone = 1;
  e.Ligands[2].InjectionBegin = 10;
  ASSERT_FALSE(Run().Failed);
  const TCurveSet& k = e.Stage(stKinetics);
  ASSERT_EQ(k.CurveCount, 5);
  EXPECT_EQ(std::vector<int>(k.SourceCurve.begin(), k.SourceCurve.begin() + 5), (std::vector<int>{0, 1, 2, 4, 3}));
  EXPECT_EQ(k.PointCount[3], 100) << "a point cut for stage 11 is dropped";
  EXPECT_EQ(k.FlagsOf(2)[0], 0u) << "labels are cleared";
  EXPECT_EQ(e.Ligands[2].FitDone, 0);
  // Default injection end: the first time plus a quarter of the span.
  EXPECT_EQ(e.Ligands[2].InjectionEnd, 25);

  EXPECT_EQ(rec(0).model, 0) << "flow cell 1 has no model";
  EXPECT_EQ(rec(1).model, 0) << "a blank takes part only when asked";
  EXPECT_EQ(rec(2).model, 3);
  EXPECT_EQ(rec(4).slot[ksConc].value, 2e-6);
  // Raw 2 leads analyte 1, raw 3 analyte 2 alone.
  for (int slot : {ksKm, ksKa, ksKd, ksRmax}) {
    EXPECT_FALSE(rec(2).slot[slot].linked) << slot;
    EXPECT_TRUE(rec(4).slot[slot].linked) << slot;
    EXPECT_EQ(rec(4).slot[slot].linkTarget, 2) << slot;
    EXPECT_FALSE(rec(3).slot[slot].linked) << slot;
    EXPECT_TRUE(rec(2).slot[slot].fit) << "model 3 floats " << slot;
  }
  EXPECT_FALSE(rec(2).slot[ksA0].fit);
  // Common injection times follow the flow cell and the analyte's leader.
  EXPECT_EQ(rec(4).slot[ksStart].value, 10);
  EXPECT_EQ(rec(4).slot[ksStop].value, 25);
  EXPECT_TRUE(rec(4).slot[ksStart].linked);
  EXPECT_EQ(rec(4).slot[ksStart].linkTarget, 2);
  EXPECT_EQ(rec(3).slot[ksStop].linkTarget, 3);
  EXPECT_EQ(KineticLeader(e, 4), 2);

  // With blanks shown the blank leads; separate times unlink.
  e.Ligands[2].EndCommon = 0;
  ASSERT_FALSE(Run(true).Failed);
  EXPECT_EQ(rec(1).model, 3);
  EXPECT_TRUE(rec(2).slot[ksKa].linked);
  EXPECT_EQ(rec(2).slot[ksKa].linkTarget, 1);
  EXPECT_FALSE(rec(4).slot[ksStop].linked);
  EXPECT_EQ(rec(4).slot[ksStop].linkTarget, 4);
}

TEST_F(KineticStageTest, TheUsersChoicesStand) {
  e.Ligands[2].Model = 1;
  TCurveKinetics& r = e.KineticRecords()[4];
  r.slot[ksKd].fit = 0;
  r.slot[ksKd].fitSetByUser = 1;  // fixed by the user
  r.slot[ksKa].linkSet = 1;       // a link the user chose: none
  e.Ligands[1].TimesSet = 1;      // a typed time keeps every default end
  e.Ligands[2].InjectionEnd = 33;
  ASSERT_FALSE(Run().Failed);
  EXPECT_EQ(e.Ligands[2].InjectionEnd, 33);
  EXPECT_FALSE(rec(4).slot[ksKd].fit);
  EXPECT_TRUE(rec(2).slot[ksKd].fit) << "model 1 floats kd";
  EXPECT_TRUE(rec(2).slot[ksA0].fit);
  EXPECT_TRUE(rec(2).slot[ksA0].estimate);
  EXPECT_FALSE(rec(4).slot[ksKa].linked);
  EXPECT_TRUE(rec(4).slot[ksKm].linked);

  // The solvent page's end the user set is the default for every flow cell.
  e.Ligands[1].TimesSet = 0;
  ASSERT_FALSE(RunKineticStage(e, {2, false, true, 42}).Failed);
  EXPECT_EQ(e.Ligands[1].InjectionEnd, 42);
  EXPECT_EQ(e.Ligands[2].InjectionEnd, 42);
}

}  // namespace
}  // namespace kelvaris
