/*
 * Drives TPlot, the graph painter, against hand-built curve sets and checks what it draws by
 * reading back the calls a RecordingCanvas records. The helpers at the top build sensorgram and
 * bound-point sets and cut the recording down to clipped calls, line segments, texts, x labels and
 * ticks. The tests then cover ranges, tick steps, pixel mapping, decimation, the current entry,
 * time lines, sensorgram styling, bound-point plots, labels, layout, legend, symbols and odd data.
 * A plot is bound with BindCurveSet before its modes are set. Plot or Paint must run before
 * scales, steps or line pixels are read, because those values come from the last drawing.
 */
#include "graph/plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "graph/palette.h"
#include "model/curve_set.h"
#include "platform/draw_calls_text.h"
#include "platform/recording_canvas.h"
#include "sensorgram_set.h"

namespace kelvaris {
namespace {

// The colour values keep red in the low byte and blue in the high byte, as kRed and kBlue show.
// The tests compare recorded pen and brush colours against these values.
constexpr Colour kRed = 0x0000FF;
constexpr Colour kBlue = 0xFF0000;
constexpr Colour kGreen = 0x00FF00;
constexpr Colour kMagenta = 0xFF00FF;
// NaN and infinity are fed in as times, responses and concentrations to check that values with no
// place on an axis are passed over.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Hand-built data

using test::Curve;
using test::MakeSensorgrams;

// A straight sensorgram of n points from t0 to t1 at a constant level.
Curve Flat(double t0, double t1, double level, int n = 2) {
  // Points are spaced evenly, so Flat(0, 10, 5, 5) gives times 0, 2.5, 5, 7.5 and 10. The spacing
  // divides by n - 1, so n must be at least 2. Flat(3, 3, ...) puts every point at the same time.
  Curve c;
  // The product (t1 - t0) * k is a double, so the division by the int n - 1 is done in floating
  // point.
  for (int k = 0; k < n; ++k) c.push_back({t0 + (t1 - t0) * k / (n - 1), level});
  return c;
}

// One bound point in aggregate order: concentration, response, flags, series, injection, key2,
// key3, fit. So {1e-6, 5, 1, 0, 3} means colour flags 1, series 0 and injection 3. The bits above
// the colour index select the symbol: 0x10 gives shape 1 and 0x30 gives shape 3, as the Kd tests
// read them.
struct Bound {
  double conc;
  double response;
  std::uint32_t flags = 1;  // colour index and the other curve-flag bits
  int series = 0;
  int injection = 0;
  int key2 = 1, key3 = 1;
  bool fit = false;
  double kd = 0, rmax = 0;
};

// Bound points laid out as the bound stage writes them: nine slots a row.
TCurveSet MakeBound(const std::vector<Bound>& points) {
  TCurveSet set;
  // Every row gets nine time, response and point-flag slots. Slot 8 of the point flags is
  // therefore the last one, and the point-label test writes it.
  set.Allocate(static_cast<int>(points.size()), 9);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Bound& p = points[i];
    const int c = static_cast<int>(i);
    // Each row claims all nine slots, so a row never reads as empty unless a test sets PointCount
    // to 0 afterwards.
    set.PointCount[i] = 9;
    set.SourceCurve[i] = c;
    // The series number is shifted up by kSeriesShift and ORed into the same word as the colour
    // and curve-flag bits, so both travel in CurveFlags.
    set.CurveFlags[i] = p.flags | (static_cast<std::uint32_t>(p.series) << kSeriesShift);
    // Time slot 0 holds the concentration, slot 3 its log10 and slot 1 the kd. Response slot 0
    // holds the measured response and slot 1 the rmax.
    set.TimeOf(c)[0] = p.conc;
    // A concentration of zero or below has no logarithm, so slot 3 gets 0 for it.
    set.TimeOf(c)[3] = p.conc > 0 ? std::log10(p.conc) : 0;
    set.TimeOf(c)[1] = p.kd;
    set.ResponseOf(c)[0] = p.response;
    set.ResponseOf(c)[1] = p.rmax;
    set.FlagsOf(c)[0] = 1;
    // Point-flag slots 1 to 4 carry the injection number, the two keys and the fit marker. Slot 0
    // is set to 1 on every row.
    set.FlagsOf(c)[1] = static_cast<TPointFlags>(p.injection);
    set.FlagsOf(c)[2] = static_cast<TPointFlags>(p.key2);
    set.FlagsOf(c)[3] = static_cast<TPointFlags>(p.key3);
    set.FlagsOf(c)[4] = p.fit ? 1 : 0;
  }
  return set;
}

// A curve name as the pages write it, with the position after " - ".
std::pair<std::string, int> CurveName(const std::string& injection, const std::string& concAnalyte,
                                      const std::string& ligand) {
  // Example: CurveName("1", "1.0uM A", "L") gives "Inj 1: 1.0uM A - L" and position 17. The head
  // "Inj 1: 1.0uM A" is 14 characters long, and adding 3 for " - " lands on the "L".
  const std::string head = "Inj " + injection + ": " + concAnalyte;
  return {head + " - " + ligand, static_cast<int>(head.size()) + 3};
}

// ---------------------------------------------------------------------------
// Reading a recording

// The calls made while the axes box clips the drawing: the data, labels,
// title, legend, inset and time lines.
std::vector<DrawCall> ClippedCalls(const RecordingCanvas& canvas) {
  // The SetClip and RemoveClip calls themselves are left out. Several Plot calls on one canvas add
  // up, because each SetClip opens the next clipped stretch.
  std::vector<DrawCall> out;
  bool in = false;
  for (const DrawCall& c : canvas.Calls()) {
    // Anything recorded between a RemoveClip and the next SetClip (axes, ticks, tick labels) is
    // dropped.
    if (c.op == DrawOp::SetClip) in = true;
    else if (c.op == DrawOp::RemoveClip) in = false;
    else if (in) out.push_back(c);
  }
  return out;
}

std::vector<DrawCall> Only(const std::vector<DrawCall>& calls, DrawOp op) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : calls)
    if (c.op == op) out.push_back(c);
  return out;
}

// A line piece: where it starts and ends and the pen it was drawn with.
struct Segment {
  Point from, to;
  Pen pen;
};

// The pen position is tracked from MoveTo and LineTo only, read from each call's rect.left and
// rect.top. Ellipse and Polygon calls do not move it. A LineTo before any MoveTo starts from a
// default-constructed Point.
std::vector<Segment> Segments(const std::vector<DrawCall>& calls) {
  std::vector<Segment> out;
  Point at;
  for (const DrawCall& c : calls) {
    const Point p{c.rect.left, c.rect.top};
    // Each LineTo becomes a segment from the last tracked position to its own point, drawn with
    // the pen recorded on that call.
    if (c.op == DrawOp::LineTo) out.push_back({at, p, c.pen});
    if (c.op == DrawOp::MoveTo || c.op == DrawOp::LineTo) at = p;
  }
  return out;
}

// Texts with the font they were written in.
std::vector<std::pair<std::string, Font>> TextsWithFont(const std::vector<DrawCall>& calls) {
  std::vector<std::pair<std::string, Font>> out;
  for (const DrawCall& c : calls)
    if (c.op == DrawOp::TextOut) out.emplace_back(c.text, c.font);
  return out;
}

// The texts under the x axis, in order.
std::vector<DrawCall> XLabels(const RecordingCanvas& canvas, const TPlot& plot) {
  // A text counts as an x label when its top lies below PlotBottom. This also takes in the raised
  // exponents of power-of-ten labels, which still sit under the axis. The texts are kept in the
  // order they were drawn.
  std::vector<DrawCall> out;
  for (const DrawCall& c : canvas.CallsOf(DrawOp::TextOut))
    if (c.rect.top > plot.PlotBottom()) out.push_back(c);
  return out;
}

int CountText(const RecordingCanvas& canvas, const std::string& text) {
  int n = 0;
  // Only exact matches count, so "1000000" does not match "1.0000e+6".
  for (const std::string& t : canvas.Texts()) n += t == text;
  return n;
}

// Short vertical strokes from the x axis downward: the x ticks.
int CountXTicks(const RecordingCanvas& canvas, const TPlot& plot) {
  // A tick must start exactly on the bottom row of the box, run downward and stay vertical. This
  // leaves out the horizontal y ticks and the time lines, which run from the bottom up.
  int n = 0;
  for (const Segment& s : Segments(canvas.Calls()))
    n += s.from.y == static_cast<int>(plot.PlotBottom()) && s.to.y > s.from.y && s.to.x == s.from.x;
  return n;
}

// ---------------------------------------------------------------------------
// Ranges

TEST(PlotRanges, DegenerateDataDrawOnlyTheBackground) {
  // Each case gives the plot nothing it can scale: responses all 0 (no height), a blanked plot,
  // one single time (no width), no finite value, or an entry with no points.
  struct Case {
    const char* name;
    std::vector<Curve> curves;
    bool blanked;
  };
  // The "blanked" case has ordinary data and differs only in the SetBlanked(true) call.
  const std::vector<Case> cases = {
      {"all responses 0", {Flat(0, 10, 0, 5), Flat(0, 20, 0, 3)}, false},
      {"blanked", {Flat(0, 10, 5, 5)}, true},
      {"single time", {Flat(3, 3, 5, 4)}, false},
      {"no finite value", {{{kNaN, 1}, {kInf, 2}}}, false},
      {"no points", {{}}, false},
  };
  // Paint draws into the plot's kept screen bitmap and then copies it once onto the screen canvas.
  // The test therefore reads the bitmap's own recording and expects exactly one DrawBitmap on the
  // screen.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCurveSet set = MakeSensorgrams(c.curves);
    TPlot plot("graph");
    plot.BindCurveSet(set);
    plot.SetBlanked(c.blanked);
    plot.SetSize(400, 300);
    RecordingCanvas screen;
    plot.Paint(screen);
    ASSERT_NE(plot.ScreenBitmap(), nullptr);
    // A dynamic_cast on a reference throws std::bad_cast if the surface is not a RecordingCanvas,
    // so a wrong surface type fails the test loudly.
    auto& picture = dynamic_cast<RecordingCanvas&>(plot.ScreenBitmap()->Surface());
    const auto rectangles = picture.CallsOf(DrawOp::Rectangle);
    // Only the full-width white background rectangle may appear: no line, no text, and an XScale
    // of 0.
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(rectangles[0].rect.right, 400);
    EXPECT_EQ(rectangles[0].brush.colour, colours::White);
    EXPECT_TRUE(picture.CallsOf(DrawOp::LineTo).empty());
    EXPECT_TRUE(picture.Texts().empty());
    EXPECT_EQ(plot.XScale(), 0);
    EXPECT_EQ(screen.CallsOf(DrawOp::DrawBitmap).size(), 1u);
  }
}

TEST(PlotRanges, SingleBoundPointLinearAndLogarithmic) {
  // For a single point the range cannot come from a spread. Here x runs up to ten times the
  // concentration (2e-7 to 2e-6) and y up to 1.1 times the response (40 to 44).
  TCurveSet set = MakeBound({{2e-7, 40}});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  plot.SetKdPlot(true);
  double xmin, xmax, ymin, ymax;
  plot.GetMinMax(xmin, xmax, ymin, ymax);
  EXPECT_EQ(xmin, 0);  // 0.1 of the point, clamped to 0
  EXPECT_DOUBLE_EQ(xmax, 2e-6);
  EXPECT_EQ(ymin, 0);
  EXPECT_DOUBLE_EQ(ymax, 44);

  plot.SetLogPlot(true);
  plot.GetMinMax(xmin, xmax, ymin, ymax);
  // On a logarithmic axis the single point gets one decade either side: log10(2e-7) is about -6.7,
  // so the range runs from -7.7 to -5.7.
  EXPECT_NEAR(xmin, std::log10(2e-7) - 1, 1e-12);
  EXPECT_NEAR(xmax, std::log10(2e-7) + 1, 1e-12);
  EXPECT_NEAR(xmin, -7.7, 0.01);
  EXPECT_NEAR(xmax, -5.7, 0.01);
}

TEST(PlotRanges, WideningRules) {
  // Bound points: ten percent above the top, the low end by a tenth of the
  // widened span (or 0); logarithmic: the low end moves by 11 % of the span.
  TCurveSet bound = MakeBound({{-1e-6, 5}, {4e-6, 20}, {1e-3, 30}});
  TPlot plot("graph");
  plot.BindCurveSet(bound);
  plot.SetKdPlot(true);
  double xmin, xmax, ymin, ymax;
  plot.GetMinMax(xmin, xmax, ymin, ymax);
  // Linear trace: the data run from -1e-6 to 1e-3, so the top becomes 1e-3 + 0.1 × 1.001e-3. The
  // low end then moves down by a tenth of the widened span (hi + 1e-6).
  const double hi = 1e-3 + 0.1 * (1e-3 + 1e-6);
  EXPECT_DOUBLE_EQ(xmax, hi);
  EXPECT_DOUBLE_EQ(xmin, -1e-6 - 0.1 * (hi + 1e-6));
  plot.SetLogPlot(true);  // the negative concentration has no place
  plot.GetMinMax(xmin, xmax, ymin, ymax);
  // Log trace: lo is about -5.40 and hi3 is -3, so top = -3 + 0.24 = -2.76. The low end moves down
  // by 0.1 × (top - lo), which is 11 % of the data span.
  const double lo = std::log10(4e-6), hi3 = std::log10(1e-3), top = hi3 + 0.1 * (hi3 - lo);
  EXPECT_NEAR(xmax, top, 1e-12);
  EXPECT_NEAR(xmin, lo - 0.1 * (top - lo), 1e-12);
  EXPECT_DOUBLE_EQ(ymax, 33);  // the 5 RU point at -1e-6 M is left out
  EXPECT_EQ(ymin, 0);

  // Trend: the injection numbers.
  TCurveSet trend = MakeBound({{1e-6, 5, 1, 0, 3}, {1e-6, 6, 1, 0, 7}});
  TPlot t("trend");
  t.BindCurveSet(trend);
  t.SetTrendPlot(true);
  t.GetMinMax(xmin, xmax, ymin, ymax);
  // The top is 7 + 0.1 × (7 - 3) = 7.4. The low end is expected at 0, not at 3 less a margin.
  EXPECT_DOUBLE_EQ(xmax, 7.4);
  EXPECT_DOUBLE_EQ(xmin, 0);
}

TEST(PlotRanges, YMarginIsTenPercentOfEachEnd) {
  // The first entry runs from -4 to 50. The second adds times 2 to 12, which stretches only the
  // time range.
  TCurveSet set = MakeSensorgrams({{{0, 10}, {5, 50}, {10, -4}}, Flat(2, 12, 3)});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  double xmin, xmax, ymin, ymax;
  plot.GetMinMax(xmin, xmax, ymin, ymax);
  EXPECT_EQ(xmin, 0);
  EXPECT_EQ(xmax, 12);  // no margin on time
  // The margin is 10 % of each end's own value, not of the span: 50 becomes 55 and -4 becomes
  // -4.4. A margin of the span 54 would give 55.4 and -9.4 instead.
  EXPECT_DOUBLE_EQ(ymax, 55);
  EXPECT_DOUBLE_EQ(ymin, -4.4);
}

TEST(PlotRanges, ShownTimeLinesWidenTheTimeRange) {
  TCurveSet set = MakeSensorgrams({Flat(10, 100, 5)});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  plot.SetStartLineTime(5);
  plot.SetEndLineTime(150);
  // No SetShowStopLine call follows, so the stop time at -50 never joins the range, even after the
  // other two lines are shown.
  plot.SetStopLineTime(-50);  // not shown: does not count
  double xmin, xmax, ymin, ymax;
  plot.GetMinMax(xmin, xmax, ymin, ymax);
  EXPECT_EQ(xmin, 10);
  EXPECT_EQ(xmax, 100);
  plot.SetShowStartLine(true);
  plot.SetShowEndLine(true);
  plot.GetMinMax(xmin, xmax, ymin, ymax);
  EXPECT_EQ(xmin, 5);
  EXPECT_EQ(xmax, 150);
}

TEST(PlotRanges, HiddenEntriesCountOnlyUnderTheCommonScaleOfTheirKind) {
  // A result set: two sensorgrams (one hidden in this graph) and a hidden
  // bound-point entry, which belongs to another graph of the page.
  TCurveSet set = MakeSensorgrams({Flat(0, 10, 10), Flat(0, 10, 1000), Flat(0, 10, 5000)});
  // Entry 1 (level 1000) is hidden. Entry 2 (level 5000) is hidden and also marked as bound data,
  // so it belongs to another graph of the page.
  set.CurveFlags[1] |= pcHidden;
  set.CurveFlags[2] |= pcHidden | pcBoundInMixedSet;
  TPlot plot("graph");
  plot.BindCurveSet(set);
  RecordingCanvas canvas;
  double xmin, xmax, ymin, ymax;

  plot.Plot(canvas, 0, 0, 400, 300, 0);
  plot.GetScale(xmin, xmax, ymin, ymax);
  // Without PlotCommonScale only the shown entry counts: 10 × 1.1 = 11.
  EXPECT_DOUBLE_EQ(ymax, 11);
  plot.Plot(canvas, 0, 0, 400, 300, PlotCommonScale);
  plot.GetScale(xmin, xmax, ymin, ymax);
  // The common scale takes in the hidden sensorgram (1000 × 1.1) but not the bound entry at 5000.
  EXPECT_DOUBLE_EQ(ymax, 1100);
  // The flag lasts for one drawing only.
  plot.GetMinMax(xmin, xmax, ymin, ymax);
  EXPECT_DOUBLE_EQ(ymax, 11);

  // With groups (the result page's kinds: sensorgrams, their residuals,
  // ...) a hidden entry counts only in a graph of its own group, whatever
  // its bound-point bit says.
  const int groups[] = {0, 1, 2};
  const struct {
    int own;
    double ymax;
  } cases[] = {{0, 11}, {1, 1100}, {2, 5500}};
  for (const auto& c : cases) {
    plot.SetScaleGroups(groups, 3, c.own);
    plot.Plot(canvas, 0, 0, 400, 300, PlotCommonScale);
    plot.GetScale(xmin, xmax, ymin, ymax);
    EXPECT_DOUBLE_EQ(ymax, c.ymax) << "own group " << c.own;
  }
  // Binding again, even the same set, clears the groups, so the plain common-scale result of 1100
  // returns.
  plot.BindCurveSet(set);  // a new binding forgets the groups
  plot.Plot(canvas, 0, 0, 400, 300, PlotCommonScale);
  plot.GetScale(xmin, xmax, ymin, ymax);
  EXPECT_DOUBLE_EQ(ymax, 1100);
}

TEST(PlotRanges, UnplaceableValuesAndEmptyEntriesArePassedOver) {
  // The x range comes only from finite times, 0 to 20. The y value 1 of the point at time NaN
  // still sets the low end, 1 - 0.1 = 0.9. The infinite responses leave y alone, and the top is 8
  // × 1.1 = 8.8. The second entry is empty and adds nothing.
  TCurveSet set = MakeSensorgrams({{{kNaN, 1}, {0, 2}, {5, kInf}, {10, -kInf}, {20, 8}, {kInf, 3}}, {}});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  double xmin, xmax, ymin, ymax;
  plot.GetMinMax(xmin, xmax, ymin, ymax);
  EXPECT_EQ(xmin, 0);
  EXPECT_EQ(xmax, 20);
  EXPECT_DOUBLE_EQ(ymin, 1 - 0.1);
  EXPECT_DOUBLE_EQ(ymax, 8.8);

  // Three rows: an ordinary point (dropped next by a zero count), a NaN concentration and an
  // infinite response.
  TCurveSet bound = MakeBound({{1e-6, 10}, {kNaN, 500}, {2e-6, kInf}});
  bound.PointCount[0] = 0;  // an entry without points does not count
  TPlot kd("kd");
  kd.BindCurveSet(bound);
  kd.SetKdPlot(true);
  kd.GetMinMax(xmin, xmax, ymin, ymax);
  EXPECT_DOUBLE_EQ(xmin, 0);
  // With only one placed concentration, the single-point rule gives 10 × 2e-6 as the top and a
  // clamped 0 as the bottom.
  EXPECT_DOUBLE_EQ(xmax, 20e-6);  // only the 2e-6 M point places an x
  EXPECT_EQ(ymin, 0);
  EXPECT_EQ(ymax, 0);  // the 500 RU point has no place; nothing to draw
}

// ---------------------------------------------------------------------------
// Tick steps

TEST(PlotTicks, SubdivideTable) {
  struct Case {
    double span, step;
    int decimals;
  };
  // In every row with a positive span, span / step lies between 5 and 10; for example 150 / 20 =
  // 7.5 and 4.9e-6 / 5e-7 = 9.8. The decimals are the digits the step needs, such as 7 for 5e-7.
  // Spans of zero or below get step 1 and no decimals.
  const Case cases[] = {
      {7, 1, 0},      {3, 0.5, 1},       {150, 20, 0}, {0.012, 0.002, 3}, {10, 2, 0},
      {1, 0.2, 1},    {4.9e-6, 5e-7, 7}, {-5, 1, 0},   {-0.001, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    // The outputs start at -1, so a Subdivide that did not write them would fail both checks.
    double step = -1;
    int decimals = -1;
    TPlot::Subdivide(c.span, step, decimals);
    EXPECT_NEAR(step, c.step, c.step * 1e-9);
    EXPECT_EQ(decimals, c.decimals);
  }
}

TEST(PlotTicks, StepsDoubleOnSmallGraphs) {
  struct Case {
    int width, height;
    double xstep, ystep;
  };
  // Times 0 to 7, responses 0 to 10 (range 0 to 11 with the margin).
  const Case cases[] = {
      {400, 300, 1, 2}, {250, 120, 1, 2}, {249, 119, 2, 4}, {200, 300, 2, 2}, {99, 300, 4, 2}, {90, 100, 4, 4},
  };
  TCurveSet set = MakeSensorgrams({{{0, 0}, {7, 10}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    TPlot plot("graph");
    plot.BindCurveSet(set);
    RecordingCanvas canvas;
    plot.Plot(canvas, 0, 0, c.width, c.height, 0);
    EXPECT_DOUBLE_EQ(plot.XStep(), c.xstep);
    EXPECT_DOUBLE_EQ(plot.YStep(), c.ystep);
  }
}

// ---------------------------------------------------------------------------
// Pixels

TEST(PlotPixels, AutomaticTimeRangeKeepsTheDataOnePixelInside) {
  TCurveSet set = MakeSensorgrams({{{0, 0}, {5, 10}, {10, 4}}});
  // The same data are drawn once with the automatic range and once with SetScaleX(0, 10), which
  // matches the data ends exactly. This isolates the one-pixel inset that only the automatic range
  // adds.
  for (const bool automatic : {true, false}) {
    SCOPED_TRACE(automatic ? "automatic" : "fixed");
    TPlot plot("graph");
    plot.BindCurveSet(set);
    if (!automatic) plot.SetScaleX(0, 10);
    RecordingCanvas canvas;
    plot.Plot(canvas, 0, 0, 400, 300, 0);
    const int left = static_cast<int>(plot.PlotLeft()), right = static_cast<int>(plot.PlotRight());
    // The pixel checks compare integers with the box edges, so the left edge must lie on a whole
    // pixel.
    ASSERT_EQ(plot.PlotLeft(), left);
    const auto data = ClippedCalls(canvas);
    const auto moves = Only(data, DrawOp::MoveTo);
    const auto lines = Only(data, DrawOp::LineTo);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(lines.size(), 2u);
    // Automatic range: the first point lands at left + 1 and the last at right - 1. Fixed range:
    // the first lands at left and the last at right - 2.
    if (automatic) {
      EXPECT_EQ(moves[0].rect.left, left + 1);
      EXPECT_EQ(lines[1].rect.left, right - 1);
    } else {
      EXPECT_EQ(moves[0].rect.left, left);
      EXPECT_EQ(lines[1].rect.left, right - 2);
    }
    // y: 0 RU on the bottom of the box (the range starts at 0), and each
    // pixel is truncated from value · scale + bottom + 0.5.
    EXPECT_EQ(moves[0].rect.top, static_cast<int>(plot.PlotBottom()));
    EXPECT_EQ(lines[0].rect.top, static_cast<int>((10 - 0) * plot.YScale() + plot.PlotBottom() + 0.5));
    // A negative YScale makes larger responses land higher on the screen, where y pixels grow
    // downward.
    EXPECT_LT(plot.YScale(), 0);
  }
}

// Spikes of a point or two (an injection's bulk jump) stay in the
// decimated line, so the axis that spans them shows them.
TEST(PlotPixels, DecimationKeepsEverySpike) {
  // 20000 points at level 5 carry a one-point spike up to 30 at index 7001 and a two-point dip
  // (-28, then -27) at 13003 and 13004.
  const int n = 20000;
  Curve curve = Flat(0, n - 1, 5, n);
  curve[7001].second = 30;
  curve[13003].second = -28;
  curve[13004].second = -27;
  TCurveSet set = MakeSensorgrams({curve});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  RecordingCanvas canvas;
  plot.Plot(canvas, 0, 0, 400, 300, 0);
  // A point step above 50 shows the line is decimated, so the spikes survive only if the
  // decimation keeps each group's extremes.
  ASSERT_GT(plot.CalcPinc(0, 0, n - 1), 50);
  // The lowest pixel y belongs to the highest value, so top collects the minimum of the LineTo y
  // values and bottom the maximum.
  int top = INT32_MAX, bottom = INT32_MIN;
  for (const DrawCall& c : Only(ClippedCalls(canvas), DrawOp::LineTo)) {
    top = std::min(top, c.rect.top);
    bottom = std::max(bottom, c.rect.top);
  }
  EXPECT_EQ(top, static_cast<int>(plot.PixelY(30)));
  EXPECT_EQ(bottom, static_cast<int>(plot.PixelY(-28)));
}

TEST(PlotPixels, DecimationKeepsAboutTwoPointsPerColumn) {
  const int n = 20000;
  TCurveSet set = MakeSensorgrams({Flat(0, n - 1, 5, n)});
  struct Case {
    const char* name;
    bool zoomed, allPoints;
    int flags;
  };
  const Case cases[] = {
      {"automatic", false, false, 0},
      {"zoomed to half", true, false, 0},
      {"all points", false, true, 0},
      {"printer", false, false, PlotPrinter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPlot plot("graph");
    plot.BindCurveSet(set);
    plot.SetShowAllPoints(c.allPoints);
    if (c.zoomed) {
      plot.SetScaleX(0, (n - 1) / 2.0);
      plot.SetScaleY(0, 10);
    }
    RecordingCanvas canvas;
    plot.Plot(canvas, 0, 0, 400, 300, c.flags);
    const double w = plot.PlotRight() - plot.PlotLeft();
    // The expected step aims at two points per pixel column of the box width w. For a hypothetical
    // w of 400, n × 2 / w = 100, so k = 100.
    int k = 1;
    if (c.zoomed)
      k = static_cast<int>(std::floor(n / w * 2 * 0.5 + 0.5));
    else if (!c.allPoints && c.flags == 0)
      k = static_cast<int>(std::floor(n * 2 / w + 0.5));
    // Showing all points keeps k at 1. The printer also keeps k at 1, but its CalcPinc is not
    // checked here.
    if (!c.allPoints && c.flags == 0) {
      ASSERT_GT(k, 50);  // a case that decimates
    }
    if (c.flags == 0) {
      EXPECT_EQ(plot.CalcPinc(0, 0, n - 1), k);
    }
    // Decimated, the line goes through two points of every 2k: as many as
    // every k-th point.
    const int groups = (n - 1 + 2 * k - 1) / (2 * k);
    const int expected = k == 1 ? n - 1 : 2 * groups - ((n - 1) % (2 * k) == 1 ? 1 : 0);
    const auto lines = Only(ClippedCalls(canvas), DrawOp::LineTo);
    EXPECT_EQ(static_cast<int>(lines.size()), expected);
  }
  // Never below one point per step.
  TCurveSet few = MakeSensorgrams({Flat(0, 10, 5, 3)});
  TPlot plot("graph");
  plot.BindCurveSet(few);
  RecordingCanvas canvas;
  plot.Plot(canvas, 0, 0, 400, 300, 0);
  EXPECT_EQ(plot.CalcPinc(0, 0, 10), 1);
}

// ---------------------------------------------------------------------------
// The current entry

TEST(PlotCurrentCurve, SetCurveKeepsOnlyEntriesTheDataHold) {
  TCurveSet set = MakeSensorgrams({Flat(0, 10, 1), Flat(0, 10, 2), Flat(0, 10, 3)});
  // The source indices 7, 8 and 9 differ from the entry indices, so SetCurrOriginal has to search
  // for a match rather than use the number directly.
  set.SourceCurve = {7, 8, 9};
  struct Case {
    // Traced rows: an index past the last entry (3, 50) becomes 0 before the handler sees it.
    // Setting the value the plot already holds fires no event. A handler's answer replaces the
    // value, and an answer out of range (99) also ends at 0.
    int from, value, handlerAnswer;  // handlerAnswer -2: leave it
    int expected;
    int expectedEvents;
  };
  const Case cases[] = {
      {-1, 2, -2, 2, 1},  {-1, 3, -2, 0, 1},  {-1, 50, -2, 0, 1}, {2, -1, -2, -1, 1},
      {-1, -1, -2, -1, 0}, {-1, 2, 1, 1, 1},   {-1, 2, 99, 0, 1},  {0, 0, -2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.value));
    TPlot plot("graph");
    plot.BindCurveSet(set);
    // The starting entry is set before the handler is attached, so this first change is not
    // counted.
    plot.SetCurve(c.from);
    int events = 0, seenOld = -9, seenNew = -9;
    plot.OnCurveChange = [&](TPlot&, int oldCurve, int& newCurve) {
      ++events;
      seenOld = oldCurve;
      seenNew = newCurve;
      // The handler receives newCurve by reference, and writing to it changes the entry the plot
      // settles on.
      if (c.handlerAnswer != -2) newCurve = c.handlerAnswer;
    };
    plot.SetCurve(c.value);
    EXPECT_EQ(plot.CurrCurve(), c.expected);
    EXPECT_EQ(events, c.expectedEvents);
    if (events > 0) {
      EXPECT_EQ(seenOld, c.from);
      // The handler sees the value after the range check, not the raw argument.
      EXPECT_EQ(seenNew, c.value < 3 ? c.value : 0);
    }
  }

  TPlot plot("graph");
  plot.BindCurveSet(set);
  // SetCurrOriginal looks for the entry whose source index is 9, which is entry 2.
  plot.SetCurrOriginal(9);
  EXPECT_EQ(plot.CurrCurve(), 2);
  EXPECT_EQ(plot.CurrOriginal(), 9);
  // When no entry has source 4, both the current entry and the current original fall back to -1.
  plot.SetCurrOriginal(4);  // no entry comes from it
  EXPECT_EQ(plot.CurrCurve(), -1);
  EXPECT_EQ(plot.CurrOriginal(), -1);
}

// ---------------------------------------------------------------------------
// Time lines

class PlotTimeLines : public ::testing::Test {
 protected:
  // Painting once at 400 × 300 gives the plot a scale and a kept screen picture. The time-line
  // tests then draw onto that picture directly.
  void SetUp() override {
    set_ = MakeSensorgrams({Flat(0, 100, 5)});
    plot_.BindCurveSet(set_);
    plot_.SetSize(400, 300);
    plot_.Paint(screen_);
  }
  // This is the recording of the plot's kept off-screen bitmap, not of screen_. screen_ only
  // receives the copied bitmap.
  RecordingCanvas& Picture() { return dynamic_cast<RecordingCanvas&>(plot_.ScreenBitmap()->Surface()); }
  int PixelOf(double t) const {
    // Mirrors the plot's x mapping, rounding to the nearest pixel: floor((t - xmin) × XScale +
    // PlotLeft + 0.5).
    return static_cast<int>(std::floor((t - Xmin()) * plot_.XScale() + plot_.PlotLeft() + 0.5));
  }
  double Xmin() const {
    double xmin, xmax, ymin, ymax;
    // Uses the scale of the last drawing, which GetScale returns, rather than a freshly computed
    // range.
    plot_.GetScale(xmin, xmax, ymin, ymax);
    return xmin;
  }
  // set_ is declared before plot_, so it is destroyed after the plot that is bound to it.
  TCurveSet set_;
  TPlot plot_{"graph"};
  RecordingCanvas screen_;
};

TEST_F(PlotTimeLines, SettingATimeMovesTheLineOnTheKeptPicture) {
  // Clearing first leaves only what the next time setting draws on the kept picture.
  Picture().ClearCalls();
  plot_.SetStartLineTime(50);
  // A time inside the range moves the line in place and does not queue a repaint.
  EXPECT_FALSE(plot_.RepaintPending());
  EXPECT_EQ(plot_.LinePixel(TPlot::kStart), PixelOf(50));
  auto lines = Segments(Picture().Calls());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].from.x, PixelOf(50));
  EXPECT_EQ(lines[0].to.x, PixelOf(50));
  EXPECT_EQ(lines[0].from.y, static_cast<int>(plot_.PlotBottom()));
  EXPECT_EQ(lines[0].to.y, static_cast<int>(plot_.PlotTop()));
  EXPECT_EQ(lines[0].pen.colour, kGreen);
  // The line is drawn in NotXor mode, so drawing the same line a second time restores the pixels
  // beneath it. The canvas pen goes back to Copy afterwards.
  EXPECT_EQ(lines[0].pen.mode, PenMode::NotXor);
  EXPECT_EQ(Picture().GetPen().mode, PenMode::Copy);

  // The next setting draws the old line once more (erasing it) first.
  Picture().ClearCalls();
  // Moving the line draws the old one at 50 first, which erases it through NotXor, and then the
  // new one at 60.
  plot_.SetStartLineTime(60);
  lines = Segments(Picture().Calls());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].from.x, PixelOf(50));
  EXPECT_EQ(lines[1].from.x, PixelOf(60));
}

TEST_F(PlotTimeLines, ATimeOutsideTheRangeAsksForAFullRepaint) {
  // A stop line at 40 is placed first, so that there is an old line to erase.
  plot_.SetStopLineTime(40);
  ASSERT_FALSE(plot_.RepaintPending());
  Picture().ClearCalls();
  // A time past the range, a negative time and NaN each leave the line without a pixel (-1) and
  // ask for a full repaint instead.
  for (const double t : {500.0, -1.0, kNaN}) {
    SCOPED_TRACE(t);
    plot_.SetStopLineTime(t);
    EXPECT_TRUE(plot_.RepaintPending());
    EXPECT_EQ(plot_.LinePixel(TPlot::kStop), -1);
  }
  // Only the erasing of the line at 40 reached the picture.
  const auto lines = Segments(Picture().Calls());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].from.x, PixelOf(40));
  EXPECT_EQ(lines[0].pen.colour, kRed);
}

TEST_F(PlotTimeLines, LinesAreHeldInsideTheBox) {
  double xmin, xmax, ymin, ymax;
  plot_.GetScale(xmin, xmax, ymin, ymax);
  // The stop line is held at the last pixel inside the box, right - 1. Its stored time is pulled
  // back below xmax to match that pixel.
  plot_.SetStopLineTime(xmax);  // the end of the range lies past right - 1
  EXPECT_EQ(plot_.LinePixel(TPlot::kStop), static_cast<int>(plot_.PlotRight() - 1));
  EXPECT_LT(plot_.StopLineTime(), xmax);
  // An end time of 0 lies before the stop line, so the end line is placed one pixel after the stop
  // line. The stored end time stays 0.
  plot_.SetEndLineTime(0);  // an end line never comes before the stop line
  EXPECT_EQ(plot_.LinePixel(TPlot::kEnd), plot_.LinePixel(TPlot::kStop) + 1);
  EXPECT_EQ(plot_.EndLineTime(), 0);
}

TEST_F(PlotTimeLines, FullDrawingDrawsEndStopStartLast) {
  plot_.SetShowTimeLines(true);
  plot_.SetShowEndLine(true);
  plot_.SetStartLineTime(10);
  plot_.SetStopLineTime(20);
  plot_.SetEndLineTime(30);
  RecordingCanvas canvas;
  plot_.Plot(canvas, 0, 0, 400, 300, 0);
  const auto lines = Segments(ClippedCalls(canvas));
  // The time lines come last in the clipped drawing: end (blue, 30), then stop (red, 20), then
  // start (green, 10), all in NotXor mode.
  ASSERT_GE(lines.size(), 3u);
  const Segment* last = &lines[lines.size() - 3];
  const Colour colours[] = {kBlue, kRed, kGreen};
  const double times[] = {30, 20, 10};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(last[k].pen.colour, colours[k]);
    EXPECT_EQ(last[k].pen.mode, PenMode::NotXor);
    EXPECT_EQ(last[k].from.x, PixelOf(times[k]));
  }
  EXPECT_EQ(plot_.LinePixel(TPlot::kStart), PixelOf(10));
}

TEST_F(PlotTimeLines, AnEndLineOnOrBeforeTheStopLineIsDrawnJustAfterIt) {
  plot_.SetShowTimeLines(true);
  plot_.SetShowEndLine(true);
  plot_.SetStartLineTime(10);
  // An end time equal to the stop time (20) and one before it (15) both put the end line at the
  // stop pixel + 1.
  for (const double end : {20.0, 15.0}) {
    SCOPED_TRACE(end);
    plot_.SetStopLineTime(20);
    plot_.SetEndLineTime(end);
    RecordingCanvas canvas;
    plot_.Plot(canvas, 0, 0, 400, 300, 0);
    const auto lines = Segments(ClippedCalls(canvas));
    ASSERT_GE(lines.size(), 3u);
    const Segment* last = &lines[lines.size() - 3];
    EXPECT_EQ(last[1].from.x, PixelOf(20)) << "the stop line";
    EXPECT_EQ(last[0].from.x, PixelOf(20) + 1) << "the end line beside it, not over it";
    EXPECT_EQ(plot_.LinePixel(TPlot::kEnd), PixelOf(20) + 1);
  }
}

TEST(PlotTimeLinesUndrawn, WithoutADrawingTheLineHasNoPixel) {
  TPlot plot("graph");
  plot.SetStartLineTime(5);
  // With no drawing there is no scale, so the line has no pixel (-1). The time itself is kept.
  EXPECT_EQ(plot.LinePixel(TPlot::kStart), -1);
  EXPECT_EQ(plot.StartLineTime(), 5);
}

// ---------------------------------------------------------------------------
// Sensorgrams

// Entries at distinct levels, so that each stroke tells its entry.
class PlotSensorgrams : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Curve> curves;
    // Levels 10, 20, ..., 60 with five points each give every drawn entry four segments at its own
    // height.
    for (int e = 0; e < 6; ++e) curves.push_back(Flat(0, 40, 10.0 * (e + 1), 5));
    set_ = MakeSensorgrams(curves);
    // The low bits of each curve-flag word are the colour index, as the row comments give it. The
    // pc flags are ORed on top.
    set_.CurveFlags = {
        3,                // 0: red, plain
        4 | pcBold,       // 1: bold
        2 | pcRemoved,    // 2: removed injection
        0,                // 3: colour index 0
        5 | pcHover | pcRemoved,  // 4: under the mouse, removed
        6 | pcHidden,     // 5: hidden
    };
    plot_.BindCurveSet(set_);
  }
  // Which entry drew the segment, from its level.
  int EntryOf(const Segment& s) const {
    // An entry is identified by the pixel row of its level. This relies on the six levels landing
    // on different rows, which holds at 300 pixels high.
    for (int e = 0; e < 6; ++e)
      if (s.to.y == static_cast<int>(plot_.PixelY(10.0 * (e + 1)))) return e;
    return -1;
  }
  // Each drawing starts on a cleared canvas, so only this Plot call's clipped segments are
  // returned.
  std::vector<Segment> Draw(int flags = 0) {
    canvas_.ClearCalls();
    plot_.Plot(canvas_, 0, 0, 400, 300, flags);
    return Segments(ClippedCalls(canvas_));
  }
  TCurveSet set_;
  TPlot plot_{"graph"};
  RecordingCanvas canvas_;
};

TEST_F(PlotSensorgrams, BoldAndHoverEntriesComeLastInBlueOrRed) {
  const auto segments = Draw();
  std::vector<int> order;
  for (const Segment& s : segments) {
    const int e = EntryOf(s);
    // order keeps only the changes of entry, so four segments of one entry count once.
    if (order.empty() || order.back() != e) order.push_back(e);
    switch (e) {
      case 0: EXPECT_EQ(s.pen.colour, kRed); break;
      case 1: EXPECT_EQ(s.pen.colour, kBlue); break;
      case 2: EXPECT_EQ(s.pen.colour, kRed); break;
      case 4: EXPECT_EQ(s.pen.colour, kRed); break;
      default: ADD_FAILURE() << "entry " << e << " drawn";
    }
  }
  // Plain and removed entries (0, 2) are drawn first and bold and hovered ones (1, 4) last. Entry
  // 3 (colour 0) and entry 5 (hidden) are not drawn, so 4 entries × 4 segments = 16.
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 4}));
  EXPECT_EQ(segments.size(), 16u);
}

TEST_F(PlotSensorgrams, FlaggedSegmentsAreRedOrMagentaOnRed) {
  // Point 2 of entries 0 (red) and 1 (bold, blue) is marked for cutting:
  // the segments into and out of it are flagged.
  set_.FlagsOf(0)[2] = 3;
  set_.FlagsOf(1)[2] = 1;
  const auto segments = Draw();
  std::vector<Colour> red, bold;
  for (const Segment& s : segments) {
    if (EntryOf(s) == 0) red.push_back(s.pen.colour);
    if (EntryOf(s) == 1) bold.push_back(s.pen.colour);
  }
  // The four segments of each entry run point 0-1, 1-2, 2-3 and 3-4, so the second and third touch
  // point 2. They are magenta on the red entry and red on the blue bold one.
  EXPECT_EQ(red, (std::vector<Colour>{kRed, kMagenta, kMagenta, kRed}));
  EXPECT_EQ(bold, (std::vector<Colour>{kBlue, kRed, kRed, kBlue}));
}

TEST_F(PlotSensorgrams, MonochromeKeepsTheOrderInBlack) {
  set_.FlagsOf(0)[2] = 3;
  // Monochrome printing turns every pen and every text black, but the drawing order stays the same
  // as in colour.
  const auto segments = Draw(PlotMonochrome | PlotPrinter);
  std::vector<int> order;
  for (const Segment& s : segments) {
    EXPECT_EQ(s.pen.colour, colours::Black);
    const int e = EntryOf(s);
    if (order.empty() || order.back() != e) order.push_back(e);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 4}));
  for (const DrawCall& t : canvas_.CallsOf(DrawOp::TextOut)) EXPECT_EQ(t.font.colour, colours::Black);
}

TEST_F(PlotSensorgrams, TheCurrentCurveAloneAndColourZeroNever) {
  // With a current entry set, only that entry's four segments are drawn.
  plot_.SetCurve(1);
  auto segments = Draw();
  ASSERT_EQ(segments.size(), 4u);
  for (const Segment& s : segments) EXPECT_EQ(EntryOf(s), 1);
  // An entry with colour index 0 is never drawn, even as the current entry, and neither is a
  // hidden one.
  plot_.SetCurve(3);
  EXPECT_TRUE(Draw().empty());
  plot_.SetCurve(5);  // hidden
  EXPECT_TRUE(Draw().empty());
}

TEST_F(PlotSensorgrams, PointsAreCirclesAndCurvesCanBeLeftOut) {
  plot_.SetCurve(0);
  plot_.SetShowPoints(true);
  plot_.SetShowCurve(false);
  EXPECT_TRUE(Draw().empty());
  // One circle per point, five in all, filled with the pen colour. With the curve left out, no
  // segment is recorded.
  const auto circles = Only(ClippedCalls(canvas_), DrawOp::Ellipse);
  ASSERT_EQ(circles.size(), 5u);
  EXPECT_EQ(circles[0].brush.colour, kRed);  // filled with the pen colour
}

TEST_F(PlotSensorgrams, UnplaceablePointsBreakTheLine) {
  // Points 2 (NaN response) and 4 (infinite time) break the line. The runs are 0-1, the lone point
  // 3, and 5-6.
  TCurveSet set = MakeSensorgrams({{{0, 1}, {1, 2}, {2, kNaN}, {3, 4}, {kInf, 5}, {5, 6}, {6, 7}}});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  RecordingCanvas canvas;
  plot.Plot(canvas, 0, 0, 400, 300, 0);
  const auto data = ClippedCalls(canvas);
  // Each run starts with a MoveTo, and only the two runs of two points produce a LineTo.
  EXPECT_EQ(Only(data, DrawOp::MoveTo).size(), 3u);
  EXPECT_EQ(Only(data, DrawOp::LineTo).size(), 2u);  // 0-1 and 5-6
}

// ---------------------------------------------------------------------------
// Bound points against concentration

class PlotKd : public ::testing::Test {
 protected:
  // Each call rebuilds the set and binds it again, in Kd mode with symbols shown. The default
  // width is 400, and only the clipped calls are returned.
  std::vector<DrawCall> Draw(const std::vector<Bound>& points, int width = 400) {
    set_ = MakeBound(points);
    plot_.BindCurveSet(set_);
    plot_.SetKdPlot(true);
    plot_.SetShowPoints(true);
    canvas_.ClearCalls();
    plot_.Plot(canvas_, 0, 0, width, 300, 0);
    return ClippedCalls(canvas_);
  }
  Point At(double x, double y) const {
    // Truncates PixelX and PixelY the same way the drawing does, so the positions compare exactly
    // with recorded coordinates.
    return {static_cast<int>(plot_.PixelX(x)), static_cast<int>(plot_.PixelY(y))};
  }
  TCurveSet set_;
  TPlot plot_{"graph"};
  RecordingCanvas canvas_;
};

TEST_F(PlotKd, SinglePointHasItsSymbolButNoLine) {
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fitted" : "not fitted");
    // Flags 3 | 0x10 give colour index 3 (red) and shape 1. A single point draws no line, fitted
    // or not.
    Bound p{1e-6, 20, 3 | 0x10};
    p.fit = fit;
    p.kd = 1e-6;
    p.rmax = 40;
    const auto data = Draw({p});
    EXPECT_TRUE(Only(data, DrawOp::LineTo).empty());
    const auto symbols = Only(data, DrawOp::Polygon);  // shape 1: diamond
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].pen.colour, kRed);
    // s = curve width + 300 / 300 = 2; bound points use 3 s / 2.
    const int a = 3;
    const Point c = At(1e-6, 20);
    // A diamond's first corner is a to the left of the centre, level with it, as in the shape
    // table.
    EXPECT_EQ(symbols[0].points[0].x, c.x - a);
    EXPECT_EQ(symbols[0].points[0].y, c.y);
  }
}

TEST_F(PlotKd, ReplicatesAreAveragedForTheLine) {
  // The fourth point spells out the default series, keys and fit values in full. All four points
  // share colour 2.
  const auto data = Draw({{2e-6, 30, 2}, {1e-6, 10, 2}, {1e-6, 20, 2}, {4e-6, 35, 2, 0, 0, 1, 1, false}});
  const auto lines = Segments(data);
  ASSERT_EQ(lines.size(), 2u);
  // The two replicates at 1e-6 M (10 and 20) are averaged to 15. The line runs through 1e-6, 2e-6
  // and 4e-6 M in order of concentration, giving two segments.
  EXPECT_EQ(lines[0].from.x, At(1e-6, 15).x);
  EXPECT_EQ(lines[0].from.y, At(1e-6, 15).y);
  EXPECT_EQ(lines[0].to.y, At(2e-6, 30).y);
  EXPECT_EQ(lines[1].to.x, At(4e-6, 35).x);
  EXPECT_EQ(lines[0].pen.colour, PaletteColour(2));
  // Every raw point keeps its own circle, so there are four symbols even though the line uses
  // three averaged points.
  EXPECT_EQ(Only(data, DrawOp::Ellipse).size(), 4u);
}

TEST_F(PlotKd, ErrorBarsOnlyWhereAConcentrationHasReplicates) {
  for (const int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    PlotAppearance look;
    look.errorBars = mode;
    plot_.SetAppearance(look);
    // Only 1e-6 M has replicates (10 and 20, mean 15), so exactly one bar is drawn there.
    const auto data = Draw({{1e-6, 10, 2}, {1e-6, 20, 2}, {2e-6, 30, 2}});
    const auto lines = Segments(data);
    // Bars, then the series line of one segment.
    const auto vertical = [&](const Segment& s) { return s.from.x == s.to.x; };
    const int px = At(1e-6, 15).x;
    int bars = 0;
    for (const Segment& s : lines) {
      if (!vertical(s)) continue;
      ++bars;
      EXPECT_EQ(s.from.x, px);
      const double h = std::abs(s.to.y - s.from.y) / 2.0;
      // The sample deviation of 10 and 20 uses n - 1 in the denominator: (25 + 25) / 1 = 50, so sd
      // = √50 ≈ 7.07. Mode 1 expects half the spread (5), mode 2 sd / √2 (also 5 for two
      // replicates) and mode 3 sd.
      const double sd = std::sqrt(50.0);
      const double expected = mode == 1 ? 5 : mode == 2 ? sd / std::sqrt(2.0) : sd;
      // The half bar height in pixels is the value times -YScale. A tolerance of 1 allows for
      // rounding of the two ends.
      EXPECT_NEAR(h, expected * -plot_.YScale(), 1.0);
    }
    EXPECT_EQ(bars, 1);
    // Modes 2 and 3 add two short horizontal caps to the bar and the series line, for four
    // segments. Mode 1 has only the bar and the line.
    EXPECT_EQ(lines.size(), mode == 1 ? 2u : 4u);  // caps for the deviation bars
  }
}

TEST_F(PlotKd, AFittedSeriesDrawsItsIsothermAcrossTheAxis) {
  for (const bool log : {false, true}) {
    SCOPED_TRACE(log ? "log" : "linear");
    plot_.SetLogPlot(log);
    Bound p{1e-6, 20, 2};
    p.fit = true;
    p.kd = 1e-6;
    p.rmax = 40;
    Bound q = p;
    q.conc = 4e-6;
    q.response = 32;
    const auto data = Draw({p, q});
    const auto lines = Only(data, DrawOp::LineTo);
    // The isotherm is sampled in 100 pieces on a linear axis and 20 on a logarithmic one. That
    // exact count leaves no LineTo for a point-to-point series line.
    EXPECT_EQ(lines.size(), log ? 20u : 100u);
    double xmin, xmax, ymin, ymax;
    plot_.GetScale(xmin, xmax, ymin, ymax);
    // On a log axis xmax is a log10 value, so it is turned back into a concentration before rmax ×
    // c / (kd + c) is evaluated.
    const double c = log ? std::pow(10.0, xmax) : xmax;
    EXPECT_EQ(lines.back().rect.top, At(xmax, 40 * c / (1e-6 + c)).y);
  }
}

TEST_F(PlotKd, SymbolsFollowExclusionAndHover) {
  // All three points use shape 3 (square). The second is excluded and the third hovered.
  const auto data = Draw({{1e-6, 10, 2 | 0x30}, {2e-6, 20, 2 | 0x30 | pcExcluded}, {3e-6, 30, 2 | 0x30 | pcHover}});
  const auto polygons = Only(data, DrawOp::Polygon);
  // The excluded point is drawn as a plus (lines, not a polygon), so only two polygons are
  // recorded.
  ASSERT_EQ(polygons.size(), 2u);  // squares for 0 and 2, a plus for 1
  EXPECT_EQ(polygons[0].brush.colour, PaletteColour(2));
  // The hovered point's square is open, filled white instead of with its palette colour.
  EXPECT_EQ(polygons[1].brush.colour, colours::White);  // open
  // The excluded point is left out of the line: one segment from 1 to 3 µM.
  std::vector<Segment> series;
  for (const Segment& s : Segments(data))
    if (s.from.y != s.to.y && s.from.x != s.to.x) series.push_back(s);
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].to.x, At(3e-6, 30).x);
}

// The whole drawing of a small logarithmic case, call by call: a fitted
// series with its isotherm, and an unfitted one whose points carry two
// colours (so its line is black), with replicates, error bars, an excluded
// and a hovered point.
TEST_F(PlotKd, DrawsTheSmallCaseCallByCall) {
  plot_.SetLogPlot(true);
  PlotAppearance look;
  look.errorBars = 3;
  plot_.SetAppearance(look);
  // Series 0 is fitted with kd 1e-6 and rmax 40. The points that follow belong to series 1, with
  // colours 3 and 4 mixed, shapes from the high flag bits, and one excluded and one hovered point.
  Bound fitted{1e-6, 20, 2, 0};
  fitted.fit = true;
  fitted.kd = 1e-6;
  fitted.rmax = 40;
  Bound fitted2 = fitted;
  fitted2.conc = 4e-6;
  fitted2.response = 32;
  Draw({fitted, fitted2, {1e-6, 10, 3 | 0x30, 1}, {1e-6, 14, 4, 1}, {3e-6, 25, 3 | pcExcluded, 1},
        {9e-6, 30, 3 | 0x20 | pcHover, 1}});
  // Recorded from the drawing as it stood when this test was written.
  EXPECT_EQ(test::DrawCallsText(canvas_.Calls()), R"(MoveTo 34,278,34,278 pen 0/1/0/0 brush 16777215/1
LineTo 31,278,31,278 pen 0/1/0/0 brush 16777215/1
TextOut 22,273,22,273 '0' pen 0/1/0/0 brush 16777215/1 font Arial/8/0/0/0/0
MoveTo 34,240,34,240 pen 0/1/0/0 brush 16777215/1
LineTo 31,240,31,240 pen 0/1/0/0 brush 16777215/1
TextOut 22,235,22,235 '5' pen 0/1/0/0 brush 16777215/1 font Arial/8/0/0/0/0
MoveTo 34,202,34,202 pen 0/1/0/0 brush 16777215/1
LineTo 31,202,31,202 pen 0/1/0/0 brush 16777215/1
TextOut 16,197,16,197 '10' pen 0/1/0/0 brush 16777215/1 font Arial/8/0/0/0/0
MoveTo 34,164,34,164 pen 0/1/0/0 brush 16777215/1
LineTo 31,164,31,164 pen 0/1/0/0 brush 16777215/1
TextOut 16,159,16,159 '15' pen 0/1/0/0 brush 16777215/1 font Arial/8/0/0/0/0
MoveTo 34,126,34,126 pen 0/1/0/0 brush 16777215/1
LineTo 31,126,31,126 pen 0/1/0/0 brush 16777215/1
TextOut 16,121,16,121 '20' pen 0/1/0/0 brush 16777215/1 font Arial/8/0/0/0/0
MoveTo 34,88,34,88 pen 0/1/0/0 brush 16777215/1
LineTo 31,88,31,88 pen 0/1/0/0 brush 16777215/1
TextOut 16,83,16,83 '25' pen 0/1/0/0 brush 16777215/1 font Arial/8/0/0/0/0
MoveTo 34,50,34,50 pen 0/1/0/0 brush 16777215/1
LineTo 31,50,31,50 pen 0/1/0/0 brush 16777215/1
TextOut 16,45,16,45 '30' pen 0/1/0/0 brush 16777215/1 font Arial/8/0/0/0/0
MoveTo 34,13,34,13 pen 0/1/0/0 brush 16777215/1
LineTo 31,13,31,13 pen 0/1/0/0 brush 16777215/1
TextOut 16,7,16,7 '35' pen 0/1/0/0 brush 16777215/1 font Arial/8/0/0/0/0
MoveTo 67,278,67,278 pen 0/1/0/0 brush 16777215/1
LineTo 67,281,67,281 pen 0/1/0/0 brush 16777215/1
TextOut 56,283,56,283 '10' pen 0/1/0/0 brush 16777215/1 font Arial/8/0/0/0/0
TextOut 68,281,68,281 ' -6' pen 0/1/0/0 brush 16777215/1 font Arial/6/0/0/0/0
MoveTo 251,278,251,278 pen 0/1/0/0 brush 16777215/1
LineTo 251,281,251,281 pen 0/1/0/0 brush 16777215/1
MoveTo 159,278,159,278 pen 0/1/0/0 brush 16777215/1
LineTo 159,281,159,281 pen 0/1/0/0 brush 16777215/1
MoveTo 373,278,373,278 pen 0/1/0/0 brush 16777215/1
LineTo 373,281,373,281 pen 0/1/0/0 brush 16777215/1
TextOut 361,283,361,283 '10' pen 0/1/0/0 brush 16777215/1 font Arial/8/0/0/0/0
TextOut 373,281,373,281 ' -5' pen 0/1/0/0 brush 16777215/1 font Arial/6/0/0/0/0
MoveTo 34,278,34,278 pen 0/1/0/0 brush 16777215/1
LineTo 34,11,34,11 pen 0/1/0/0 brush 16777215/1
LineTo 389,11,389,11 pen 0/1/0/0 brush 16777215/1
LineTo 389,278,389,278 pen 0/1/0/0 brush 16777215/1
LineTo 34,278,34,278 pen 0/1/0/0 brush 16777215/1
SetClip 34,11,389,278 pen 0/1/0/0 brush 16777215/0
MoveTo 34,278,34,278 pen 16711680/1/0/0 brush 16777215/0
MoveTo 34,278,34,278 pen 16711680/1/0/0 brush 16777215/0
MoveTo 34,145,34,145 pen 16711680/1/0/0 brush 16777215/0
LineTo 52,135,52,135 pen 16711680/1/0/0 brush 16777215/0
LineTo 69,125,69,125 pen 16711680/1/0/0 brush 16777215/0
LineTo 87,115,87,115 pen 16711680/1/0/0 brush 16777215/0
LineTo 105,105,105,105 pen 16711680/1/0/0 brush 16777215/0
LineTo 123,95,123,95 pen 16711680/1/0/0 brush 16777215/0
LineTo 140,85,140,85 pen 16711680/1/0/0 brush 16777215/0
LineTo 158,76,158,76 pen 16711680/1/0/0 brush 16777215/0
LineTo 176,67,176,67 pen 16711680/1/0/0 brush 16777215/0
LineTo 194,59,194,59 pen 16711680/1/0/0 brush 16777215/0
LineTo 211,51,211,51 pen 16711680/1/0/0 brush 16777215/0
LineTo 229,44,229,44 pen 16711680/1/0/0 brush 16777215/0
LineTo 247,37,247,37 pen 16711680/1/0/0 brush 16777215/0
LineTo 265,30,265,30 pen 16711680/1/0/0 brush 16777215/0
LineTo 282,25,282,25 pen 16711680/1/0/0 brush 16777215/0
LineTo 300,19,300,19 pen 16711680/1/0/0 brush 16777215/0
LineTo 318,14,318,14 pen 16711680/1/0/0 brush 16777215/0
LineTo 336,10,336,10 pen 16711680/1/0/0 brush 16777215/0
LineTo 353,6,353,6 pen 16711680/1/0/0 brush 16777215/0
LineTo 371,2,371,2 pen 16711680/1/0/0 brush 16777215/0
LineTo 389,0,389,0 pen 16711680/1/0/0 brush 16777215/0
MoveTo 65,166,65,166 pen 0/1/0/0 brush 16777215/0
LineTo 70,166,70,166 pen 0/1/0/0 brush 16777215/0
MoveTo 67,166,67,166 pen 0/1/0/0 brush 16777215/0
LineTo 67,208,67,208 pen 0/1/0/0 brush 16777215/0
MoveTo 65,208,65,208 pen 0/1/0/0 brush 16777215/0
LineTo 70,208,70,208 pen 0/1/0/0 brush 16777215/0
MoveTo 389,0,389,0 pen 0/1/0/0 brush 16777215/0
MoveTo 389,0,389,0 pen 0/1/0/0 brush 16777215/0
MoveTo 67,187,67,187 pen 0/1/0/0 brush 16777215/0
LineTo 359,50,359,50 pen 0/1/0/0 brush 16777215/0
MoveTo 67,126,67,126 pen 16711680/1/0/0 brush 16777215/0
Ellipse 64,123,70,129 pen 16711680/1/0/0 brush 16711680/0
MoveTo 67,126,67,126 pen 16711680/1/0/0 brush 16711680/0
MoveTo 251,35,251,35 pen 16711680/1/0/0 brush 16777215/0
Ellipse 248,32,254,38 pen 16711680/1/0/0 brush 16711680/0
MoveTo 251,35,251,35 pen 16711680/1/0/0 brush 16711680/0
MoveTo 67,202,67,202 pen 255/1/0/0 brush 16777215/0
Polygon 0,0,0,0 65:200 65:204 69:204 69:200 pen 255/1/0/0 brush 255/0
MoveTo 67,202,67,202 pen 255/1/0/0 brush 255/0
MoveTo 67,172,67,172 pen 65280/1/0/0 brush 16777215/0
Ellipse 64,169,70,175 pen 65280/1/0/0 brush 65280/0
MoveTo 67,172,67,172 pen 65280/1/0/0 brush 65280/0
MoveTo 213,88,213,88 pen 255/1/0/0 brush 16777215/0
MoveTo 213,85,213,85 pen 255/1/0/0 brush 255/0
LineTo 213,92,213,92 pen 255/1/0/0 brush 255/0
MoveTo 210,88,210,88 pen 255/1/0/0 brush 255/0
LineTo 217,88,217,88 pen 255/1/0/0 brush 255/0
MoveTo 213,88,213,88 pen 255/1/0/0 brush 255/0
MoveTo 359,50,359,50 pen 255/1/0/0 brush 16777215/0
Polygon 0,0,0,0 357:48 359:52 361:48 pen 255/1/0/0 brush 16777215/0
MoveTo 359,50,359,50 pen 255/1/0/0 brush 16777215/0
RemoveClip 0,0,0,0 pen 0/1/0/0 brush 16777215/1
)");
}

// ---------------------------------------------------------------------------
// Axis labels

TEST(PlotLabels, LogarithmicAxisReadsPowersOfTen) {
  TCurveSet set = MakeBound({{1e-9, 5}, {1e-5, 20}});
  // At 200 wide the x step is 1 and at 400 wide it is 0.5, while the decade labels stay the same.
  for (const int width : {200, 400}) {
    SCOPED_TRACE(width);
    TPlot plot("graph");
    plot.BindCurveSet(set);
    plot.SetKdPlot(true);
    plot.SetLogPlot(true);
    // A fixed log range from -9 to -5 gives five decades to label.
    plot.SetScaleX(-9, -5);
    RecordingCanvas canvas;
    plot.Plot(canvas, 0, 0, width, 300, 0);
    const int size = Font{}.size;
    std::vector<std::string> supers;
    const auto texts = XLabels(canvas, plot);
    // Every "10" is followed by its exponent, written 2 points smaller and higher up. k + 1 < size
    // keeps the look-ahead inside the vector.
    for (std::size_t k = 0; k + 1 < texts.size(); ++k) {
      if (texts[k].text != "10") continue;
      EXPECT_EQ(texts[k].font.size, size);
      EXPECT_EQ(texts[k + 1].font.size, size - 2);
      EXPECT_LT(texts[k + 1].rect.top, texts[k].rect.top);  // raised
      supers.push_back(texts[k + 1].text);
    }
    EXPECT_EQ(supers, (std::vector<std::string>{" -9", " -8", " -7", " -6", " -5"}));
    // Step 1 on the narrow graph; 0.5 on the wide one adds unlabelled
    // minor ticks between the decades.
    EXPECT_EQ(plot.XStep(), width < 250 ? 1 : 0.5);
    // At step 1 there are five ticks (-9 to -5). At step 0.5 there are nine, the four half-decade
    // ticks having no label.
    EXPECT_EQ(CountXTicks(canvas, plot), width < 250 ? 5 : 9);
  }
}

TEST(PlotLabels, LinearConcentrationAxisReadsMantissaTimesPower) {
  TCurveSet set = MakeBound({{1e-6, 5}, {2e-6, 20}});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  plot.SetKdPlot(true);
  plot.SetScaleX(0, 3.2e-6);
  RecordingCanvas canvas;
  // At 700 wide, the range 0 to 3.2e-6 gets a step of 5e-7, which gives 0 and then six labels.
  plot.Plot(canvas, 0, 0, 700, 300, 0);
  EXPECT_DOUBLE_EQ(plot.XStep(), 5e-7);
  const auto texts = XLabels(canvas, plot);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, "0");
  std::vector<std::string> labels;
  // After the plain "0", the labels come in pairs: a mantissa text ending in "x 10" and its
  // smaller exponent. The pairs are joined with "^" for comparison.
  for (std::size_t k = 1; k + 1 < texts.size(); k += 2) {
    EXPECT_EQ(texts[k + 1].font.size, texts[k].font.size - 2);
    labels.push_back(texts[k].text + "^" + texts[k + 1].text);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"5.0 x 10^ -7", "1.0 x 10^ -6", "1.5 x 10^ -6", "2.0 x 10^ -6",
                                              "2.5 x 10^ -6", "3.0 x 10^ -6"}));
}

TEST(PlotLabels, LargeValuesAreWrittenInExponentForm) {
  TCurveSet set = MakeSensorgrams({{{0, 0}, {4e6, 2e6}}});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  plot.SetScaleX(0, 4e6);
  RecordingCanvas canvas;
  plot.Plot(canvas, 0, 0, 1000, 300, 0);
  // y: 0 to 2.2e6 in steps of 500000; x likewise, with an upper-case E.
  for (const char* text : {"0", "500000", "1.0000e+6", "1.5000e+6", "2.0000e+6", "1.0000E+6", "4.0000E+6"}) {
    SCOPED_TRACE(text);
    EXPECT_GE(CountText(canvas, text), 1);
  }
  EXPECT_EQ(CountText(canvas, "1000000"), 0);
}

TEST(PlotLabels, TickLabelsDoNotRunIntoEachOther) {
  TCurveSet set = MakeSensorgrams({{{0, 0}, {7e6, 10}}});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  // 0 to 7e6 would give eight labels (0, 1e6, ..., 7e6) on a 300 pixel graph, which is too narrow
  // for all of them.
  plot.SetScaleX(0, 7e6);
  RecordingCanvas canvas;
  plot.Plot(canvas, 0, 0, 300, 300, 0);
  int right = -1000;
  int drawn = 0;
  for (const DrawCall& c : canvas.CallsOf(DrawOp::TextOut)) {
    // Texts at or above the box bottom (y labels and title) are skipped. Each x label must begin
    // right of where the previous one ended.
    if (c.rect.top <= plot.PlotBottom()) continue;
    ++drawn;
    EXPECT_GT(c.rect.left, right);
    right = c.rect.left + canvas.TextWidth(c.text);
  }
  EXPECT_GE(drawn, 2);
  EXPECT_LT(drawn, 8);  // some of the eight labels were left out
}

// A logarithmic axis within a decade or two also names 2 and 5 times the
// powers of ten, so that it never reads with a single label (or none).
TEST(PlotLabels, AShortLogarithmicAxisNamesMultiplesOfThePowers) {
  struct Case {
    double lo, hi;
    std::vector<std::string> labels;
  };
  // Each expected label joins a text and the exponent that follows it with "^". A bare power reads
  // "10^ -8", with no multiplier.
  const Case cases[] = {
      {2e-9, 6e-9, {"2 x 10^ -9", "5 x 10^ -9"}},
      {3e-9, 2e-8, {"5 x 10^ -9", "10^ -8", "2 x 10^ -8"}},
      // Narrower than from 1 to 2 times a power: steps of 1e-10 M, as on a
      // linear axis (1.6, at the right edge, would run into 1.5).
      {1.1e-9, 1.6e-9, {"1.1 x 10^ -9", "1.2 x 10^ -9", "1.3 x 10^ -9", "1.4 x 10^ -9", "1.5 x 10^ -9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lo);
    // The two points set the data ends, and the plot widens the range around them before
    // labelling.
    TCurveSet set = MakeBound({{c.lo, 5}, {c.hi, 20}});
    TPlot plot("graph");
    plot.BindCurveSet(set);
    plot.SetKdPlot(true);
    plot.SetLogPlot(true);
    RecordingCanvas canvas;
    plot.Plot(canvas, 0, 0, 500, 300, 0);
    const auto texts = XLabels(canvas, plot);
    std::vector<std::string> labels;
    // Labels are read in pairs, so every x text here must come with an exponent.
    for (std::size_t k = 0; k + 1 < texts.size(); k += 2) labels.push_back(texts[k].text + "^" + texts[k + 1].text);
    EXPECT_EQ(labels, c.labels);
  }
}

// ---------------------------------------------------------------------------
// Room for every part of a small or titled graph

// The title has a strip of its own above the axes box: no point, curve or
// time line lies under it. Without one the box starts a line down.
TEST(PlotLayout, TheTitleStandsAboveTheAxesBox) {
  struct Case {
    const char* name;
    bool trend, showTitle;
    int current;
    std::string title;  // as drawn; empty: none
  };
  // The last case switches the title off but sets a current curve, and the drawn title is then "1
  // of 2", the current entry's place among the two entries.
  const Case cases[] = {
      {"sensorgrams", false, true, -1, "Zeroed"},
      {"trend", true, true, -1, "Zeroed"},
      {"no title", false, true, -1, ""},
      {"title off, a current curve", false, false, 0, "1 of 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCurveSet set = c.trend ? MakeBound({{1e-6, 30, 1, 0, 1}, {1e-6, 5, 1, 0, 2}})
                            : MakeSensorgrams({{{0, 30}, {50, 2}, {100, 0}}, Flat(0, 100, 4)});
    TPlot plot("graph");
    plot.BindCurveSet(set);
    plot.SetTrendPlot(c.trend);
    // The title text is only given when no curve is current. Otherwise "Zeroed" is set, and it
    // must not be the text that appears.
    plot.SetPlotTitle(c.current < 0 ? c.title : "Zeroed");
    plot.SetShowTitle(c.showTitle);
    plot.SetCurve(c.current);
    // Time lines at 1 and 2 are shown so the test can check that their strokes stop at the box top
    // too.
    plot.SetShowTimeLines(true);
    plot.SetStartLineTime(1);
    plot.SetStopLineTime(2);
    RecordingCanvas canvas;
    // Drawing at y offset 10 checks that the title strip and the box top are measured from the
    // graph's own top, not from 0.
    plot.Plot(canvas, 0, 10, 400, 300, 0);
    std::vector<DrawCall> titles;
    for (const DrawCall& t : canvas.CallsOf(DrawOp::TextOut))
      if (t.rect.left > plot.PlotLeft() && t.rect.top < plot.PlotBottom()) titles.push_back(t);
    if (c.title.empty()) {
      EXPECT_TRUE(titles.empty());
      // Without a title, the box starts one text line below the graph's top.
      EXPECT_EQ(plot.PlotTop(), 10 + canvas.FontPixelHeight());
      continue;
    }
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text, c.title);
    RecordingCanvas measure;
    measure.SetFont(titles[0].font);
    EXPECT_GE(titles[0].rect.top, 10);
    // The title is measured in its own font, because it may be drawn in a font different from the
    // canvas's default.
    EXPECT_LE(titles[0].rect.top + measure.TextHeight(c.title), plot.PlotTop());
    for (const Segment& line : Segments(ClippedCalls(canvas)))
      EXPECT_GE(std::min(line.from.y, line.to.y), plot.PlotTop()) << "a line reaches into the title";
  }
}

// However small the graph, the y labels keep a line of text apart, the y
// title stays inside the graph, and the symbols keep a size that reads.
TEST(PlotLayout, SmallGraphsKeepTheirLabelsApartAndInside) {
  struct Case {
    int width, height;
    double top;  // largest response
  };
  // Heights of 50 and 60 squeeze the y labels. A top of 0.1 forces labels with decimals, and a top
  // of 100 gives wider whole numbers.
  const Case cases[] = {{400, 50, 0.1}, {400, 60, 100}, {300, 100, 0.1}, {400, 300, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    TCurveSet set = MakeSensorgrams({{{0, -c.top}, {50, c.top}, {100, 0}}});
    TPlot plot("graph");
    plot.BindCurveSet(set);
    PlotAppearance look;
    look.yTitle = "Residual (RU)";
    plot.SetAppearance(look);
    RecordingCanvas canvas;
    plot.Plot(canvas, 0, 0, c.width, c.height, 0);
    RecordingCanvas measure;
    std::vector<int> tops;
    for (const DrawCall& t : canvas.CallsOf(DrawOp::TextOut)) {
      measure.SetFont(t.font);
      // An angle of 900 marks the rotated y title. Its recorded point is where the upward reading
      // starts, so the text spans from there up by its width.
      if (t.font.angle == 900) {
        // Rotated, it reads upward from its point.
        EXPECT_LE(t.rect.top, c.height) << t.text;
        EXPECT_GE(t.rect.top - measure.TextWidth(t.text), 0) << t.text;
      } else if (t.rect.left + measure.TextWidth(t.text) <= plot.PlotLeft()) {
        tops.push_back(t.rect.top);
      }
    }
    ASSERT_FALSE(tops.empty());
    for (std::size_t k = 1; k < tops.size(); ++k)
      EXPECT_GE(std::abs(tops[k] - tops[k - 1]), canvas.FontPixelHeight()) << "labels " << k - 1 << " and " << k;
  }
}

TEST(PlotLayout, SymbolsKeepASizeThatReads) {
  struct Case {
    int width, height, dpi, flags;
    // The symbol's half size follows from s as trunc(3 s / 2). The why strings give the rule that
    // decides s in each case.
    int size;  // of a bound point's symbol: trunc(3 s / 2)
    const char* why;
  };
  const Case cases[] = {
      {300, 200, 96, 0, 3, "small: at least 2 for s, not (1 + 200 / 300)"},
      {800, 600, 96, 0, 4, "as (1 + 600 / 300)"},
      {2000, 1500, 600, PlotPrinter, 24, "a printer's fine pixels: a fifth of the text height, 83 / 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TCurveSet set = MakeBound({{1e-6, 10}, {2e-6, 20}});
    TPlot plot("graph");
    plot.BindCurveSet(set);
    plot.SetKdPlot(true);
    plot.SetShowPoints(true);
    PlotAppearance look;
    // autoFont lets the text height follow the surface, which the printer case uses to size its
    // symbols.
    look.autoFont = true;
    plot.SetAppearance(look);
    RecordingCanvas canvas(c.width, c.height, c.dpi);
    plot.Plot(canvas, 0, 0, c.width, c.height, c.flags);
    const auto circles = Only(ClippedCalls(canvas), DrawOp::Ellipse);
    ASSERT_EQ(circles.size(), 2u);
    // A circle's box is 2 × size wide, centred on the point.
    EXPECT_EQ(circles[0].rect.right - circles[0].rect.left, 2 * c.size);
  }
}

// ---------------------------------------------------------------------------
// Legend

TEST(PlotLegend, TheFontShrinksUntilTheLegendFits) {
  struct Case {
    int entries, flags, expectedSize;
  };
  // Font 8: the screen starts 2 points smaller; 30 lines of a 300 pixel
  // graph need size 4.
  const Case cases[] = {{5, 0, 6}, {30, 0, 4}, {5, PlotPrinter, 8}, {200, 0, 4}};
  TCurveSet set = MakeSensorgrams({Flat(0, 10, 5)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    TPlot plot("graph");
    plot.BindCurveSet(set);
    // Every entry is given the same blue legend item, so the text colour can be checked against
    // kBlue.
    for (int k = 0; k < c.entries; ++k) plot.AddLegend("entry " + std::to_string(k), TLegendItem{0, kBlue, 0});
    plot.SetShowLegend(true);
    RecordingCanvas canvas;
    plot.Plot(canvas, 0, 0, 400, 300, c.flags);
    int found = 0;
    for (const auto& [text, font] : TextsWithFont(canvas.Calls())) {
      // rfind(..., 0) checks only for a prefix, so legend texts are picked out from axis labels.
      if (text.rfind("entry ", 0) != 0) continue;
      ++found;
      EXPECT_EQ(font.size, c.expectedSize);
      EXPECT_EQ(font.colour, kBlue);
    }
    EXPECT_EQ(found, c.entries);
    // The legend's smaller font must not stay on the canvas after the drawing.
    EXPECT_EQ(canvas.GetFont().size, Font{}.size);  // restored
  }
}

TEST(PlotLegend, TrendLegendNamesTheRunsOfTheShownSeries) {
  // Two concentrations of one analyte on one flow cell, two injections each.
  TCurveSet set = MakeBound({{1e-6, 10, 2, 0, 1}, {1e-6, 11, 2, 0, 2}, {2e-6, 20, 3, 0, 3}, {2e-6, 21, 3, 0, 4}});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  plot.SetTrendPlot(true);
  const auto a = CurveName("1", "1.0uM A", "L"), b = CurveName("3", "2.0uM A", "L");
  plot.AddLegend("A", TLegendItem{0, kBlue, 0});
  // One curve name per entry, in entry order. The two entries of each concentration share a name,
  // whose position points past " - ".
  plot.AddCurveName(a.first, a.second);
  plot.AddCurveName(a.first, a.second);
  plot.AddCurveName(b.first, b.second);
  plot.AddCurveName(b.first, b.second);
  plot.SetShowLegend(true);
  for (const int current : {-1, 0}) {
    SCOPED_TRACE(current);
    plot.SetCurve(current);
    RecordingCanvas canvas;
    plot.Plot(canvas, 0, 0, 400, 300, 0);
    std::vector<std::string> rotated;
    for (const DrawCall& c : ClippedCalls(canvas))
      if (c.op == DrawOp::TextOut && c.font.angle == 900) rotated.push_back(c.text);
    // The rotated legend texts are the concentration-analyte parts of the names, each once, even
    // though two entries share each name. With entry 0 current, only its own run is named.
    if (current < 0)
      EXPECT_EQ(rotated, (std::vector<std::string>{"1.0uM A", "2.0uM A"}));
    else
      EXPECT_EQ(rotated, (std::vector<std::string>{"1.0uM A"}));
  }
}

// ---------------------------------------------------------------------------
// Point labels

TEST(PlotPointLabels, TemplateLetters) {
  struct Case {
    const char* tpl;
    bool trend;
    const char* expected;
  };
  const Case cases[] = {
      {"a, y", false, "1.0uM Ana, 20.00"}, {"i", false, "12"},           {"l", false, " Lig"},
      {"n", false, "2"},                   {"'x=' x", false, "x= 2.00e-6"}, {"\"a\"y", false, "a20.00"},
      {"x", true, "5.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tpl);
    TCurveSet set = MakeBound({{1e-6, 10}, {2e-6, 20, 1, 0, 5}});
    // Only entry 1 carries the label bits, so each template produces exactly one label.
    set.FlagsOf(1)[8] = kKdLabelBit | kTrendLabelBit;
    TPlot plot("graph");
    plot.BindCurveSet(set);
    if (c.trend)
      plot.SetTrendPlot(true);
    else
      plot.SetKdPlot(true);
    const auto name = CurveName("12", "1.0uM Ana", "Lig");
    // Two names are added, one for each entry of the set.
    plot.AddCurveName(name.first, name.second);
    plot.AddCurveName(name.first, name.second);
    PlotAppearance look;
    look.labelTemplate = c.tpl;
    // An angle of 0 keeps the label text level.
    look.labelAngle = 0;
    plot.SetAppearance(look);
    RecordingCanvas canvas;
    plot.Plot(canvas, 0, 0, 400, 300, 0);
    std::vector<std::string> labels;
    for (const DrawCall& d : ClippedCalls(canvas))
      if (d.op == DrawOp::TextOut) labels.push_back(d.text);
    EXPECT_EQ(labels, (std::vector<std::string>{c.expected}));
  }
}

// ---------------------------------------------------------------------------
// Symbols

TEST(PlotSymbols, ShapeTable) {
  struct Case {
    int type, size;
    DrawOp op;
    std::vector<Point> points;  // polygon corners, or the ellipse box as two corners
    Colour fill;
  };
  const Colour pen = 0x123456;
  // All shapes are drawn around (50, 50). Circle and diamond reach size pixels out. Triangle and
  // square are inset by 1 at size 3 and over (±3 for size 4) but not at size 2. Type 5 repeats
  // shape 0, bit 0x100 leaves the shape open with a white fill, and size 0 is raised to 1.
  const std::vector<Case> cases = {
      {0, 4, DrawOp::Ellipse, {{46, 46}, {54, 54}}, pen},
      {1, 4, DrawOp::Polygon, {{46, 50}, {50, 54}, {54, 50}, {50, 46}}, pen},
      {2, 4, DrawOp::Polygon, {{47, 47}, {50, 53}, {53, 47}}, pen},
      {3, 4, DrawOp::Polygon, {{47, 47}, {47, 53}, {53, 53}, {53, 47}}, pen},
      {3, 2, DrawOp::Polygon, {{48, 48}, {48, 52}, {52, 52}, {52, 48}}, pen},  // no inset below 3
      {5, 4, DrawOp::Ellipse, {{46, 46}, {54, 54}}, pen},                        // shapes repeat after 5
      {0x101, 4, DrawOp::Polygon, {{46, 50}, {50, 54}, {54, 50}, {50, 46}}, colours::White},  // open
      {1, 0, DrawOp::Polygon, {{49, 50}, {50, 51}, {51, 50}, {50, 49}}, pen},  // at least 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.size));
    RecordingCanvas canvas;
    Pen p;
    p.colour = pen;
    canvas.SetPen(p);
    canvas.MoveTo(50, 50);
    // The MoveTo that sets the centre is cleared, so only the symbol's own calls are recorded.
    canvas.ClearCalls();
    TPlot::DrawSymbol(canvas, c.type, c.size);
    const auto shapes = canvas.CallsOf(c.op);
    ASSERT_EQ(shapes.size(), 1u);
    if (c.op == DrawOp::Ellipse) {
      EXPECT_EQ(shapes[0].rect.left, c.points[0].x);
      EXPECT_EQ(shapes[0].rect.top, c.points[0].y);
      EXPECT_EQ(shapes[0].rect.right, c.points[1].x);
      EXPECT_EQ(shapes[0].rect.bottom, c.points[1].y);
    } else {
      ASSERT_EQ(shapes[0].points.size(), c.points.size());
      for (std::size_t k = 0; k < c.points.size(); ++k) {
        EXPECT_EQ(shapes[0].points[k].x, c.points[k].x);
        EXPECT_EQ(shapes[0].points[k].y, c.points[k].y);
      }
    }
    EXPECT_EQ(shapes[0].brush.colour, c.fill);
    // After drawing a symbol, the pen is back at the centre and the brush is white again.
    EXPECT_EQ(canvas.PenPos().x, 50);
    EXPECT_EQ(canvas.PenPos().y, 50);
    EXPECT_EQ(canvas.GetBrush().colour, colours::White);
  }
}

TEST(PlotSymbols, PlusIsTwoLinesAndReturnsToTheCentre) {
  RecordingCanvas canvas;
  canvas.MoveTo(50, 50);
  canvas.ClearCalls();
  // Type 4 at size 3 is a plus of two strokes, each running from centre - 3 to centre + 4.
  TPlot::DrawSymbol(canvas, 4, 3);
  const auto lines = Segments(canvas.Calls());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].from.y, 47);
  EXPECT_EQ(lines[0].to.y, 54);
  EXPECT_EQ(lines[1].from.x, 47);
  EXPECT_EQ(lines[1].to.x, 54);
  EXPECT_EQ(canvas.PenPos().x, 50);
  EXPECT_EQ(canvas.PenPos().y, 50);
  EXPECT_TRUE(canvas.CallsOf(DrawOp::Polygon).empty());
}

// ---------------------------------------------------------------------------
// Bound data of any shape

TEST(PlotRobustness, AnyBoundDataIsDrawnWithinTheSurface) {
  const double big = 1e300;
  // Odd data: ranges and values near the double limits, a span of 1e-15, mixed unplaceable and
  // empty entries, and times that run backward.
  std::vector<std::pair<const char*, std::vector<Curve>>> curves = {
      {"huge range", {{{-big, -big}, {big, big}}}},
      {"huge values", {{{0, 1.7e308}, {1, -1.7e308}}}},
      {"tiny span", {{{1, 1}, {1 + 1e-15, 1 + 1e-15}}}},
      {"mixed", {{{kNaN, kNaN}, {0, kInf}, {1, 5}, {2, -kInf}, {3, 6}}, {}, {{3, 2}}}},
      {"descending times", {{{10, 1}, {0, 2}, {5, 3}}}},
  };
  struct Kind {
    const char* name;
    bool kd, trend, log;
  };
  const Kind kinds[] = {
      {"sensorgrams", false, false, false}, {"kd", true, false, false}, {"log kd", true, false, true},
      {"trend", false, true, false},
  };
  for (auto& [name, data] : curves) {
    TCurveSet set = MakeSensorgrams(data);
    // Every entry is made bold, and every point gets all three label bits plus 1, so labels and
    // highlighted drawing are exercised on the odd data.
    for (auto& f : set.CurveFlags) f |= pcBold;
    for (auto& f : set.PointFlags) f = kPointLabelBit | kKdLabelBit | kTrendLabelBit | 1;
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(name) + ", " + kind.name);
      TPlot plot("graph");
      plot.BindCurveSet(set);
      plot.SetKdPlot(kind.kd);
      plot.SetTrendPlot(kind.trend);
      plot.SetLogPlot(kind.log);
      plot.SetShowPoints(true);
      plot.SetShowTimeLines(true);
      // The time lines, cut marks, legend, labels and error bars are all given extreme or NaN
      // values as well.
      plot.SetStartLineTime(kNaN);
      plot.SetStopLineTime(1e300);
      plot.CutMarks().push_back({-1e300, -1});
      plot.CutMarks().push_back({kNaN, -1});
      plot.AddLegend("legend", TLegendItem{0, kBlue, 1});
      plot.SetShowLabels(true);
      PlotAppearance look;
      look.errorBars = 3;
      plot.SetAppearance(look);
      RecordingCanvas canvas;
      plot.Plot(canvas, 0, 0, 400, 300, 0);
      // Each set is drawn on screen, then for the printer, then with entry 2 current, which exists
      // only in the three-entry "mixed" set.
      plot.Plot(canvas, 0, 0, 400, 300, PlotPrinter);
      plot.SetCurve(2);
      plot.Plot(canvas, 0, 0, 400, 300, 0);
      for (const DrawCall& c : canvas.Calls()) {
        // Every recorded coordinate, whatever the call, must lie within ±30000.
        EXPECT_TRUE(c.rect.left >= -30000 && c.rect.left <= 30000) << c.rect.left;
        EXPECT_TRUE(c.rect.top >= -30000 && c.rect.top <= 30000) << c.rect.top;
      }
    }
  }
}

TEST(PlotRobustness, PartlyBoundDataAndAStaleCurrentEntry) {
  TCurveSet set = MakeSensorgrams({Flat(0, 10, 1), Flat(0, 10, 2), Flat(0, 10, 3)});
  TPlot plot("graph");
  plot.BindCurveSet(set);
  plot.SetCurve(2);
  TCurveSet smaller = MakeSensorgrams({Flat(0, 10, 1)});
  // Entry 2 does not exist in the one-entry set, so binding it resets the current entry to 0 and
  // the current original to 0.
  plot.BindCurveSet(smaller);
  EXPECT_EQ(plot.CurrCurve(), 0);  // the old entry is gone
  EXPECT_EQ(plot.CurrOriginal(), 0);

  // Rows without flags, counts or curve flags.
  const double t[] = {0, 1, 2}, r[] = {1, 2, 3};
  // The second row has no times, so only the first row's three points are drawn, giving two line
  // pieces.
  const double* xs[] = {t, nullptr};
  const double* ys[] = {r, r};
  const int counts[] = {3, 3};
  // SetDataPtrs takes the row count, then the response and time rows, with the counts array in
  // sixth place. The null arguments leave out the flags and curve flags.
  plot.SetDataPtrs(2, ys, xs, nullptr, nullptr, counts, nullptr, nullptr);
  RecordingCanvas canvas;
  plot.Plot(canvas, 0, 0, 400, 300, 0);
  EXPECT_EQ(Only(ClippedCalls(canvas), DrawOp::LineTo).size(), 2u);
  // ShowsLine for an entry past the two rows reports false, and with raw pointers there is no
  // model to simulate.
  EXPECT_FALSE(plot.ShowsLine(5));
  EXPECT_FALSE(plot.HasSim());
  // Without a counts array the plot has nothing it can size, and it records no call at all.
  plot.SetDataPtrs(2, ys, xs, nullptr, nullptr, nullptr, nullptr, nullptr);
  canvas.ClearCalls();
  plot.Plot(canvas, 0, 0, 400, 300, 0);
  EXPECT_TRUE(canvas.Calls().empty());

  // A curve set whose arrays are shorter than its counts say.
  TCurveSet broken = MakeSensorgrams({Flat(0, 10, 1), Flat(0, 10, 2)});
  // CurveCount claims five entries, but the arrays hold two, and EntryCount reports the two.
  broken.CurveCount = 5;
  plot.BindCurveSet(broken);
  EXPECT_EQ(plot.EntryCount(), 2);
}

TEST(PlotRobustness, ModelsSkipEntriesWithoutARecord) {
  TCurveSet set = MakeSensorgrams({Flat(0, 100, 5, 11), Flat(0, 100, 6, 11)});
  // Entry 0 has no record (-1), so only entry 1, backed by records[0], gets a model line.
  set.SourceCurve = {-1, 0};
  TCurveKinetics records[1];
  records[0].model = 2;
  TPlot plot("graph");
  plot.BindCurveSet(set, records);
  plot.SetShowModels(true);
  int evaluated = 0;
  plot.Evaluate = [&](TCurveKinetics&, const double* times, double* values, int n) {
    ++evaluated;
    for (int k = 0; k < n; ++k) values[k] = k == 5 ? kNaN : times[k] / 10;
    return 0;
  };
  EXPECT_TRUE(plot.HasSim());
  RecordingCanvas canvas;
  plot.Plot(canvas, 0, 0, 400, 300, 0);
  // Evaluate runs once, for the single entry with a record.
  EXPECT_EQ(evaluated, 1);
  int model = 0;
  for (const Segment& s : Segments(ClippedCalls(canvas))) model += s.pen.colour == 0x0563FF;
  // The model line is told apart by its pen colour. More than 300 of its segments means it is
  // sampled about once per pixel column.
  EXPECT_GT(model, 300);  // one sample per pixel column, broken once at the NaN
}

}  // namespace
}  // namespace kelvaris
