/*
 * Checks how TStandardGraph paints an experiment's standards onto a RecordingCanvas, which keeps
 * every draw call for inspection. The first test looks only at the text calls and places the axis
 * titles against the tick labels by their rectangles. The second turns the whole call list into
 * text with DrawCallsText and compares it with a recorded listing, once for screen and once for
 * printer. Each test builds a TExperiment, sizes the graph to match its canvas, then calls Paint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graph/standard_graph.h"
#include "model/experiment.h"
#include "platform/recording_canvas.h"
#include "platform/draw_calls_text.h"

namespace kelvaris {
namespace {

TEST(StandardGraph, BothAxesCarryTitlesOutsideTheirTickLabels) {
  TExperiment e;
  // Standards go on ligand 2, so the ligands are extended first. The values 1.0 and 0.6 come back
  // below as the tick labels '1.0' and '0.60'.
  e.ExtendLigands(2);
  e.Ligands[2].Standards = {{1.0, 0.6, 1}, {2.0, 0.7, 2}, {3.0, 0.8, 3}};
  TStandardGraph graph("StandardGraph");
  // The graph and canvas share the 400×240 size, so the bounds checks below can compare against
  // 240 and 0.
  graph.SetSize(400, 240);
  RecordingCanvas canvas(400, 240);
  graph.Paint(canvas, e, true, 0);
  const auto texts = canvas.CallsOf(DrawOp::TextOut);
  // Returns a pointer to the first text call with exactly this string, or nullptr if there is
  // none. The pointers stay valid because texts lives to the end of the test.
  const auto find = [&](const std::string& text) {
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const DrawCall& c) { return c.text == text; });
    return it == texts.end() ? nullptr : &*it;
  };
  const DrawCall* x = find(kStandardXTitle);
  const DrawCall* y = find(kStandardYTitle);
  ASSERT_NE(x, nullptr);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->font.angle, 900) << "the y title reads upwards";
  // At this size the x labels carry one decimal and the y labels two, while the 200×120 case below
  // prints its x labels as whole numbers.
  const DrawCall* xTick = find("1.0");
  const DrawCall* yTick = find("0.60");
  ASSERT_NE(xTick, nullptr);
  ASSERT_NE(yTick, nullptr);
  // A larger top means lower on the canvas.
  EXPECT_GT(x->rect.top, xTick->rect.top) << "below the x tick labels";
  EXPECT_LT(x->rect.top + canvas.FontPixelHeight(), 240) << "inside the graph";
  // The rotated title is about one font height wide, so its left edge plus that height must stay
  // clear of the tick label.
  EXPECT_LT(y->rect.left + canvas.FontPixelHeight(), yTick->rect.left) << "left of the y tick labels";
  EXPECT_GE(y->rect.left, 0);
  // One marker per standard, so three standards give three.
  EXPECT_EQ(graph.Markers().size(), 3u);
}

// The whole drawing of a small case, call by call: two flow cells, one with
// a fitted standard curve, a rejected and a highlighted standard, and two
// samples' reference responses, one of them left of every standard.
TEST(StandardGraph, DrawsTheSmallCaseCallByCall) {
  TExperiment e;
  e.ExtendLigands(3);
  // The fourth field, set only on the 3.0 standard, makes it the one drawn as a cross at 187,12
  // instead of a diamond.
  e.Ligands[2].Standards = {{1.0, 0.6, 1}, {2.0, 0.7, 2}, {3.0, 0.9, 3, true}};
  // These coefficients yield the curve running from 39,105 to 195,35. Its start lies below the
  // plot, and the SetClip to the plot rectangle hides that part.
  e.Ligands[2].Coefficients = {0.5, 0.1};
  e.Ligands[3].Standards = {{1.5, 0.65, 1}};
  e.CurveInfo.resize(2);
  // The reference responses 2.5 and 0.5 become the two ellipses centred near x 159 and 46. The 0.5
  // one falls left of the 1.0 standard but stays inside the plot.
  e.CurveInfo[0].SolventRef = {true, 2.5};
  e.CurveInfo[1].SolventRef = {true, 0.5};
  TStandardGraph graph("StandardGraph");
  graph.SetSize(200, 120);
  // Index 1 picks the 2.0 standard, whose diamond at 131,63 is filled with the pen colour while
  // the others keep a white brush.
  graph.SetHighlighted({1});
  // Recorded from the drawing as it stood when this test was written; on
  // paper only the standard curve's pen is thinner.
  const std::string screen = R"(Rectangle 0,0,200,120 pen 16777215/1/0/0 brush 16777215/0
Rectangle 39,9,196,94 pen 0/1/0/0 brush 16777215/1
TextOut 14,85,14,85 '0.60' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 14,72,14,72 '0.65' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 14,59,14,59 '0.70' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 14,46,14,46 '0.75' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 14,34,14,34 '0.80' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 14,21,14,21 '0.85' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 14,8,14,8 '0.90' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 72,95,72,95 '1' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 129,95,129,95 '2' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 185,95,185,95 '3' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 60,104,60,104 'Reference response (RU)' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/0
TextOut 1,83,1,83 'Response (RU)' pen 0/1/0/0 brush 16777215/1 font Arial/7/0/0/0/900
SetClip 39,9,195,93 pen 0/1/0/0 brush 16777215/1
MoveTo 49,18,49,18 pen 65280/1/0/0 brush 16777215/1
Polygon 0,0,0,0 46:18 49:21 52:18 49:15 pen 65280/1/0/0 brush 65280/0
MoveTo 49,18,49,18 pen 65280/1/0/0 brush 65280/0
TextOut 59,14,59,14 'Fc2' pen 65280/1/0/0 brush 16777215/1 font Arial/7/0/65280/0/0
MoveTo 39,105,39,105 pen 65280/3/0/0 brush 16777215/1
LineTo 46,101,46,101 pen 65280/3/0/0 brush 16777215/1
LineTo 54,98,54,98 pen 65280/3/0/0 brush 16777215/1
LineTo 62,94,62,94 pen 65280/3/0/0 brush 16777215/1
LineTo 70,91,70,91 pen 65280/3/0/0 brush 16777215/1
LineTo 78,87,78,87 pen 65280/3/0/0 brush 16777215/1
LineTo 85,84,85,84 pen 65280/3/0/0 brush 16777215/1
LineTo 93,80,93,80 pen 65280/3/0/0 brush 16777215/1
LineTo 101,77,101,77 pen 65280/3/0/0 brush 16777215/1
LineTo 109,73,109,73 pen 65280/3/0/0 brush 16777215/1
LineTo 117,70,117,70 pen 65280/3/0/0 brush 16777215/1
LineTo 124,66,124,66 pen 65280/3/0/0 brush 16777215/1
LineTo 132,63,132,63 pen 65280/3/0/0 brush 16777215/1
LineTo 140,59,140,59 pen 65280/3/0/0 brush 16777215/1
LineTo 148,56,148,56 pen 65280/3/0/0 brush 16777215/1
LineTo 156,52,156,52 pen 65280/3/0/0 brush 16777215/1
LineTo 163,49,163,49 pen 65280/3/0/0 brush 16777215/1
LineTo 171,45,171,45 pen 65280/3/0/0 brush 16777215/1
LineTo 179,42,179,42 pen 65280/3/0/0 brush 16777215/1
LineTo 187,38,187,38 pen 65280/3/0/0 brush 16777215/1
LineTo 195,35,195,35 pen 65280/3/0/0 brush 16777215/1
MoveTo 74,89,74,89 pen 65280/1/0/0 brush 16777215/1
Polygon 0,0,0,0 72:89 74:91 76:89 74:87 pen 65280/1/0/0 brush 16777215/0
MoveTo 74,89,74,89 pen 65280/1/0/0 brush 16777215/0
MoveTo 131,63,131,63 pen 65280/1/0/0 brush 16777215/0
Polygon 0,0,0,0 129:63 131:65 133:63 131:61 pen 65280/1/0/0 brush 65280/0
MoveTo 131,63,131,63 pen 65280/1/0/0 brush 65280/0
MoveTo 187,12,187,12 pen 65280/1/0/0 brush 16777215/0
MoveTo 187,10,187,10 pen 65280/1/0/0 brush 65280/0
LineTo 187,15,187,15 pen 65280/1/0/0 brush 65280/0
MoveTo 185,12,185,12 pen 65280/1/0/0 brush 65280/0
LineTo 190,12,190,12 pen 65280/1/0/0 brush 65280/0
MoveTo 187,12,187,12 pen 65280/1/0/0 brush 65280/0
MoveTo 49,27,49,27 pen 16711680/1/0/0 brush 16777215/0
Polygon 0,0,0,0 47:25 49:29 51:25 pen 16711680/1/0/0 brush 16711680/0
MoveTo 49,27,49,27 pen 16711680/1/0/0 brush 16711680/0
TextOut 59,23,59,23 'Fc3' pen 16711680/1/0/0 brush 16777215/1 font Arial/7/0/16711680/0/0
MoveTo 102,76,102,76 pen 16711680/1/0/0 brush 16777215/1
Polygon 0,0,0,0 100:74 102:78 104:74 pen 16711680/1/0/0 brush 16777215/0
MoveTo 102,76,102,76 pen 16711680/1/0/0 brush 16777215/0
Ellipse 156,86,162,92 pen 0/1/0/0 brush 16777215/0
Ellipse 43,86,49,92 pen 0/1/0/0 brush 16777215/0
RemoveClip 0,0,0,0 pen 0/1/0/0 brush 16777215/0
)";
  std::string printed = screen;
  // The printer listing differs only where a pen is 65280 with width 3. Each such twelve-character
  // match is rewritten to width 1, and the search restarts from the front until none is left.
  for (std::size_t at; (at = printed.find("pen 65280/3/")) != std::string::npos;) printed.replace(at, 12, "pen 65280/1/");
  for (const bool printer : {false, true}) {
    SCOPED_TRACE(printer ? "printer" : "screen");
    // A fresh canvas for each pass keeps the screen calls out of the printer comparison.
    RecordingCanvas canvas(200, 120);
    graph.Paint(canvas, e, true, 0, printer);
    EXPECT_EQ(test::DrawCallsText(canvas.Calls()), printer ? printed : screen);
  }
}

}  // namespace
}  // namespace kelvaris
