#include <gtest/gtest.h>

#include <algorithm>

#include "graph/standard_graph.h"
#include "model/experiment.h"
#include "platform/recording_canvas.h"

namespace kelvaris {
namespace {

TEST(StandardGraph, BothAxesCarryTitlesOutsideTheirTickLabels) {
  TExperiment e;
  e.ExtendLigands(2);
  e.Ligands[2].Standards = {{1.0, 0.6, 1}, {2.0, 0.7, 2}, {3.0, 0.8, 3}};
  TStandardGraph graph("StandardGraph");
  graph.SetSize(400, 240);
  RecordingCanvas canvas(400, 240);
  graph.Paint(canvas, e, true, 0);
  const auto texts = canvas.CallsOf(DrawOp::TextOut);
  const auto find = [&](const std::string& text) {
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const DrawCall& c) { return c.text == text; });
    return it == texts.end() ? nullptr : &*it;
  };
  const DrawCall* x = find(kStandardXTitle);
  const DrawCall* y = find(kStandardYTitle);
  ASSERT_NE(x, nullptr);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->font.angle, 900) << "the y title reads upwards";
  const DrawCall* xTick = find("1.0");
  const DrawCall* yTick = find("0.60");
  ASSERT_NE(xTick, nullptr);
  ASSERT_NE(yTick, nullptr);
  EXPECT_GT(x->rect.top, xTick->rect.top) << "below the x tick labels";
  EXPECT_LT(x->rect.top + canvas.FontPixelHeight(), 240) << "inside the graph";
  EXPECT_LT(y->rect.left + canvas.FontPixelHeight(), yTick->rect.left) << "left of the y tick labels";
  EXPECT_GE(y->rect.left, 0);
  EXPECT_EQ(graph.Markers().size(), 3u);
}

}  // namespace
}  // namespace kelvaris
