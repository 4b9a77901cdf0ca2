/*
 * Tests of the Blank, Bound and Compound scale steps on a five-injection run. BlankRun writes one
 * X and Y column pair per injection, and SetUp analyses the run with blanks at injections 1 and 5.
 * ResponseAt finds a stage's response at an exact time. Integer times make that exact match work.
 * The tests check that reruns pick up sample table edits, and cover how blank modes correct drift,
 * removing and restoring a blank, the warnings when a mode cannot run, and the scale boxes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "analysed_form.h"
#include "app/application.h"
#include "model/numbers.h"
#include "platform/headless_window_system.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Five injections on one flow cell, 0 to 40 s, injected from 10 to 30 s.
// Every curve drifts by 0.1 RU/s; injections 2 to 4 also bind 10, 50 and
// 90 RU during the injection. Injections 1 and 5 are the blanks.
std::string BlankRun() {
  // The extra bound response of each injection, added only from 10 s to 30 s.
  const double bound[] = {0, 10, 50, 90, 0};
  std::ostringstream s;
  for (int k = 1; k <= 5; ++k) s << (k > 1 ? "\t" : "") << "run Fc=1 - " << k << "_X\trun Fc=1 - " << k << "_Y";
  s << "\n";
  // At i = 20, injection 3 reads 0.1·20 + 50 = 52.
  for (int i = 0; i <= 40; ++i) {
    for (int k = 1; k <= 5; ++k)
      s << (k > 1 ? "\t" : "") << i << "\t" << 0.1 * i + (i >= 10 && i <= 30 ? bound[k - 1] : 0);
    s << "\n";
  }
  return s.str();
}

class BlankBoundPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(form().Load({.paths = {dir.Write("run.txt", BlankRun())}}).loaded);
    ASSERT_EQ(e().Stage(stRaw).CurveCount, 5);
    ASSERT_TRUE(test::Analyse(form(), {.samples = {"0", "1uM", "10uM", "100uM", "0"}}));
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  // Reports a test failure and returns 0 when no point sits at t exactly.
  double ResponseAt(int stage, int curve, double t) {
    const TCurveSet& set = e().Stage(stage);
    for (int p = 0; p < set.PointCount[static_cast<std::size_t>(curve)]; ++p)
      if (set.TimeOf(curve)[p] == t) return set.ResponseOf(curve)[p];
    ADD_FAILURE() << "no point at " << t;
    return 0;
  }
  // The 15–25 s bound window lies inside the 10–30 s injection, where the bound values are flat.
  void SwitchOnBound() { ASSERT_TRUE(test::Analyse(form(), {.bound = test::StageWindow{"15", "25"}})); }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(BlankBoundPageTest, EveryRunFromTheStartTakesTheSampleTableAsItStands) {
  // Commands that rerun the chain from the start without leaving the page
  // used to run on the old concentrations and clear the edited flag, so the
  // bound table kept an injection the sample table calls a blank.
  const std::pair<const char*, std::function<void(TMainForm&)>> commands[] = {
      {"Despike", [](TMainForm& f) { f.DespikeAction.Click(); }},
      {"Hide", [](TMainForm& f) {
         f.SampleGrid.SetSelected(1, 5, true);
         f.RunTableCommand(tcHide);
       }},
      {"Ctrl+B", [](TMainForm& f) {
         f.SampleGrid.SetSelected(1, 5, true);
         int key = 'B';
         f.SampleGrid.KeyDown(key, ssCtrl);
       }},
  };
  // Each bound curve holds its concentration as the time of its first point.
  auto boundConcentrations = [this] {
    std::vector<double> out;
    const TCurveSet& bound = e().Stage(stBound);
    for (int l = 0; l < bound.CurveCount; ++l) out.push_back(bound.TimeOf(l)[0]);
    return out;
  };
  SwitchOnBound();
  // The three samples are 1uM, 10uM and 100uM. The two "0" injections are blanks and do not
  // appear.
  ASSERT_EQ(boundConcentrations(), (std::vector<double>{1e-6, 1e-5, 1e-4}));
  for (const auto& [name, command] : commands) {
    ASSERT_TRUE(form().Pages.UserSelect(pgScheme));
    ASSERT_TRUE(test::TypeIntoCell(form().SampleGrid, 1, 2, "0"));
    // Each command must rerun on the table as typed. After that, sample 2 is a blank and the
    // edited flag is cleared.
    command(form());
    EXPECT_EQ(e().CurveInfo[1].Concentration, 0) << name;
    EXPECT_EQ(boundConcentrations(), (std::vector<double>{1e-5, 1e-4})) << name;
    EXPECT_FALSE(e().SampleTableEdited) << name;
    form().SampleGrid.ClearSelection();
    ASSERT_TRUE(test::TypeIntoCell(form().SampleGrid, 1, 2, "1uM"));
    ASSERT_TRUE(form().Pages.UserSelect(pgBound));
    ASSERT_EQ(boundConcentrations(), (std::vector<double>{1e-6, 1e-5, 1e-4})) << name;
  }
  // Undo reruns from the start too: the restored cell reaches the bound table.
  ASSERT_TRUE(form().Pages.UserSelect(pgScheme));
  ASSERT_TRUE(test::TypeIntoCell(form().SampleGrid, 1, 2, "0"));
  ASSERT_TRUE(form().Pages.UserSelect(pgBound));
  ASSERT_EQ(boundConcentrations(), (std::vector<double>{1e-5, 1e-4}));
  form().UndoButton.Click();  // shows the Data page
  // The second undo takes back the typed "0".
  form().UndoButton.Click();
  EXPECT_EQ(form().SampleGrid.Cell(1, 2), "1uM");
  EXPECT_EQ(boundConcentrations(), (std::vector<double>{1e-6, 1e-5, 1e-4}));
}

TEST_F(BlankBoundPageTest, TheClosestBlankTakesTheDriftOffAndTheBoundTableFollows) {
  EXPECT_EQ(form().StartBoundBox.Text(), FormatNumber("", 10)) << "a quarter into the data after the load";
  ASSERT_TRUE(form().Pages.UserSelect(pgBlank));
  form().BlankGroup.UserSelect(1);  // "Closest"
  EXPECT_EQ(form().Pages.PageAt(pgBlank).caption, "BLANK");
  ASSERT_TRUE(e().StageExists(stBlank));
  ASSERT_EQ(e().Stage(stBlank).CurveCount, 5) << "the blanks stay, corrected against themselves";
  // Injection 3 at 20 s reads 52, and the nearest blank reads 2 there, leaving 50. A blank
  // corrected against itself reads 0.
  EXPECT_DOUBLE_EQ(ResponseAt(stBlank, 2, 20), 50);
  EXPECT_DOUBLE_EQ(ResponseAt(stBlank, 0, 20), 0);
  EXPECT_EQ(form().ToPlot.PlotTitle(), "Blanked");
  EXPECT_FALSE(form().BlankWarningPanel.Visible());

  SwitchOnBound();
  EXPECT_EQ(form().Pages.PageAt(pgBound).caption, "BOUND");
  ASSERT_TRUE(e().StageExists(stBound));
  const TCurveSet& bound = e().Stage(stBound);
  ASSERT_EQ(bound.CurveCount, 3) << "the three samples";
  // Bound curve 1 is the 10uM sample, whose 50 RU remains after blanking.
  EXPECT_DOUBLE_EQ(bound.ResponseOf(1)[0], 50);
  EXPECT_NEAR(bound.TimeOf(0)[1], 8e-6, 1e-12) << "the starting KD of the group";
  EXPECT_EQ(form().ToPlot.PlotTitle(), "Bound");
  EXPECT_TRUE(form().ToPlot.IsKdPlot()) << "the binding-curve mode";

  // The entry under the mouse names its analyte and concentration.
  ASSERT_TRUE(form().ToPlot.OnMouseOver);
  // Entry 2 is the 100uM sample.
  form().ToPlot.OnMouseOver(form().ToPlot, 2);
  EXPECT_EQ(form().ToPlot.Hint(), "Analyte 1 (100uM)");
}

TEST_F(BlankBoundPageTest, RemovingTheSelectedBlankNeedsASelectionAndIsUndoneByAdd) {
  ASSERT_TRUE(form().Pages.UserSelect(pgBlank));
  form().BlankGroup.UserSelect(1);
  form().BlankRemoveButton.Click();
  // With no curve picked, the remove fails with a message and nothing changes.
  ASSERT_EQ(ws.Messages().size(), 1u);
  EXPECT_EQ(ws.Messages()[0].caption, "Remove Error");
  EXPECT_EQ(ws.Messages()[0].text, "Select (double-click) a curve in the graph on the left");

  // Without the first blank every sample uses the last one.
  form().FromPlot.SetCurve(0);
  form().BlankRemoveButton.Click();
  EXPECT_EQ(e().CurveInfo[0].BlankRemoved, 1);
  EXPECT_EQ(form().FromPlot.CurrCurve(), -1) << "the selection is cleared";
  ASSERT_EQ(e().Stage(stBlank).CurveCount, 4) << "a removed blank is not carried on";
  // Injection 1 is no longer carried on, so stage curve 0 is now injection 2. It is blanked by
  // injection 5: 12 − 2 = 10.
  EXPECT_DOUBLE_EQ(ResponseAt(stBlank, 0, 20), 10);

  form().FromPlot.SetCurve(0);
  form().BlankAddButton.Click();
  EXPECT_EQ(e().CurveInfo[0].BlankRemoved, 0);
  EXPECT_EQ(e().Stage(stBlank).CurveCount, 5);
}

TEST_F(BlankBoundPageTest, ASampleTableWithoutBlanksTurnsTheModeBackWithAWarning) {
  // Concentrations in rows 1 and 5 leave the table without a blank.
  ASSERT_TRUE(test::TypeIntoCell(form().SampleGrid, 1, 1, "2uM"));
  ASSERT_TRUE(test::TypeIntoCell(form().SampleGrid, 1, 5, "3uM"));
  ASSERT_TRUE(form().Pages.UserSelect(pgBlank));
  form().BlankGroup.UserSelect(2);  // "Average"
  EXPECT_EQ(form().BlankGroup.ItemIndex(), 0);
  EXPECT_EQ(form().Pages.PageAt(pgBlank).caption, "Blank");
  EXPECT_FALSE(e().StageExists(stBlank));
  EXPECT_TRUE(form().BlankWarningPanel.Visible());
  EXPECT_EQ(form().BlankWarningLabel.Caption(), "No blanks found. Check entries on Data page.");
}

TEST_F(BlankBoundPageTest, AModeWhoseStageFailsIsSwitchedOffWithItsMessage) {
  // The first sample is of an analyte that has no blank of its own.
  ASSERT_TRUE(test::TypeIntoCell(form().InjAnalyteGrid, 1, 2, "2"));
  SwitchOnBound();
  ASSERT_TRUE(form().Pages.UserSelect(pgBlank));
  form().BlankGroup.UserSelect(3);  // "Compound"
  ASSERT_EQ(ws.Messages().size(), 1u);
  EXPECT_EQ(ws.Messages()[0].text, "Failed to find blank");
  EXPECT_EQ(ws.Messages()[0].caption, "Blank Error");
  EXPECT_EQ(form().BlankGroup.ItemIndex(), 0) << "the page shows the mode that is in use";
  EXPECT_EQ(form().Pages.PageAt(pgBlank).caption, "Blank");
  EXPECT_FALSE(e().Switches.Blank);
  EXPECT_FALSE(e().StageExists(stBlank));
}

TEST_F(BlankBoundPageTest, TheScaleBoxesMultiplyAndDivideByTheMolecularWeight) {
  ASSERT_TRUE(form().Pages.UserSelect(pgCompound));
  ASSERT_TRUE(test::TypeIntoCell(form().CompoundGrid, 2, 1, "250"));
  form().ScaleCheck.UserClick();
  ASSERT_TRUE(e().StageExists(stScale));
  // 52 is the raw value of injection 3 at 20 s, before scaling.
  EXPECT_DOUBLE_EQ(ResponseAt(stScale, 2, 20), 100 * 52);
  form().DivideMWCheck.UserClick();
  EXPECT_DOUBLE_EQ(ResponseAt(stScale, 2, 20), 0.4 * 52);
  // Turning both boxes off again must remove the scale stage.
  form().ScaleCheck.UserClick();
  form().DivideMWCheck.UserClick();
  EXPECT_FALSE(e().StageExists(stScale)) << "both boxes off frees the stage";
}

}  // namespace
}  // namespace kelvaris
