/*
 * Tests the reference page on a generated run of two flow cells. The fixture loads the run and
 * opens the page, so each test starts with no reference chosen. Choosing a flow cell in the combo
 * should build a reference stage whose curves are the other cell's curves minus the reference
 * curve of the same injection. It should also rename the page and enable the subtract controls. A
 * reference curve missing for one injection should instead give a message and put the choice back
 * to None.
 */
#include <gtest/gtest.h>

#include "app/application.h"
#include "model/numbers.h"
#include "platform/headless_window_system.h"
#include "synthetic_plain_text.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Three injections on two flow cells, 0 to 40 s.
class ReferencePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    synth::RunShape shape;
    shape.curves = 6;
    shape.points = 41;
    shape.step = 1;
    // With 41 points one second apart, the data runs from 0 to 40 s.
    ASSERT_TRUE(form().Load({.paths = {dir.Write("run.txt", synth::TwoChannelText(shape))}, .replay = true}).loaded);
    ASSERT_TRUE(form().Pages.UserSelect(pgReference));
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  // Declared after ws, since members are built in order and the application takes the window
  // system.
  TApplication app{ws, {}, ""};
};

TEST_F(ReferencePageTest, ChoosingAReferenceSubtractsItFromTheOtherFlowCell) {
  ASSERT_EQ(form().ReferenceCombo.Count(), 3) << "None and the two flow cells";
  EXPECT_FALSE(form().SubtractGroup.Enabled());
  // Index 0 is None, so index 1 picks flow cell 1 as the reference.
  form().ReferenceCombo.UserSelect(1);
  EXPECT_EQ(form().Pages.PageAt(pgReference).caption, "REF");
  ASSERT_TRUE(e().StageExists(stReference));
  const TCurveSet& raw = e().Stage(stRaw);
  const TCurveSet& ref = e().Stage(stReference);
  ASSERT_EQ(ref.CurveCount, 3) << "the reference flow cell is left out";
  for (int c = 0; c < ref.CurveCount; ++c) {
    const int sample = ref.SourceCurve[static_cast<std::size_t>(c)];
    EXPECT_EQ(e().CurveInfo[static_cast<std::size_t>(sample)].FlowCell, 2);
    // Searches every raw curve for the flow cell 1 curve with the sample's injection; -1 means
    // none was found.
    int reference = -1;
    for (int k = 0; k < raw.CurveCount; ++k)
      if (e().CurveInfo[static_cast<std::size_t>(k)].FlowCell == 1 &&
          e().CurveInfo[static_cast<std::size_t>(k)].Injection == e().CurveInfo[static_cast<std::size_t>(sample)].Injection)
        reference = k;
    ASSERT_GE(reference, 0);
    // With a step of 1, index 30 is the point at t = 30 s.
    EXPECT_NEAR(ref.ResponseOf(c)[30], raw.ResponseOf(sample)[30] - raw.ResponseOf(reference)[30], 1e-9);
  }
  EXPECT_TRUE(form().SubtractGroup.Enabled());
  EXPECT_FALSE(form().InjEndBox.Enabled()) << "only the jump uses the injection end";

  form().SubtractGroup.UserSelect(1);  // Jump
  EXPECT_TRUE(form().InjEndBox.Enabled());
  // 20.00 is the middle of the 0 to 40 s data.
  EXPECT_EQ(form().InjEndBox.Text(), "20.00") << "the middle of the data until the user sets it";
  EXPECT_TRUE(form().FromPlot.ShowEndLine());

  form().ReferenceCombo.UserSelect(0);
  EXPECT_FALSE(e().StageExists(stReference));
  EXPECT_EQ(form().Pages.PageAt(pgReference).caption, "Ref");
}

TEST_F(ReferencePageTest, AMissingReferenceCurveStopsTheStage) {
  // The reference curve of one injection is taken out in the sample table.
  TCurveSet& raw = e().Stage(stRaw);
  // Only flow cell 1 of injection 2 is flagged, so that injection has no reference curve.
  for (int c = 0; c < raw.CurveCount; ++c)
    if (e().CurveInfo[static_cast<std::size_t>(c)].FlowCell == 1 && e().CurveInfo[static_cast<std::size_t>(c)].Injection == 2)
      raw.CurveFlags[static_cast<std::size_t>(c)] |= cfHiddenInjection;
  form().RunChain(stRaw);
  form().ReferenceCombo.UserSelect(1);
  ASSERT_FALSE(ws.Messages().empty());
  EXPECT_EQ(ws.Messages().back().caption, "Reference Error");
  EXPECT_EQ(ws.Messages().back().text,
            "Reference curve not found.\n\nInjection 2 does not have curve for reference flow cell");
  // The failed choice returns the combo to None.
  EXPECT_EQ(form().ReferenceCombo.ItemIndex(), 0);
  EXPECT_FALSE(e().Switches.Reference);
  EXPECT_FALSE(e().StageExists(stReference));
}

}  // namespace
}  // namespace kelvaris
