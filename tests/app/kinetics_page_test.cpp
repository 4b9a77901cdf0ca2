/*
 * These tests drive the Kinetics page of the main form on a generated eight-curve run: typing
 * concentrations, choosing a model, estimating and fitting, and then checking the grid, the status
 * panel, the plots, undo and the line dragging. The fixture takes over the window system's modal
 * showing, so the modal windows play out inside the test. The options dialog is handed to
 * onOptions, or cancelled when it is unset. Every other dialog is treated as the fit's progress
 * window, which fits when painted, and whileFitting may watch its cycle label meanwhile. Most
 * tests call TypeConcentrations and then ChooseOneToOne, because a fit needs both. A separate test
 * loads a file with flow cells 3 and 4 only, and round-trips a method file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analysed_form.h"
#include "analysis/kinetic_flow_cell_fit.h"
#include "analysis/display_units.h"
#include "analysis/kinetic_texts.h"
#include "app/application.h"
#include "model/numbers.h"
#include "synthetic_run.h"
#include "platform/headless_window_system.h"
#include "platform/recording_canvas.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// A generated 1:1 run (ka 1e4, kd 1e-3, Rmax 50, injected from 20 to 80 s)
// of eight curves, the last a blank, on the Kinetics page.
class KineticsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fit's progress window plays itself: the fit runs at its first
    // paint, and a window left open by a failed fit is closed.
    ws.OnShowModal = [this](Panel& form) {
      // A panel that is not one of the application's dialogs is cancelled without being shown.
      TDialogWindow* dialog = app.DialogOf(form);
      if (!dialog) return ModalResult::Cancel;
      dialog->FormShow();
      // Only the options dialog goes to onOptions; with none set, it is cancelled, so nothing is
      // applied.
      if (&form == &app.KinOptionsDlg->Form) return onOptions ? onOptions(*app.KinOptionsDlg) : ModalResult::Cancel;
      // Zero means nothing is watched; otherwise the observer is attached before the paint that
      // runs the fit.
      const int watch = whileFitting ? whileFitting(*app.FitProgDialog) : 0;
      dialog->FormPaint();
      // Removed after the fit, so an observer capturing a test's locals does not outlive them.
      if (watch) app.FitProgDialog->CycleLabel.Unobserve(watch);
      // A fit that fails leaves its window open, and the Stop button, which by then reads Close,
      // shuts it.
      if (!dialog->ClosedItself()) app.FitProgDialog->StopButton.Click();
      return ModalResult::Ok;
    };
    ASSERT_TRUE(form().Load({.paths = {dir.Write("run.txt", synth::HeaderlessText(shape))}}).loaded);
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  void TypeConcentrations() { ASSERT_TRUE(test::Analyse(form(), {.samples = test::GeneratedSamples(shape)})); }
  // The 1:1 model from 20 to 80 s, neither estimated nor fitted yet.
  void ChooseOneToOne() {
    ASSERT_TRUE(test::Analyse(form(), {.kinetics = test::KineticSteps{.run = test::KineticRun::None}}));
  }
  // Curve 0 holds the rates that all the analyte's curves share, so its slots are the fitted
  // values.
  const TCurveKinetics& Leader() { return e().Kinetics[0]; }

  synth::RunShape shape;
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  // When this is unset, the options dialog is cancelled.
  std::function<ModalResult(TKinOptionsDlg&)> onOptions;
  // Watches the fit's window: returns the cycle label's observer.
  std::function<int(TFitProgDialog&)> whileFitting;
};

TEST_F(KineticsPageTest, AGeneratedRunGoesFromEstimatesToFittedKaKdAndKD) {
  TypeConcentrations();
  ChooseOneToOne();
  EXPECT_EQ(form().Pages.PageAt(pgKinetics).caption, "KINETICS");
  ASSERT_TRUE(e().StageExists(stKinetics));
  EXPECT_EQ(e().Stage(stKinetics).CurveCount, 8);
  // Two rows, the header and one shared row, even though eight curves are shown.
  ASSERT_EQ(form().KinGrid.RowCount(), 2) << "the curves of the analyte share one row";
  EXPECT_EQ(form().KinGrid.Cell(1, 0), "k^a");
  // Columns 1 to 3 already hold estimates before any fit.
  for (int col = 1; col <= 3; ++col) EXPECT_FALSE(form().KinGrid.Cell(col, 1).empty()) << "estimated, column " << col;
  EXPECT_EQ(e().Kinetics[7].model, 0) << "the blank takes no part";
  // The panel's colour before a fit, compared below with its colour once the fit is done.
  EXPECT_EQ(form().KinStatusPanel.Colour(), 0xE00000);

  form().FitButton.Click();
  // The times typed just before are applied first, not after the fit.
  ws.FireAllTimers();
  EXPECT_EQ(form().KineticStatusText(1), "Fit OK");
  EXPECT_TRUE(app.FitProgDialog->ClosedItself()) << "a fit that succeeded closes its window";
  // Relative tolerances against the generating values: ka to 2% of 1e4, kd to 3% of 1e-3, Rmax to
  // 2% of 50.
  EXPECT_NEAR(Leader().slot[ksKa].value / 1e4, 1, 0.02);
  EXPECT_NEAR(Leader().slot[ksKd].value / 1e-3, 1, 0.03);
  EXPECT_NEAR(Leader().slot[ksRmax].value / 50, 1, 0.02);
  EXPECT_GT(Leader().slot[ksKa].error, 0);
  EXPECT_EQ(form().KinStatusPanel.Colour(), 0x00C000);
  EXPECT_FALSE(form().ChisqLabel.Caption().empty());
  const std::string kd = form().KinGrid.Cell(4, 1);
  EXPECT_NE(kd.find("nM"), std::string::npos) << kd;
  EXPECT_EQ(form().KineticKDTexts(), std::vector<std::string>{kd});
  // Noise drawn uniformly from -n to +n has a standard deviation of 2n/sqrt(12), that is
  // n/sqrt(3); an n of 0.3 gives about 0.173.
  EXPECT_NEAR(std::stod(form().KinGrid.Cell(5, 1)), 2 * shape.noise / std::sqrt(12.0), 0.003) << "the SD of noise uniform in +-noise";
  // The residual graph shows data minus model: within the noise.
  const TCurveSet& set = e().Stage(stKinetics);
  // After the fit, Model holds residuals rather than the model itself, so every point of the first
  // curve lies near 0.
  for (int i = 0; i < set.PointCount[0]; ++i) ASSERT_LT(std::abs(set.Model[set.Offset(0) + i]), 0.1) << i;
  EXPECT_EQ(form().ResPlot.EntryCount(), set.CurveCount);
  EXPECT_TRUE(form().KinPlot.HasSim());
}

// The residual graph holds data minus model at every point; the kd-only
// model has residuals from te on, te itself included, and 0 before it.
TEST_F(KineticsPageTest, TheResidualGraphHoldsDataMinusModel) {
  TypeConcentrations();
  ChooseOneToOne();  // estimated, so the residuals are far from 0
  // Each model is chosen only when not already on, and the timers are fired, so that the residuals
  // are computed again for it.
  for (CheckBox* button : {&form().KinkakdButton, &form().KinkdButton}) {
    if (!button->Checked()) button->UserClick();
    ws.FireAllTimers();
    const TCurveSet& set = e().Stage(stKinetics);
    ASSERT_EQ(set.Model.size(), set.Time.size());
    TCurveKinetics r = e().Kinetics[static_cast<std::size_t>(set.SourceCurve[0])];
    // The stop time typed by ChooseOneToOne; it is the te where model 1's residuals begin.
    ASSERT_EQ(r.slot[ksStop].value, 80);
    const double* t = set.TimeOf(0);
    std::vector<double> model(static_cast<std::size_t>(set.PointCount[0]));
    // EvaluateModel fills the model values for the curve's own times and returns 0 on success.
    ASSERT_EQ(EvaluateModel(r, t, model.data(), set.PointCount[0]), 0);
    int atTe = 0;
    for (int i = 0; i < set.PointCount[0]; ++i) {
      // Model 1 keeps a residual only from 80 s on, 80 s included; the other model keeps one at
      // every point, and a dropped point holds 0.
      const bool kept = r.model != 1 || t[i] >= 80;
      const double expected = kept ? set.ResponseOf(0)[i] - model[static_cast<std::size_t>(i)] : 0;
      ASSERT_NEAR(set.Model[set.Offset(0) + i], expected, 1e-12) << "model " << r.model << " t " << t[i];
      // Counts points sitting exactly at 80 s with a residual. A count of 1 shows that te is
      // sampled and is not zeroed.
      atTe += t[i] == 80 && expected != 0;
    }
    EXPECT_EQ(atTe, 1) << "model " << r.model << ": a point at te with a residual";
  }
}

TEST_F(KineticsPageTest, ClearingTheKaCellAndPressingEstimateRecomputesKaOnly) {
  TypeConcentrations();
  ChooseOneToOne();
  form().FitButton.Click();
  const double kd = Leader().slot[ksKd].value, rmax = Leader().slot[ksRmax].value;
  // Emptying the cell sets ka to 0, and Estimate then works out only that one.
  ASSERT_TRUE(test::TypeIntoCell(form().KinGrid, 1, 1, ""));
  EXPECT_EQ(Leader().slot[ksKa].value, 0);
  form().EstimateButton.Click();
  EXPECT_GT(Leader().slot[ksKa].value, 0);
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(form().KinGrid.Cell(1, 1)[0])));
  // kd and Rmax keep their fitted values exactly.
  EXPECT_EQ(Leader().slot[ksKd].value, kd);
  EXPECT_EQ(Leader().slot[ksRmax].value, rmax);
  // The edit clears the fitted error, so the kd text carries no bracketed part, and ligand 1's fit
  // is marked as not done.
  EXPECT_EQ(Leader().slot[ksKd].error, 0) << "an edit leaves no fitted uncertainty";
  EXPECT_EQ(std::string(Leader().slot[ksKd].text).find('('), std::string::npos);
  EXPECT_EQ(e().Ligands[1].FitDone, 0);
}

TEST_F(KineticsPageTest, ParameterCellsAndTimeBoxesAreUndone) {
  TypeConcentrations();
  ChooseOneToOne();
  const std::string ka = form().KinGrid.Cell(1, 1);
  ASSERT_TRUE(test::TypeIntoCell(form().KinGrid, 1, 1, "2e4"));
  EXPECT_EQ(Leader().slot[ksKa].value, 2e4);
  form().UndoButtonClick();
  EXPECT_EQ(form().KinGrid.Cell(1, 1), ka);
  EXPECT_EQ(std::string(Leader().slot[ksKa].text), ka);
  // The second undo reverses the end time typed by ChooseOneToOne, which brings back the default
  // of 30 for the box, the ligand and the curves' stop slot.
  form().UndoButtonClick();
  EXPECT_EQ(form().EndKinBox.Text(), "30.00") << "the default end: a quarter into the run";
  EXPECT_EQ(e().Ligands[1].InjectionEnd, 30);
  EXPECT_EQ(Leader().slot[ksStop].value, 30) << "the curves follow the flow cell's time";
}

TEST_F(KineticsPageTest, ZeroConcentrationCurvesTakePartOnlyWhenShown) {
  ChooseOneToOne();
  // No concentrations were typed, so no curve takes part and FlowCellPositions finds no curves for
  // flow cell 1.
  EXPECT_EQ(form().KinWarningLabel.Caption(), "All concentrations are zero. Check concentrations on Data page");
  int first, last;
  EXPECT_FALSE(FlowCellPositions(e(), 1, first, last));
  onOptions = [](TKinOptionsDlg& d) {
    d.ZeroConcCheck.UserClick();
    d.OKButton.Click();
    return ModalResult::Ok;
  };
  form().OptionsButton.Click();
  // Showing zero-concentration curves lets every curve take part with model 2, the blank included,
  // while the shared row stays single.
  EXPECT_TRUE(form().FitOptions.showZeroConc);
  EXPECT_FALSE(form().KinWarningPanel.Visible());
  ASSERT_TRUE(FlowCellPositions(e(), 1, first, last));
  for (int c = 0; c < shape.curves; ++c) EXPECT_EQ(e().Kinetics[static_cast<std::size_t>(c)].model, 2) << c;
  EXPECT_EQ(form().KinGrid.RowCount(), 2);
}

TEST_F(KineticsPageTest, AStopRequestEndsTheFitWithoutARestart) {
  TypeConcentrations();
  ChooseOneToOne();
  // Restarting is asked for, so a single "Init" shows that the stop request, not the fit stalling,
  // ended the run.
  form().FitOptions.restartIfStalled = true;
  int inits = 0;
  whileFitting = [&](TFitProgDialog& d) {
    return d.CycleLabel.Observe([&d, &inits](Control& c) {
      if (c.Caption() == "Init") ++inits;
      // The stop is clicked at the first cycle, while the fit is still running.
      if (c.Caption() == "1" && d.Running()) d.StopButton.Click();
    });
  };
  form().FitButton.Click();
  EXPECT_EQ(app.FitProgDialog->StatusLabel.Caption(), "User break");
  EXPECT_EQ(form().KineticStatusText(1), "User break");
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(e().Ligands[1].FitDone, 0);
  EXPECT_EQ(form().KinStatusPanel.Colour(), 0xE00000);
}

TEST_F(KineticsPageTest, AFailedFitIsRestartedOnceOnlyWhenAsked) {
  TypeConcentrations();
  ChooseOneToOne();
  // One iteration forces the fit to hit its limit. Without restart there is one "Init"; with
  // restart there are exactly two, so it restarts once.
  form().KineticFitControl.maxIterations = 1;
  for (const bool restart : {false, true}) {
    form().FitOptions.restartIfStalled = restart;
    int inits = 0;
    whileFitting = [&inits](TFitProgDialog& d) {
      return d.CycleLabel.Observe([&inits](Control& c) { inits += c.Caption() == "Init"; });
    };
    form().FitButton.Click();
    EXPECT_EQ(inits, restart ? 2 : 1) << restart;
    EXPECT_EQ(app.FitProgDialog->StatusLabel.Caption(), "Iteration limit reached");
    // After a failed fit the window stays open, with Stop turned into Close.
    EXPECT_EQ(app.FitProgDialog->StopButton.Caption(), "Close");
  }
}

// The links typed on the Link page are checked row by row when OK is pressed.
TEST_F(KineticsPageTest, LinkErrorsKeepTheOptionsDialogOpenOnTheLinkPage) {
  TypeConcentrations();
  ChooseOneToOne();
  struct Case {
    int row;
    std::string text;
    std::string message;
  };
  // Each case is typed into the kd link column with the Begin page active. OK must refuse to
  // close, switch to the Link page and give exactly one message, whose text names the row.
  const Case cases[] = {
      {3, "3", "Curve is linked to itself (3)"},
      {2, "99", "Link value not a listed curve (2)"},
      {2, "x", "Link value not a listed curve (2)"},
      {1, "2", "Target of link should not be linked (1)"},
  };
  for (const Case& c : cases) {
    // Messages are cleared for each case, so the count of one belongs to that case alone.
    ws.ClearMessages();
    bool mayClose = true;
    onOptions = [&](TKinOptionsDlg& d) {
      d.Pages.SetActivePageIndex(TKinOptionsDlg::pgBegin);
      d.LinkGrid.SetCell(TKinOptionsDlg::colKd, c.row, c.text);
      d.OKButton.Click();
      mayClose = d.MayClose();
      EXPECT_EQ(d.Pages.ActivePageIndex(), TKinOptionsDlg::pgLink);
      // Cancel is returned, so none of the bad links is applied.
      return ModalResult::Cancel;
    };
    form().OptionsButton.Click();
    EXPECT_FALSE(mayClose) << c.text;
    ASSERT_EQ(ws.Messages().size(), 1u) << c.text;
    EXPECT_EQ(ws.Messages()[0].caption, "Link error");
    EXPECT_EQ(ws.Messages()[0].text, c.message);
  }
  // Unlinking curve 3's kd gives it a row of its own; its ka follows.
  onOptions = [](TKinOptionsDlg& d) {
    d.LinkGrid.SetCell(TKinOptionsDlg::colKd, 3, "");
    d.OKButton.Click();
    return d.MayClose() ? ModalResult::Ok : ModalResult::Cancel;
  };
  form().OptionsButton.Click();
  // Curve 3, at index 2, now has its own row. Its kd is marked as a set link that points nowhere,
  // while its ka link stays.
  ASSERT_EQ(form().KinGrid.RowCount(), 3);
  EXPECT_EQ(form().KinGrid.Cell(0, 2), "Analyte 1 (3)");
  EXPECT_EQ(e().Kinetics[2].slot[ksKd].linked, 0);
  EXPECT_EQ(e().Kinetics[2].slot[ksKd].linkSet, 1);
  EXPECT_EQ(e().Kinetics[2].slot[ksKa].linked, 1) << "a link the user left alone";
}

TEST_F(KineticsPageTest, TheOptionsPageShowsAndReadsTheFitSettings) {
  TypeConcentrations();
  ChooseOneToOne();
  onOptions = [](TKinOptionsDlg& d) {
    EXPECT_EQ(d.RateLimitBox.Text(), "1.00e+10");
    EXPECT_EQ(d.ChisqChangeBox.Text(), "1.00e-04");
    EXPECT_EQ(d.MaxIterBox.Text(), "100");
    EXPECT_EQ(d.BeginGrid.Cell(TKinOptionsDlg::colCurve, 1), "1.00uM Analyte 1");
    EXPECT_EQ(d.BeginGrid.Cell(TKinOptionsDlg::colWell, 1), "A1");
    d.RateLimitBox.UserSetText("fast");
    d.ChisqChangeBox.UserSetText("1e-6");
    d.MaxIterBox.UserSetText("");
    d.UpdateBox.UserSetText("5");
    d.OKButton.Click();
    return ModalResult::Ok;
  };
  form().OptionsButton.Click();
  // An unreadable rate limit falls back to 1e9 rather than keeping the 1e10 shown, and an empty
  // maximum falls back to 40.
  EXPECT_EQ(form().KineticFitControl.rateUpperLimit, 1e9) << "unreadable";
  EXPECT_EQ(form().KineticFitControl.endChisqChange, 1e-6);
  EXPECT_EQ(form().KineticFitControl.maxIterations, 40) << "left empty";
  EXPECT_EQ(form().KineticFitControl.displayInterval, 5);
}

// Dragging the injection lines on the graph sets the boxes, the flow cell's
// times and the curves' common times, as typing would: the next fit starts
// from the lines, which stay where they were dropped.
TEST_F(KineticsPageTest, ADraggedInjectionLineSetsItsBox) {
  TypeConcentrations();
  ChooseOneToOne();
  ws.FireAllTimers();
  TPlot& plot = form().KinPlot;
  // The plot is sized and painted first, so LinePixel and the plot's top and bottom hold screen
  // values.
  plot.SetSize(600, 400);
  RecordingCanvas screen(600, 400);
  plot.Paint(screen);
  // Half-way down the plot area, so the drag stays inside it.
  const int y = static_cast<int>((plot.PlotTop() + plot.PlotBottom()) / 2);
  struct Case {
    int line;
    EditBox& box;
    double TLigand::*time;
    int slot;
  } cases[] = {{TPlot::kStart, form().StartKinBox, &TLigand::InjectionBegin, ksStart},
               {TPlot::kStop, form().EndKinBox, &TLigand::InjectionEnd, ksStop}};
  std::string before;
  for (const Case& c : cases) {
    const int x = plot.LinePixel(c.line);
    ASSERT_GT(x, 0) << c.line;
    before = c.box.Text();
    // The press starts one pixel right of the line and moves in steps to 15 pixels right; firing
    // the timers then applies the drop.
    plot.MouseDown(MouseButton::Left, ssNone, x + 1, y);
    for (int dx : {5, 10, 15}) plot.MouseMove(ssNone, x + dx, y);
    plot.MouseUp(MouseButton::Left, ssNone, x + 15, y);
    ws.FireAllTimers();
    const double moved = c.line == TPlot::kStart ? plot.StartLineTime() : plot.StopLineTime();
    EXPECT_NE(c.box.Text(), before) << c.line;
    // The box shows the dropped line's time, formatted as with FormatFixedDigits(moved, 4, 2). The
    // ligand's time is read back from that text, and the leader's slot follows it.
    EXPECT_EQ(c.box.Text(), FormatFixedDigits(moved, 4, 2)) << c.line;
    EXPECT_DOUBLE_EQ(e().Ligands[1].*c.time, ParseNumber(c.box.Text(), 0)) << c.line;
    EXPECT_DOUBLE_EQ(Leader().slot[c.slot].value, e().Ligands[1].*c.time) << "the fit's starting time, " << c.line;
  }
  // A drag is undone like a typed time.
  form().UndoButton.Click();
  // before now holds the stop box's text from before its drag, so the undo is checked against the
  // last drag only.
  EXPECT_EQ(form().EndKinBox.Text(), before);
}

// With model None there is no fit: the red status panel is not shown.
TEST_F(KineticsPageTest, TheStatusPanelShowsOnlyWithAModel) {
  TypeConcentrations();
  ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
  EXPECT_FALSE(form().KinStatusPanel.Visible());
  form().KinkakdButton.UserClick();
  EXPECT_TRUE(form().KinStatusPanel.Visible());
  form().NoKinButton.UserClick();
  EXPECT_FALSE(form().KinStatusPanel.Visible());
}

// The headers stay short; the line under the table names their units.
TEST_F(KineticsPageTest, TheLineUnderTheTableNamesTheUnits) {
  TypeConcentrations();
  ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
  // The label is empty while no model is chosen.
  EXPECT_EQ(form().KinUnitsLabel.Caption(), "");
  const struct {
    CheckBox* model;
    std::string units;
  } cases[] = {
      {&form().KinkdButton, "Units: kd 1/s, t1/2 s, Res sd RU"},
      {&form().KinkakdButton, "Units: ka 1/(M\xC2\xB7s), kd 1/s, Rmax RU, Res sd RU"},
      {&form().KinkmkakdButton, "Units: km RU/(M\xC2\xB7s), ka 1/(M\xC2\xB7s), kd 1/s, Rmax RU, Res sd RU"},
      {&form().NoKinButton, ""},
  };
  for (const auto& c : cases) {
    c.model->UserClick();
    EXPECT_EQ(form().KinUnitsLabel.Caption(), c.units);
  }
}

// A page on show while a run is loaded or dropped shows the new run at once.
TEST_F(KineticsPageTest, ThePageOnShowFollowsARunDroppedOnIt) {
  ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
  ASSERT_EQ(form().KinFcTab.PageCount(), 1);
  // The queued Yes answers the question whether the unsaved analysis may be dropped.
  ws.QueueAnswer(MsgResult::Yes);  // the unsaved analysis may go
  form().LoadDroppedFile(KELVARIS_TEST_DATA "/t200_b2_binding.blr");
  ASSERT_EQ(form().Pages.ActivePageIndex(), pgKinetics);
  ASSERT_EQ(form().KinFcTab.PageCount(), 2) << "the new run's flow cells have their tabs";
  // The first tab is Flowcell 3, not Flowcell 1, since only the recorded cells get tabs.
  EXPECT_EQ(form().KinFcTab.PageAt(0).caption, "Flowcell 3");
  EXPECT_EQ(form().KineticFlowCell(), 3);
}

// A run recorded on flow cells 3 and 4 only (a real compound document):
// the tabs, the reference list and the flow-cell filter offer those two,
// the Kinetics page opens on the first that is not the reference, and a
// method keeps the flow cells chosen, not their places in the lists.
TEST(KineticsFlowCells, OnlyTheFlowCellsWithCurvesAreOffered) {
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& f = *app.MainForm;
  f.LoadDroppedFile(KELVARIS_TEST_DATA "/t200_b2_binding.blr");
  ASSERT_TRUE(f.Experiment.DataLoaded);
  using Texts = std::vector<std::string>;
  EXPECT_EQ(f.FcListBox.Items(), (Texts{"All flowcells", "Flowcell 3", "Flowcell 4"}));
  EXPECT_EQ(f.ReferenceCombo.Items(), (Texts{"None", "Flowcell 3", "Flowcell 4"}));
  auto tabs = [](const PageControl& p) {
    Texts t;
    for (int i = 0; i < p.PageCount(); ++i) t.push_back(p.PageAt(i).caption);
    return t;
  };
  ASSERT_TRUE(f.Pages.UserSelect(pgKinetics));
  EXPECT_EQ(tabs(f.KinFcTab), (Texts{"Flowcell 3", "Flowcell 4"}));
  EXPECT_EQ(f.KineticFlowCell(), 3);
  EXPECT_FALSE(f.KinWarningPanel.Visible()) << f.KinWarningLabel.Caption();
  ASSERT_TRUE(f.Pages.UserSelect(pgFit));
  EXPECT_EQ(tabs(f.FitFcTab), (Texts{"Flowcell 3", "Flowcell 4"}));
  EXPECT_EQ(f.AffinityFlowCell(), 3);

  ASSERT_TRUE(f.Pages.UserSelect(pgReference));
  // Item 1 of the combo is Flowcell 3, and ReferenceItemIndex gives 3, the flow cell and not its
  // place in the list.
  f.ReferenceCombo.UserSelect(1);
  EXPECT_EQ(f.ReferenceItemIndex(), 3);
  ASSERT_TRUE(f.Pages.UserSelect(pgKinetics));
  // With 3 as reference, the page opens on 4.
  EXPECT_EQ(f.KineticFlowCell(), 4) << "the reference is not where the page opens";
  f.FcListBox.UserSelect(2);
  EXPECT_EQ(f.FlowCellFilter(), 4);
  const TCurveSet& raw = f.Experiment.Stage(stRaw);
  // Only curves from flow cell 4 stay shown in the graph; every other curve carries
  // cfHiddenInGraph.
  for (int c = 0; c < raw.CurveCount; ++c)
    EXPECT_EQ((raw.CurveFlags[static_cast<std::size_t>(c)] & cfHiddenInGraph) != 0,
              f.Experiment.CurveInfo[static_cast<std::size_t>(raw.SourceCurve[static_cast<std::size_t>(c)])].FlowCell != 4);

  const std::string text = f.MethodText(true, false);
  EXPECT_NE(text.find("Reference: 3\n"), std::string::npos);
  EXPECT_NE(text.find("SelFc: 4\n"), std::string::npos);
  test::TempDir dir;
  // Writing the method and loading it into a fresh application gives back flow cells 3 and 4, not
  // the list positions.
  ASSERT_TRUE(f.WriteMethodFile(dir.Path() + "/m.kvx", true, false));
  HeadlessWindowSystem ws2;
  TApplication again{ws2, {}, ""};
  again.MainForm->LoadDroppedFile(dir.Path() + "/m.kvx");
  EXPECT_EQ(again.MainForm->ReferenceItemIndex(), 3);
  EXPECT_EQ(again.MainForm->FlowCellFilter(), 4);
  EXPECT_EQ(again.MainForm->ReferenceCombo.Items(), (Texts{"None", "Flowcell 3", "Flowcell 4"}));
}

// A later model chosen in the list: its own columns, units and link
// columns, and Fix and Link reach its second step's slots.
TEST_F(KineticsPageTest, TheHeterogeneousModelShowsFixesAndLinksItsSecondSite) {
  TypeConcentrations();
  ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
  form().KinModelBox.UserSelect(kmHeterogeneous);
  form().StartKinBox.UserSetText("20");
  // The times are typed and the timers fired, so the model and times are applied before the grid
  // is read.
  form().EndKinBox.UserSetText("80");
  ws.FireAllTimers();
  ASSERT_EQ(e().Ligands[1].Model, kmHeterogeneous);
  const char* headers[] = {"k^a1", "k^d1", "Rmax1", "k^a2", "k^d2", "Rmax2", "K^D1", "Res sd"};
  // The name column plus eight headers.
  ASSERT_EQ(form().KinGrid.ColCount(), 9);
  for (int col = 1; col <= 8; ++col) EXPECT_EQ(form().KinGrid.Cell(col, 0), headers[col - 1]);
  EXPECT_EQ(form().KinUnitsLabel.Caption(),
            "Units: ka1 1/(M\xC2\xB7s), kd1 1/s, Rmax1 RU, ka2 1/(M\xC2\xB7s), kd2 1/s, Rmax2 RU, Res sd RU");
  EXPECT_EQ(form().KinGrid.Cell(7, 1), WithMicroSign(KineticKDText(Leader(), false, false)))
      << "the first site's KD";

  // Selecting kd2 and pressing Fix stops only that slot from being fitted; ka2 is still fitted.
  form().KinGrid.SetSelected(5, 1, true);  // kd2
  form().FixButton.Click();
  EXPECT_EQ(Leader().slot[ksKd2].fit, 0);
  EXPECT_EQ(Leader().slot[ksKa2].fit, 1);

  onOptions = [](TKinOptionsDlg& d) {
    EXPECT_EQ(d.LinkGrid.ColCount(), TKinOptionsDlg::colDrift + 1);
    EXPECT_EQ(d.LinkGrid.Cell(TKinOptionsDlg::colKa2, 0), "k^a2");
    EXPECT_FALSE(d.LinkGrid.GetBlocked(TKinOptionsDlg::colRmax2, 1));
    EXPECT_TRUE(d.LinkGrid.GetBlocked(TKinOptionsDlg::colDrift, 1)) << "no drift in this model";
    EXPECT_TRUE(d.LinkGrid.GetBlocked(TKinOptionsDlg::colKm, 1));
    // Curve 3's ka2 is linked to curve 1 until it is cleared; its own ka2 then gives it a row,
    // while its kd2 link stays.
    EXPECT_EQ(d.LinkGrid.Cell(TKinOptionsDlg::colKa2, 3), "1");
    d.LinkGrid.SetCell(TKinOptionsDlg::colKa2, 3, "");
    d.OKButton.Click();
    return d.MayClose() ? ModalResult::Ok : ModalResult::Cancel;
  };
  form().OptionsButton.Click();
  EXPECT_EQ(e().Kinetics[2].slot[ksKa2].linked, 0);
  EXPECT_EQ(e().Kinetics[2].slot[ksKa2].linkSet, 1);
  EXPECT_EQ(e().Kinetics[2].slot[ksKd2].linked, 1) << "a link the user left alone";
  ASSERT_EQ(form().KinGrid.RowCount(), 3) << "an own ka2 is a row of its own";
  EXPECT_EQ(form().KinGrid.Cell(0, 2), "Analyte 1 (3)");
}

// The later models' units, the second rates' differing by model.
TEST_F(KineticsPageTest, TheLineUnderTheTableNamesTheLaterModelsUnits) {
  TypeConcentrations();
  ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
  const struct {
    int model;
    std::string units;
  } cases[] = {
      {kmBivalent, "Units: ka1 1/(M\xC2\xB7s), kd1 1/s, ka2 1/(RU\xC2\xB7s), kd2 1/s, Rmax1 RU, Res sd RU"},
      {kmTwoState, "Units: ka1 1/(M\xC2\xB7s), kd1 1/s, ka2 1/s, kd2 1/s, Rmax1 RU, Res sd RU"},
      {kmDrift, "Units: ka 1/(M\xC2\xB7s), kd 1/s, Rmax RU, drift RU/s, Res sd RU"},
  };
  for (const auto& c : cases) {
    form().KinModelBox.UserSelect(c.model);
    EXPECT_EQ(form().KinUnitsLabel.Caption(), c.units);
  }
  // Choosing a model by button sets the list too, so the button and the list stay in step.
  form().KinkakdButton.UserClick();
  EXPECT_EQ(form().KinModelBox.ItemIndex(), kmOneToOne) << "a button sets the list";
}

}  // namespace
}  // namespace kelvaris
