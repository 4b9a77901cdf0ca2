/*
 * Drives the graphs of a loaded two-flow-cell run through mouse, menu and list-box events, then
 * checks the form and its stages after each. Dragging a marker writes the zeroing box, adds one
 * undo entry and schedules the stage. The flow-cell filter sets each stage's hidden flags, while
 * names and legends follow the sample table. The context menu zooms, copies and excludes an
 * injection, hover state stays inside the plot, and loading a file resets the plot. Draw must size
 * and paint a plot before any pixel-based mouse event, since the positions come from its laid-out
 * axes box.
 */
#include <gtest/gtest.h>

#include "app/application.h"
#include "model/numbers.h"
#include "model/sample_layout.h"
#include "platform/headless_window_system.h"
#include "platform/recording_canvas.h"
#include "synthetic_plain_text.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Four injections on two flow cells, 0 to 40 s.
class GraphPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    synth::RunShape shape;
    shape.curves = 8;
    shape.points = 41;
    shape.step = 1;
    ASSERT_TRUE(form().Load({.paths = {dir.Write("run.txt", synth::TwoChannelText(shape))}, .replay = true}).loaded);
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  // The graph drawn on screen, as the window does it.
  void Draw(TPlot& plot) {
    // The size is set before painting so the axes box and marker pixels used by the mouse events
    // are laid out.
    plot.SetSize(600, 400);
    plot.Paint(screen);
  }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  RecordingCanvas screen{600, 400};
};

TEST_F(GraphPageTest, DraggingAMarkerWritesTheBoxOnceForUndoAndRecomputes) {
  ASSERT_TRUE(form().Pages.UserSelect(pgZero));
  form().ZeroCheck.UserClick();
  TPlot& from = form().FromPlot;
  Draw(from);
  // The marker's pixel exists only once the plot has been drawn; 0 or less means it is off the
  // graph.
  const int start = from.LinePixel(TPlot::kStart);
  ASSERT_GT(start, 0) << "the start marker is on the source graph";
  const int y = static_cast<int>((from.PlotTop() + from.PlotBottom()) / 2);
  const int entries = form().UndoList.Count();
  // Pressing 2 px right of the marker line grabs it; the drag passes through +10, +20 and +30 px
  // before release.
  from.MouseDown(MouseButton::Left, ssNone, start + 2, y);
  for (int dx : {10, 20, 30}) from.MouseMove(ssNone, start + dx, y);
  from.MouseUp(MouseButton::Left, ssNone, start + 30, y);
  // The box holds the marker's new time in the form's number format.
  EXPECT_EQ(form().StartZeroBox.Text(), FormatNumber("", from.StartLineTime()));
  EXPECT_GT(ParseNumber(form().StartZeroBox.Text(), 0), 10);
  EXPECT_EQ(form().UndoList.Count(), entries + 1) << "a burst of drags is one entry";
  EXPECT_EQ(e().PendingStage, stZero);
  // Two seconds of timer time let the scheduled zeroing stage run.
  ws.AdvanceMs(2000);
  EXPECT_EQ(e().PendingStage, kNoStage) << "the stage ran with the new window";
  form().UndoButton.Click();
  // Undo restores the box text it had before the drag.
  EXPECT_EQ(form().StartZeroBox.Text(), "10.00");
}

TEST_F(GraphPageTest, TheFlowCellFilterHidesTheOtherFlowCellsInEveryStage) {
  ASSERT_TRUE(form().Pages.UserSelect(pgZero));
  form().ZeroCheck.UserClick();
  ASSERT_GE(form().FcListBox.Count(), 3);
  form().FcListBox.UserSelect(2);  // flow cell 2
  for (int s : {stRaw, stData, stZero}) {
    const TCurveSet& set = e().Stage(s);
    for (int c = 0; c < set.CurveCount; ++c) {
      const int fc = e().CurveInfo[static_cast<std::size_t>(set.SourceCurve[static_cast<std::size_t>(c)])].FlowCell;
      // A curve is hidden exactly when its flow cell is not 2, in every stage listed.
      EXPECT_EQ((set.CurveFlags[static_cast<std::size_t>(c)] & cfHiddenInGraph) != 0, fc != 2) << s << " " << c;
    }
  }
  // The legend of the result graph lists the shown curves only; the curve
  // names cover them all.
  EXPECT_EQ(form().ToPlot.Legend().size(), 4u);
  EXPECT_EQ(form().ToPlot.CurveNames().size(), 8u);
  form().FcListBox.UserSelect(0);
  // Selecting index 0 shows all eight curves again.
  EXPECT_EQ(form().ToPlot.Legend().size(), 8u);
}

TEST_F(GraphPageTest, CurveNamesAndLegendsComeFromTheTables) {
  // Typing a concentration into the sample table changes the names that are checked below.
  ASSERT_TRUE(test::TypeIntoCell(form().SampleGrid, 1, 1, "10nM"));
  ASSERT_TRUE(form().Pages.UserSelect(pgZero));
  ASSERT_TRUE(form().Pages.UserSelect(pgScheme));
  const auto& names = form().DataPlot.CurveNames();
  ASSERT_EQ(names.size(), 8u);
  const std::string first = "Inj A1: 10.0nM Analyte 1";
  EXPECT_EQ(names[0].first, first + " - " + form().FlowCellNameOf(1));
  // "Inj A1: 10.0nM Analyte 1" has 24 characters, so the offset is 27, just past " - ".
  EXPECT_EQ(names[0].second, static_cast<int>(first.size()) + 3) << "points just past the dash";
  ASSERT_FALSE(form().DataPlot.Legend().empty());
  EXPECT_EQ(form().DataPlot.Legend()[0].first, "Analyte 1 - 10.0nM");
}

TEST_F(GraphPageTest, TheGraphMenuZoomsCopiesAndExcludesAnInjection) {
  TPlot& plot = form().DataPlot;
  Draw(plot);
  // A 100-by-100-pixel drag from 20 px inside the axes box makes a selection, which enables Zoom
  // In.
  const int x0 = static_cast<int>(plot.PlotLeft()) + 20, y0 = static_cast<int>(plot.PlotTop()) + 20;
  plot.MouseDown(MouseButton::Left, ssNone, x0, y0);
  plot.MouseMove(ssNone, x0 + 100, y0 + 100);
  plot.MouseUp(MouseButton::Left, ssNone, x0 + 100, y0 + 100);
  form().GraphContextMenu(plot);
  const auto item = [&](int command) {
    for (const Menu::Item& m : form().GraphPopup.Items())
      if (m.tag == command) return m;
    return Menu::Item{};
  };
  EXPECT_TRUE(item(gcZoomIn).enabled);
  EXPECT_FALSE(item(gcZoomOut).enabled);
  EXPECT_FALSE(item(gcLogScale).enabled) << "sensorgrams have no log axis";
  EXPECT_FALSE(item(gcExcludeLine).enabled) << "no current curve";
  form().RunGraphCommand(plot, gcZoomIn);
  EXPECT_TRUE(plot.IsZoomed());
  // The zoom is kept in the raw stage's graph settings, so AutoX turns off.
  EXPECT_FALSE(form().StageGraphProps[stRaw]->AutoX) << "the zoom is kept for the next showing";

  form().RunGraphCommand(plot, gcCopyGraph);
  // The copy is rendered at 1000 by 600, not at the 600-by-400 size on screen.
  EXPECT_EQ(ws.ClipboardBitmapWidth(), 1000);
  EXPECT_EQ(ws.ClipboardBitmapHeight(), 600);

  // Making curve 2 current enables Exclude Line.
  plot.SetCurve(2);
  form().GraphContextMenu(plot);
  EXPECT_EQ(item(gcExcludeLine).caption, "Exclude Line");
  form().RunGraphCommand(plot, gcExcludeLine);
  const int injection = e().CurveInfo[2].Injection;
  EXPECT_NE(e().Stage(stRaw).CurveFlags[2] & cfHiddenInjection, 0u);
  // Excluding the line clears the current curve.
  EXPECT_EQ(plot.CurrCurve(), -1);
  // The injection's cell in the sample table stays visible because the other flow cell still has a
  // curve for it.
  const CellPosition cell = InjectionCell(injection, form().SampleGrid.RowCount() - 1);
  EXPECT_FALSE(form().SampleGrid.GetHidden(cell.col, cell.row)) << "the other flow cell still shows the injection";
}

// Drags a selection rectangle over the middle of the axes box.
void SelectMiddle(TPlot& plot) {
  const int x0 = static_cast<int>(plot.PlotLeft()) + 20, y0 = static_cast<int>(plot.PlotTop()) + 20;
  plot.MouseDown(MouseButton::Left, ssNone, x0, y0);
  plot.MouseMove(ssNone, x0 + 100, y0 + 100);
  plot.MouseUp(MouseButton::Left, ssNone, x0 + 100, y0 + 100);
}

TEST_F(GraphPageTest, TheCurveUnderTheMouseBelongsToItsGraphAndNoStageTakesItOver) {
  ASSERT_TRUE(form().Pages.UserSelect(pgZero));
  form().ZeroCheck.UserClick();
  TPlot& from = form().FromPlot;
  Draw(from);
  from.MouseMove(ssNone, static_cast<int>((from.PlotLeft() + from.PlotRight()) / 2),
                 static_cast<int>((from.PlotTop() + from.PlotBottom()) / 2));
  // The middle of the axes box must lie over some curve.
  ASSERT_GE(from.HoverEntry(), 0);
  // Hover and bold marks belong to the plot, so no stage's curve flags may ever carry them.
  const auto noStageHoldsIt = [&] {
    for (int s = 0; s < kStageCount; ++s)
      for (int c = 0; e().StageExists(s) && c < e().Stage(s).CurveCount; ++c)
        EXPECT_EQ(e().Stage(s).CurveFlags[static_cast<std::size_t>(c)] & (pcHover | pcBold), 0u) << s << " " << c;
  };
  noStageHoldsIt();
  // Rerunning the chain from the data stage and refreshing must not carry the hover over to the
  // result graph.
  form().RunChain(stData);
  form().RefreshActivePage();
  noStageHoldsIt();
  EXPECT_EQ(form().ToPlot.HoverEntry(), -1);
}

TEST_F(GraphPageTest, HoveringOverTheCurvesKeepsTheSelectionForTheMenu) {
  TPlot& plot = form().DataPlot;
  Draw(plot);
  SelectMiddle(plot);
  std::vector<int> hovered;
  for (int y = static_cast<int>(plot.PlotTop()) + 2; y < plot.PlotBottom(); y += 5) {
    // Sweeps down a vertical line at 80% of the width in 5 px steps, recording each change of
    // hovered entry.
    plot.MouseMove(ssNone, static_cast<int>(plot.PlotLeft() + 0.8 * (plot.PlotRight() - plot.PlotLeft())), y);
    if (hovered.empty() || hovered.back() != plot.HoverEntry()) hovered.push_back(plot.HoverEntry());
  }
  EXPECT_GE(hovered.size(), 2u) << "the mouse passed over more than one curve";
  // Hovering redraws only the curves concerned, so no full repaint is pending.
  EXPECT_FALSE(plot.RepaintPending()) << "only the two curves concerned are redrawn";
  plot.Paint(screen);
  // The selection made before hovering must survive, keeping Zoom In and Label Points enabled.
  form().GraphContextMenu(plot);
  for (const Menu::Item& m : form().GraphPopup.Items()) {
    if (m.tag == gcZoomIn || m.tag == gcLabelPoints) {
      EXPECT_TRUE(m.enabled) << m.caption;
    }
  }
}

TEST_F(GraphPageTest, LoadingAFileStartsTheGraphsAfresh) {
  TPlot& plot = form().DataPlot;
  Draw(plot);
  plot.SetCurve(3);
  SelectMiddle(plot);
  plot.AddChop();
  ASSERT_EQ(plot.GetChopCount(), 1);
  form().ClearMethod = false;  // keeps the method, and with it nothing that resets the graphs
  synth::RunShape shape;
  shape.curves = 6;
  shape.points = 21;
  ASSERT_TRUE(form().Load({.paths = {dir.Write("next.txt", synth::TwoChannelText(shape))}, .replay = true}).loaded);
  // Loading resets the current curve and clears the chops, even though the method is kept.
  EXPECT_EQ(plot.CurrCurve(), -1) << "every new curve is shown";
  EXPECT_EQ(plot.GetChopCount(), 0);
}

}  // namespace
}  // namespace kelvaris
