/*
 * Drives the affinity fit page of a headless application loaded with an isotherm run whose samples
 * are known. Setup marks flow cell 1 as the reference, needs the Bound stage, and opens the fit
 * page. Fits are started through the second flow cell's tab and its fit check box, and then read
 * back from the Affinity stage, the result grid, the warning panel and the plot. Other tests cover
 * mass concentration units, too few points, the percentage view, a local Rmax, and plot settings
 * that must survive page switches.
 */
#include <gtest/gtest.h>

#include "analysed_form.h"
#include "analysis/affinity_texts.h"
#include "app/application.h"
#include "app/graph_props_dialog.h"
#include "platform/recording_canvas.h"
#include "platform/headless_window_system.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Each test gets a fresh temporary directory, window system and application.
class AffinityPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::LoadAnalysed(
        form(), dir.Write("run.txt", test::IsothermRunText()),
        {.samples = test::IsothermSamples(), .referenceCell = 1, .bound = test::StageWindow{"15", "25"}}));
    ASSERT_TRUE(e().StageExists(stBound));
    // The fit page is selected last so that every test starts on it with no fit yet.
    ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  // Tab index 1 is the second flow cell, because tab 0 is the reference. Clicking the check box
  // produces the Affinity stage the tests read.
  void FitFlowCell2() {
    ASSERT_TRUE(form().FitFcTab.UserSelect(1));
    form().FitCheck.UserClick();
  }

  // Members initialise in declaration order, so ws is built before app, which receives it.
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

// The isotherm's KD 1e-5 M and Rmax 100 must be recovered to 1e-6 relative. The upper-case caption
// marks a page with a fit; another test sees it return to "Affinity" once the fits end.
TEST_F(AffinityPageTest, TheFitOfAFlowCellRecoversTheIsothermAndFillsTheTable) {
  ASSERT_EQ(form().FitFcTab.PageCount(), 2) << "a tab per flow cell";
  FitFlowCell2();
  EXPECT_EQ(form().Pages.PageAt(pgFit).caption, "AFFINITY");
  ASSERT_TRUE(e().StageExists(stAffinity));
  const TCurveSet& fit = e().Stage(stAffinity);
  ASSERT_EQ(fit.CurveCount, 3);
  // The fit stage keeps KD in TimeOf(0)[1] and the global Rmax in ResponseOf(0)[1]. The values are
  // divided by their targets so the tolerances are relative.
  EXPECT_NEAR(fit.TimeOf(0)[1] / 1e-5, 1, 1e-6) << "KD";
  EXPECT_NEAR(fit.ResponseOf(0)[1] / 100, 1, 1e-6) << "the global Rmax";
  EXPECT_NEAR(e().Ligands[2].GlobalRmax / 100, 1, 1e-6);
  EXPECT_FALSE(form().FitWarningPanel.Visible());
  EXPECT_EQ(form().KmGrid.Cell(0, 0), "Name");
  EXPECT_EQ(form().KmGrid.Cell(0, 1), "Analyte 1");
  EXPECT_NE(form().KmGrid.Cell(2, 1), "---") << "the KD text";
  EXPECT_TRUE(form().FitPlot.IsKdPlot());
  EXPECT_EQ(form().FitPlot.EntryCount(), 3);
}

// The isotherm's 1, 10 and 100 uM typed as a mass per volume of an analyte
// of 50000 g/mol: 50 ug/ml, 0.5 and 5 mg/ml. Without the MW the fit gives
// KD 1e-5 M * 50000 g/mol = 0.5 g/L, written as 500 ug/ml, with no % bound
// (it needs molar amounts) and the graph's axis in g/L; the MW makes it
// 1e-5 M again (by hand).
TEST_F(AffinityPageTest, MassConcentrationsGiveTheKdInTheirUnitUntilAnMwIsTyped) {
  ASSERT_TRUE(form().Pages.UserSelect(pgScheme));
  const char* cells[] = {"50ug/ml", "0.5 mg/ml", "5mg/ml", "0"};
  // Rows 1 to 4 of column 1 take the three mass concentrations and a 0 for the blank sample.
  for (int row = 1; row <= 4; ++row) ASSERT_TRUE(test::TypeIntoCell(form().SampleGrid, 1, row, cells[row - 1]));
  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  FitFlowCell2();
  form().CalcBoundCheck.UserClick();
  const TCurveSet& fit = e().Stage(stAffinity);
  // 1e-5 M times 50000 g/mol is 0.5 g/L, which is why the grid text starts with 500.
  EXPECT_NEAR(fit.TimeOf(0)[1] / 0.5, 1, 1e-6);
  EXPECT_TRUE(form().KmGrid.Cell(2, 1).starts_with("500")) << form().KmGrid.Cell(2, 1);
  EXPECT_TRUE(form().KmGrid.Cell(2, 1).ends_with("\xC2\xB5g/ml")) << form().KmGrid.Cell(2, 1);
  const auto texts = AffinityTexts(e(), 1, 2, false);
  EXPECT_EQ(texts[2], kNotComputed) << "no % bound from a KD in g/L";
  EXPECT_TRUE(AffinityTexts(e(), 1, 2, true)[0].ends_with(" g/ml")) << "the unit stays without units";
  EXPECT_EQ(form().FitPlot.ShownXTitle(), "Concentration (g/L)");

  ASSERT_TRUE(form().Pages.UserSelect(pgCompound));
  ASSERT_TRUE(test::TypeIntoCell(form().CompoundGrid, 2, 1, "50000"));
  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  // The refit after the MW is typed is expected only once the pending timers have fired.
  ws.FireAllTimers();
  EXPECT_NEAR(e().Stage(stAffinity).TimeOf(0)[1] / 1e-5, 1, 1e-6);
  EXPECT_TRUE(form().KmGrid.Cell(2, 1).ends_with("\xC2\xB5M")) << form().KmGrid.Cell(2, 1);
  EXPECT_NE(AffinityTexts(e(), 1, 2, false)[2], kNotComputed);
  EXPECT_EQ(form().FitPlot.ShownXTitle(), "Concentration (M)");
}

// The first tab is the reference flow cell, so its warning shows before any fit. Switching Bound
// off removes the stage that the fit needs.
TEST_F(AffinityPageTest, TheReferenceTabAndAMissingBoundStageExplainThemselves) {
  EXPECT_TRUE(form().FitWarningPanel.Visible());
  EXPECT_EQ(form().FitWarningLabel.Caption(), "Reference flow cell");
  FitFlowCell2();
  ASSERT_TRUE(form().Pages.UserSelect(pgBound));
  form().BoundCheck.UserClick();
  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  EXPECT_EQ(form().FitWarningLabel.Caption(), "Amount bound not calculated. See Bound page");
  EXPECT_EQ(form().Pages.PageAt(pgFit).caption, "Affinity") << "switching Bound off ends every fit";
}

TEST_F(AffinityPageTest, TwoPointsAreNotEnoughForAFit) {
  ASSERT_TRUE(form().Pages.UserSelect(pgScheme));
  // A concentration of "x" in row 3 leaves too few usable points.
  ASSERT_TRUE(test::TypeIntoCell(form().SampleGrid, 1, 3, "x"));
  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  FitFlowCell2();
  EXPECT_TRUE(form().FitWarningPanel.Visible());
  EXPECT_EQ(form().FitWarningLabel.Caption(), "Not enough points for fit for flowcell 2.");
}

TEST_F(AffinityPageTest, ShowAsPercentOfMaxPutsSaturationNearAHundred) {
  FitFlowCell2();
  form().NormalizeAffinityCheck.UserClick();
  const TCurveSet& fit = e().Stage(stAffinity);
  // At 100 µM the expected percentage is 100 · 1e-4 / (1e-5 + 1e-4) ≈ 90.91.
  EXPECT_NEAR(fit.ResponseOf(2)[0], 100 * 100e-6 / (1e-5 + 100e-6), 1e-4) << "% of the fitted Rmax";
  EXPECT_NEAR(fit.ResponseOf(2)[1], 100, 1e-4);
}

// Column 4, headed "L", is clicked at its centre to give analyte 1 a local Rmax. The global Rmax
// box and float check must then turn off, and the fit must still find 100.
TEST_F(AffinityPageTest, ALocalRmaxTakesTheGlobalRmaxOutOfTheFit) {
  FitFlowCell2();
  form().IndependentCheck.UserClick();
  ASSERT_EQ(form().KmGrid.Cell(4, 0), "L");
  const Rect local = form().KmGrid.CellRect(4, 1);
  const int x = (local.left + local.right) / 2, y = (local.top + local.bottom) / 2;
  form().KmGrid.MouseDown(MouseButton::Left, 0, x, y);
  form().KmGrid.MouseUp(MouseButton::Left, 0, x, y);
  EXPECT_EQ(form().KmGrid.Cell(4, 1), "*");
  EXPECT_EQ(form().KmGrid.Cell(5, 1), "*") << "a local Rmax is fitted";
  EXPECT_FALSE(form().Rmax1Box.Enabled());
  EXPECT_FALSE(form().FloatCheck.Enabled());
  EXPECT_FALSE(form().FloatCheck.Checked());
  EXPECT_EQ(e().Ligands[2].GlobalRmaxFitted, 0);
  EXPECT_NEAR(e().Stage(stAffinity).ResponseOf(0)[1], 100, 1e-4) << "the local Rmax";
}

// Log scale, legend, a drag-and-zoom box, and a typed axis title must all survive a round trip
// through the Bound page. The "% max" view keeps settings of its own.
TEST_F(AffinityPageTest, TheGraphKeepsItsLogScaleLegendZoomAndPropertiesAcrossPages) {
  FitFlowCell2();
  TPlot& plot = form().FitPlot;
  // The expected states are the opposites of the current ones, since each command toggles them.
  const bool log = !plot.IsLogPlot(), legend = !plot.ShowLegend();
  form().RunGraphCommand(plot, gcLogScale);
  form().RunGraphCommand(plot, gcLegend);
  RecordingCanvas screen{600, 400};
  // The plot is painted at 600 × 400 before the drag. The drag starts 30 pixels inside its
  // top-left corner and moves by 200 × 150.
  plot.SetSize(600, 400);
  plot.Paint(screen);
  const int x = static_cast<int>(plot.PlotLeft()) + 30, y = static_cast<int>(plot.PlotTop()) + 30;
  plot.MouseDown(MouseButton::Left, ssNone, x, y);
  plot.MouseMove(ssNone, x + 200, y + 150);
  plot.MouseUp(MouseButton::Left, ssNone, x + 200, y + 150);
  form().RunGraphCommand(plot, gcZoomIn);
  double zoomed[4], shown[4];
  plot.GetScale(zoomed[0], zoomed[1], zoomed[2], zoomed[3]);

  ASSERT_TRUE(form().Pages.UserSelect(pgBound));
  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  EXPECT_EQ(plot.IsLogPlot(), log);
  EXPECT_EQ(plot.ShowLegend(), legend);
  EXPECT_TRUE(plot.IsZoomed());
  plot.GetScale(shown[0], shown[1], shown[2], shown[3]);
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(shown[k], zoomed[k]) << k;

  int dialogs = 0;
  // Stands in for the modal dialog: it types a title, presses OK and returns Ok. The counter
  // checks that exactly one dialog is shown.
  ws.OnShowModal = [&](Panel&) {
    ++dialogs;
    app.GraphPropDlg->XTitleBox.UserSetText("log conc");
    app.GraphPropDlg->OKButton.Click();
    return ModalResult::Ok;
  };
  form().RunGraphCommand(plot, gcProperties);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(plot.Appearance().xTitle, "log conc");
  ASSERT_TRUE(form().Pages.UserSelect(pgBound));
  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  EXPECT_EQ(plot.Appearance().xTitle, "log conc");
  EXPECT_EQ(plot.IsLogPlot(), log);

  // "Show as % max" shows the graph with a record of its own.
  form().NormalizeAffinityCheck.UserClick();
  // The normalised view shows the opposite log setting and its own title, and switching it off
  // brings back both.
  EXPECT_EQ(plot.IsLogPlot(), !log);
  EXPECT_NE(plot.Appearance().xTitle, "log conc");
  form().NormalizeAffinityCheck.UserClick();
  EXPECT_EQ(plot.IsLogPlot(), log);
  EXPECT_EQ(plot.Appearance().xTitle, "log conc");
}

}  // namespace
}  // namespace kelvaris
