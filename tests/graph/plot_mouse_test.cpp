/*
 * Tests how TPlot answers the mouse: rubber-band selection, dragging time lines and cut marks,
 * zooming, and finding the entry under the mouse. Each fixture binds a curve set, sizes the plot
 * and paints it once, so that a screen bitmap with a recording canvas exists before any mouse
 * event arrives. The tests then read the draw calls recorded on that canvas, through Bands and
 * ColouredTexts. They convert pixels to data with the plot's own scale, so expected read-outs and
 * selection corners are worked out the same way the plot works them out. Mouse events need pixel
 * geometry, so Show or Repaint must run before them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graph/palette.h"
#include "graph/plot.h"
#include "model/curve_set.h"
#include "model/numbers.h"
#include "platform/recording_canvas.h"
#include "platform/window_system.h"
#include "sensorgram_set.h"

namespace kelvaris {
namespace {

constexpr Colour kGrey = 0x808080;
constexpr Colour kBlue = 0xFF0000;

using test::Curve;

// Three points at t = 0, 50 and 100, all at one response, so the sensorgram is a horizontal line;
// tests pick levels to put entries at known heights.
Curve Flat(double level) { return {{0, level}, {50, level}, {100, level}}; }

// One bound-stage point; flags, injection and key2 default to 1, and the trend test changes
// injection and key2 to split points into series.
struct Bound {
  double conc;
  double response;
  std::uint32_t flags = 1;
  int injection = 1;
  int key2 = 1;
};

// Bound points as the bound stage lays them out: nine slots a row.
TCurveSet BoundPoints(const std::vector<Bound>& points) {
  // Each point becomes its own curve c of nine slots, so entry i is point i.
  TCurveSet set;
  set.Allocate(static_cast<int>(points.size()), 9);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int c = static_cast<int>(i);
    set.PointCount[i] = 9;
    set.SourceCurve[i] = c;
    set.CurveFlags[i] = points[i].flags;
    set.TimeOf(c)[0] = points[i].conc;
    // Slot 3 holds log10 of the concentration, which is where the log-plot case of the kd test
    // expects the point; the concentration must be positive.
    set.TimeOf(c)[3] = std::log10(points[i].conc);
    set.ResponseOf(c)[0] = points[i].response;
    // Injection and key2 go into flag slots 1 and 2, truncated to TPointFlags.
    set.FlagsOf(c)[1] = static_cast<TPointFlags>(points[i].injection);
    set.FlagsOf(c)[2] = static_cast<TPointFlags>(points[i].key2);
    set.FlagsOf(c)[3] = 1;
  }
  return set;
}

// Turns a Point into a pair so EXPECT_EQ can compare it and print it.
std::pair<int, int> XY(Point p) { return {p.x, p.y}; }

// The rubber bands drawn, in order, each as its two corners: a dotted grey
// not-xor path from the first corner through (first x, second y), the
// second corner and (second x, first y) back to the first.
std::vector<std::pair<Point, Point>> Bands(const std::vector<DrawCall>& calls) {
  std::vector<std::pair<Point, Point>> out;
  // The bound k + 4 < size leaves room for the four LineTo calls that must follow each dotted
  // MoveTo.
  for (std::size_t k = 0; k + 4 < calls.size(); ++k) {
    const DrawCall& move = calls[k];
    // Only a MoveTo with a dotted pen starts a band; other MoveTo calls are skipped.
    if (move.op != DrawOp::MoveTo || move.pen.style != PenStyle::Dot) continue;
    EXPECT_EQ(move.pen.colour, kGrey);
    EXPECT_EQ(move.pen.width, 1);
    EXPECT_EQ(move.pen.mode, PenMode::NotXor);
    const Point a{move.rect.left, move.rect.top};
    // The second LineTo ends at the opposite corner, so that is where b is read. For a = (200,
    // 150) and b = (240, 180), the path is (200, 180), (240, 180), (240, 150), (200, 150).
    const Point b{calls[k + 2].rect.left, calls[k + 2].rect.top};
    const Point path[4] = {{a.x, b.y}, b, {b.x, a.y}, a};
    for (int v = 0; v < 4; ++v) {
      const DrawCall& line = calls[k + 1 + static_cast<std::size_t>(v)];
      EXPECT_EQ(line.op, DrawOp::LineTo);
      EXPECT_EQ(line.pen, move.pen);
      // Each of the four strokes must use the same pen as the MoveTo and reach the expected
      // vertex.
      EXPECT_EQ(XY({line.rect.left, line.rect.top}), XY(path[v]));
    }
    // A band whose two corners are the same is still counted, which is how the empty band drawn at
    // a press shows up.
    out.emplace_back(a, b);
  }
  return out;
}

// Texts written, with the colour they were written in.
std::vector<std::pair<std::string, Colour>> ColouredTexts(const std::vector<DrawCall>& calls) {
  std::vector<std::pair<std::string, Colour>> out;
  for (const DrawCall& c : calls)
    if (c.op == DrawOp::TextOut) out.emplace_back(c.text, c.font.colour);
  return out;
}

// A graph drawn once on a screen, so that it keeps its picture, and driven
// with the mouse.
class PlotMouse : public ::testing::Test {
 protected:
  // Stores the set, binds it, sizes the plot and paints it fully, so the plot has a screen bitmap
  // and pixel scales before any mouse event; the size defaults to 400 by 300.
  void Show(TCurveSet set, int width = 400, int height = 300) {
    set_ = std::move(set);
    plot_.BindCurveSet(set_);
    plot_.SetSize(width, height);
    Repaint();
  }
  void Repaint() {
    // Invalidate before Paint forces a full drawing. A plain Paint only shows the kept picture
    // again, and only a full drawing drops the selection.
    plot_.Invalidate();
    plot_.Paint(screen_);
  }
  // Only valid after a Paint that left a screen bitmap; the dynamic_cast throws std::bad_cast if
  // the surface is some other canvas type.
  RecordingCanvas& Picture() { return dynamic_cast<RecordingCanvas&>(plot_.ScreenBitmap()->Surface()); }

  // The plot edges truncated to whole pixels, as the mouse events use them.
  int Left() const { return static_cast<int>(plot_.PlotLeft()); }
  int Right() const { return static_cast<int>(plot_.PlotRight()); }
  int Top() const { return static_cast<int>(plot_.PlotTop()); }
  int Bottom() const { return static_cast<int>(plot_.PlotBottom()); }
  // Integer middle of the axes box.
  Point Centre() const { return {(Left() + Right()) / 2, (Top() + Bottom()) / 2}; }
  double Xmin() const {
    double xmin, xmax, ymin, ymax;
    // GetScale fills all four limits; only the one wanted is returned.
    plot_.GetScale(xmin, xmax, ymin, ymax);
    return xmin;
  }
  double Ymin() const {
    double xmin, xmax, ymin, ymax;
    plot_.GetScale(xmin, xmax, ymin, ymax);
    return ymin;
  }
  // Data to pixel as the points are drawn, and back.
  Point PixelOf(double x, double y) const {
    // Truncates the plot's pixel positions, so a point is hit at the same column and row where it
    // is drawn.
    return {static_cast<int>(plot_.PixelX(x)), static_cast<int>(plot_.PixelY(y))};
  }
  // Inverse of PixelX: for PlotLeft 50, XScale 3 and xmin 0, pixel 200 gives t = (200 - 50) / 3 +
  // 0 = 50.
  double TimeAt(int px) const { return (px - plot_.PlotLeft()) / plot_.XScale() + Xmin(); }
  // Measured from the bottom edge, so the bottom row reads ymin.
  double ResponseAt(int py) const { return (py - plot_.PlotBottom()) / plot_.YScale() + Ymin(); }
  std::string ReadOut(Point p) const {
    // Time, two spaces, response, and a trailing space: the exact text the plot writes for a
    // point.
    return FormatNumber("", TimeAt(p.x)) + "  " + FormatNumber("", ResponseAt(p.y)) + " ";
  }

  void Press(Point p, MouseButton button = MouseButton::Left) { plot_.MouseDown(button, 0, p.x, p.y); }
  void Move(Point p) { plot_.MouseMove(0, p.x, p.y); }
  void Release(Point p, MouseButton button = MouseButton::Left) { plot_.MouseUp(button, 0, p.x, p.y); }
  // One press, a single move and a release at the end point make one band.
  void Select(Point from, Point to) {
    Press(from);
    Move(to);
    Release(to);
  }

  // The data bound to plot_.
  TCurveSet set_;
  TPlot plot_{"graph"};
  // The canvas passed to Paint; the tests read what the plot drew from Picture(), not from here.
  RecordingCanvas screen_;
};

// ---------------------------------------------------------------------------
// The selection rectangle

TEST_F(PlotMouse, RubberBandFollowsTheMouseAndShowsItsCorners) {
  Show(test::MakeSensorgrams({Flat(5), Flat(25)}));
  int overs = 0;
  // Counts hover reports, which must stop while a band is dragged.
  plot_.OnMouseOver = [&](TPlot&, int) { ++overs; };
  // b lies right of and below a; c lies further right and above a, so the band flips vertically on
  // the second move.
  const Point a = Centre(), b{a.x + 40, a.y + 30}, c{a.x + 60, a.y - 20};

  // Clearing first leaves only what the press itself drew.
  Picture().ClearCalls();
  Press(a);
  auto calls = Picture().Calls();
  EXPECT_TRUE(Bands(calls).empty());  // a press alone draws no band
  // A press writes exactly one text: the read-out of the anchor.
  ASSERT_EQ(Picture().CallsOf(DrawOp::TextOut).size(), 1u);
  const DrawCall anchor = Picture().CallsOf(DrawOp::TextOut)[0];
  EXPECT_EQ(anchor.text, ReadOut(a));
  EXPECT_EQ(anchor.font.name, "Arial");
  // Font size for a 300-pixel-high graph: 300 / 80 is 3 in integer division, plus 6 gives 9.
  EXPECT_EQ(anchor.font.size, 300 / 80 + 6);
  EXPECT_EQ(anchor.font.colour, kGrey);
  // A solid white brush behind the text blanks what it covers.
  EXPECT_EQ(anchor.brush, (Brush{colours::White, BrushStyle::Solid}));
  RecordingCanvas measure;
  measure.SetFont(anchor.font);
  // Inside the box, its white kept two pixels off the frame.
  EXPECT_EQ(anchor.rect.left, static_cast<int>(std::trunc(plot_.PlotRight() - 2 - measure.TextWidth(anchor.text))));
  EXPECT_EQ(anchor.rect.top, static_cast<int>(std::trunc(plot_.PlotTop() + 2)));

  Picture().ClearCalls();
  Move(b);
  calls = Picture().Calls();
  auto bands = Bands(calls);
  ASSERT_EQ(bands.size(), 2u);  // the empty band at the press, then the new one
  EXPECT_EQ(XY(bands[1].first), XY(a));
  EXPECT_EQ(XY(bands[1].second), XY(b));
  const std::string current = ReadOut(b);
  EXPECT_EQ(plot_.CurrentReadOut(), current);
  // The anchor is erased in white and rewritten in grey, then the current read-out is written in
  // grey.
  EXPECT_EQ(ColouredTexts(calls), (std::vector<std::pair<std::string, Colour>>{
                                      {anchor.text, colours::White}, {anchor.text, kGrey}, {current, kGrey}}));
  const DrawCall below = Picture().CallsOf(DrawOp::TextOut)[2];
  // The current read-out sits one text height below the anchor's row.
  EXPECT_EQ(below.rect.top, static_cast<int>(std::trunc(measure.TextHeight(current) + plot_.PlotTop() + 2)));
  // After drawing, the pen is back to solid copy, so later drawing is not left dotted and not-xor.
  EXPECT_EQ(Picture().GetPen().style, PenStyle::Solid);
  EXPECT_EQ(Picture().GetPen().mode, PenMode::Copy);

  // The next move draws the last band once more (erasing it) and both
  // read-outs in white at their places before drawing the new ones.
  Picture().ClearCalls();
  Move(c);
  calls = Picture().Calls();
  bands = Bands(calls);
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(XY(bands[0].second), XY(b));
  EXPECT_EQ(XY(bands[1].second), XY(c));
  const auto texts = ColouredTexts(calls);
  // Four texts: the two old read-outs erased in white, then the two written in grey.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], std::make_pair(current, colours::White));
  // The old current read-out is erased on the same row where it was written.
  EXPECT_EQ(Picture().CallsOf(DrawOp::TextOut)[1].rect.top, below.rect.top);
  EXPECT_EQ(texts[3], std::make_pair(ReadOut(c), kGrey));
  EXPECT_EQ(overs, 0);  // no hover reports while the band is dragged
  // Dragging a band draws straight onto the kept picture and asks for no repaint.
  EXPECT_FALSE(plot_.RepaintPending());

  Release(c);
  // After the release, a move is reported as hovering again.
  Move(a);
  EXPECT_EQ(overs, 1);
  // SelX1 and SelY1 come from the press point and SelX2 and SelY2 from the release point, in data
  // units.
  EXPECT_DOUBLE_EQ(plot_.SelX1(), TimeAt(a.x));
  EXPECT_DOUBLE_EQ(plot_.SelY1(), ResponseAt(a.y));
  EXPECT_DOUBLE_EQ(plot_.SelX2(), TimeAt(c.x));
  EXPECT_DOUBLE_EQ(plot_.SelY2(), ResponseAt(c.y));
}

TEST_F(PlotMouse, TheSelectionLastsUntilTheNextFullDrawing) {
  Show(test::MakeSensorgrams({Flat(5), Flat(25)}));
  const Point a = Centre(), b{a.x + 40, a.y + 30};
  Select(a, b);
  EXPECT_TRUE(plot_.CanZoom());
  // A Paint without Invalidate keeps the selection.
  plot_.Paint(screen_);  // only shows the kept picture again
  EXPECT_TRUE(plot_.CanZoom());

  // A right press leaves it for the context menu.
  int closest = -2;
  // The callback receives the entry under the mouse; returning true accepts the press.
  plot_.OnMouseDown = [&](TPlot&, int entry) {
    closest = entry;
    return true;
  };
  // This point lies on the second sensorgram, at level 25, so entry 1 is reported.
  Press(PixelOf(50, 25), MouseButton::Right);
  EXPECT_EQ(closest, 1);
  EXPECT_TRUE(plot_.CanZoom());

  // A new left press erases the band and the read-outs first.
  Picture().ClearCalls();
  const Point d{a.x - 30, a.y + 10};
  // The press erases the old band from a to b by drawing it once more, erases both read-outs in
  // white and writes the new anchor.
  Press(d);
  const auto calls = Picture().Calls();
  const auto bands = Bands(calls);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(XY(bands[0].second), XY(b));
  // The pen is left at the new press point.
  EXPECT_EQ(XY(Picture().PenPos()), XY(d));
  const auto texts = ColouredTexts(calls);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].second, colours::White);
  EXPECT_EQ(texts[1].second, colours::White);
  EXPECT_EQ(texts[2], std::make_pair(ReadOut(d), kGrey));
  Release(d);

  // A full drawing ends the selection: its corners go back to 0 and the anchor read-out is
  // cleared.
  Repaint();
  EXPECT_FALSE(plot_.HasSelection());
  EXPECT_FALSE(plot_.CanZoom());
  EXPECT_EQ(plot_.SelX1(), 0);
  EXPECT_TRUE(plot_.AnchorReadOut().empty());
  // Nothing is left to erase: the next press draws only its read-out.
  Picture().ClearCalls();
  Press(a);
  EXPECT_TRUE(Bands(Picture().Calls()).empty());
  EXPECT_EQ(ColouredTexts(Picture().Calls()).size(), 1u);
}

TEST_F(PlotMouse, PressesThatStartNoRubberBand) {
  struct Row {
    int width;
    int dx, dy;  // from the box's corners: outside when not 0
    const char* reason;
  };
  // The first two rows press one pixel outside the box at a width of 400; the third presses inside
  // a 200-pixel-wide graph.
  const Row rows[] = {
      {400, -1, 0, "left of the axes box"},
      {400, 0, 1, "below the axes box"},
      {200, 0, 0, "a graph of 200 pixels"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    Show(test::MakeSensorgrams({Flat(5), Flat(25)}), row.width);
    int closest = -2;
    plot_.OnMouseDown = [&](TPlot&, int entry) {
      closest = entry;
      return true;
    };
    // x is one pixel left of the box or at its centre; y is one pixel below the box or on the line
    // of entry 1.
    const Point p{row.dx < 0 ? Left() + row.dx : Centre().x, row.dy > 0 ? Bottom() + row.dy : PixelOf(50, 25).y};
    Picture().ClearCalls();
    Press(p);
    Move({p.x + 20, p.y - 20});
    EXPECT_FALSE(plot_.HasSelection());
    EXPECT_TRUE(ColouredTexts(Picture().Calls()).empty());
    EXPECT_TRUE(Bands(Picture().Calls()).empty());
    // At a width of 400 both presses are outside the box, so -1 is passed; inside the narrow
    // graph, entry 1 is passed although no band starts.
    EXPECT_EQ(closest, row.width > 200 ? -1 : 1);  // the entry only inside the box
  }
}

TEST_F(PlotMouse, OnlyABoundGraphAnswersAndOnSelectComesFirst) {
  std::vector<std::string> events;
  plot_.OnSelect = [&](TPlot&) { events.push_back("select"); };
  plot_.OnMouseDown = [&](TPlot&, int) {
    events.push_back("down");
    return true;
  };
  // Lets the plot report OnSelect before it is selected.
  plot_.SetCanSelect(true);
  plot_.SetSize(400, 300);
  // No curve set is bound yet, so the press reaches neither callback.
  Press({100, 100});
  EXPECT_TRUE(events.empty());

  Show(test::MakeSensorgrams({Flat(5)}));
  Press(Centre(), MouseButton::Right);
  // While the plot is not selected, OnSelect fires before OnMouseDown.
  EXPECT_EQ(events, (std::vector<std::string>{"select", "down"}));
  // Once the plot is selected, only OnMouseDown fires.
  plot_.SetSelected(true);
  events.clear();
  Press(Centre());
  EXPECT_EQ(events, (std::vector<std::string>{"down"}));
}

TEST_F(PlotMouse, WithoutAKeptPictureOnlyTheStateChanges) {
  set_ = test::MakeSensorgrams({Flat(5), Flat(25)});
  plot_.BindCurveSet(set_);
  plot_.SetSize(400, 300);
  RecordingCanvas elsewhere;
  // Drawing onto another canvas leaves no screen bitmap.
  plot_.Plot(elsewhere, 0, 0, 400, 300, 0);
  ASSERT_EQ(plot_.ScreenBitmap(), nullptr);
  const Point a = Centre(), b{a.x + 40, a.y + 30};
  // Selection, read-outs and cut marks still change, although nothing can be drawn on screen.
  Select(a, b);
  EXPECT_TRUE(plot_.CanZoom());
  EXPECT_EQ(plot_.CurrentReadOut(), ReadOut(b));
  EXPECT_DOUBLE_EQ(plot_.SelX2(), TimeAt(b.x));
  plot_.AddChop();
  EXPECT_EQ(plot_.GetChopCount(), 1);
}

// ---------------------------------------------------------------------------
// Time lines

class PlotMouseTimeLines : public PlotMouse {
 protected:
  // One flat sensorgram with start, stop and end lines at 20, 50 and 80, all shown. The callbacks
  // count presses that reach the plot's owner and record each reported line change with its line
  // id.
  void SetUp() override {
    set_ = test::MakeSensorgrams({Flat(5)});
    plot_.BindCurveSet(set_);
    plot_.SetSize(400, 300);
    plot_.SetShowTimeLines(true);
    plot_.SetShowEndLine(true);
    plot_.SetStartLineTime(20);
    plot_.SetStopLineTime(50);
    plot_.SetEndLineTime(80);
    Repaint();
    plot_.OnMouseDown = [&](TPlot&, int) {
      ++downs_;
      return true;
    };
    plot_.OnStartChange = [&](TPlot&, double t) { changes_.emplace_back(TPlot::kStart, t); };
    plot_.OnStopChange = [&](TPlot&, double t) { changes_.emplace_back(TPlot::kStop, t); };
    plot_.OnEndChange = [&](TPlot&, double t) { changes_.emplace_back(TPlot::kEnd, t); };
  }
  // The column of a line; -1 when its time falls outside the shown range.
  int Pixel(int line) const { return plot_.LinePixel(line); }
  // Maps a line id to the time the plot holds for it.
  double Time(int line) const {
    return line == TPlot::kStart ? plot_.StartLineTime()
                                 : line == TPlot::kStop ? plot_.StopLineTime() : plot_.EndLineTime();
  }
  // Takes a line at its pixel and lets it go at column x.
  void DragLine(int line, int x) {
    // The press is made at the middle of the box, where any line can be taken.
    const int y = Centre().y;
    Press({Pixel(line), y});
    Move({x, y});
    Release({x, y});
  }
  int downs_ = 0;
  std::vector<std::pair<int, double>> changes_;
};

TEST_F(PlotMouseTimeLines, APressWithinFourPixelsBetweenTopAndBottomTakesTheLine) {
  struct Row {
    int dx;
    int y;  // 0: the middle of the box
    bool takes;
  };
  // Within 4 pixels of the line the press takes it; at 5 it does not. The top and bottom rows of
  // the box never take it, but the rows one pixel inside them do.
  const Row rows[] = {{0, 0, true},      {4, 0, true},         {-4, 0, true}, {5, 0, false},
                      {-5, 0, false},    {0, Top(), false},    {0, Bottom(), false},
                      {0, Top() + 1, true}, {0, Bottom() - 1, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "dx " << row.dx << " y " << row.y);
    // Each row resets the start line, since the drag in the previous row moved it.
    plot_.SetStartLineTime(20);
    Repaint();
    downs_ = 0;
    changes_.clear();
    const Point p{Pixel(TPlot::kStart) + row.dx, row.y ? row.y : Centre().y};
    Press(p);
    // A press that takes a line starts no selection and is not passed to OnMouseDown.
    EXPECT_EQ(plot_.HasSelection(), !row.takes);
    EXPECT_EQ(downs_, row.takes ? 0 : 1);
    Move({p.x + 10, p.y});
    // Moving a taken line reports exactly one change.
    EXPECT_EQ(changes_.size(), row.takes ? 1u : 0u);
    Release({p.x + 10, p.y});
  }
}

TEST_F(PlotMouseTimeLines, DraggedLinesKeepTheirOrderAndStayInsideTheBox) {
  const int start = Pixel(TPlot::kStart), stop = Pixel(TPlot::kStop), end = Pixel(TPlot::kEnd);
  struct Row {
    int line;
    int to;
    int expected;  // pixel
    const char* reason;
  };
  // The start line stays left of the stop line, the stop line stays right of the start line, and
  // the end line stays right of the stop line. All lines stay at least one pixel inside the box,
  // and nothing else holds them back.
  const Row rows[] = {
      {TPlot::kStart, start + 7, start + 7, "free"},
      {TPlot::kStart, 0, Left() + 1, "held one pixel inside the left side"},
      {TPlot::kStart, end + 20, stop - 1, "one pixel left of the stop line"},
      {TPlot::kStop, start - 20, start + 1, "one pixel right of the start line"},
      {TPlot::kStop, 399, Right() - 1, "held inside the right side (the end line sets no limit)"},
      {TPlot::kEnd, stop - 3, stop + 1, "one pixel right of the stop line"},
      {TPlot::kEnd, 399, Right() - 1, "held one pixel inside the right side"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    // The lines are put back at 20, 50 and 80 before each row.
    plot_.SetStartLineTime(20);
    plot_.SetStopLineTime(50);
    plot_.SetEndLineTime(80);
    changes_.clear();
    DragLine(row.line, row.to);
    EXPECT_EQ(Pixel(row.line), row.expected);
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_[0].first, row.line);
    // The reported time is the stored one, and it matches the column where the line was held.
    EXPECT_DOUBLE_EQ(changes_[0].second, Time(row.line));
    EXPECT_DOUBLE_EQ(Time(row.line), TimeAt(row.expected));
    EXPECT_LT(plot_.StartLineTime(), plot_.StopLineTime());
    // A stop line dragged right may pass the end line, so the stop-end order is only checked for
    // the other lines.
    if (row.line != TPlot::kStop) {
      EXPECT_LT(plot_.StopLineTime(), plot_.EndLineTime());
    }
  }
}

TEST_F(PlotMouseTimeLines, AStopLineHeldBackByTheBoxTakesTheStartTime) {
  // The start line in the last column, at a time past that column's: the
  // stop line cannot go right of it, and its time goes up to the start time.
  plot_.SetStartLineTime(TimeAt(Right() - 1) + 0.3 / plot_.XScale());
  ASSERT_EQ(Pixel(TPlot::kStart), Right() - 1);
  // The stop line may not go left of start + 1 = Right(), but it must stay inside the box, so it
  // is held at Right() - 1.
  DragLine(TPlot::kStop, Centre().x);
  EXPECT_EQ(Pixel(TPlot::kStop), Right() - 1);
  // Its time is the start line's time, not the time of its column.
  EXPECT_DOUBLE_EQ(plot_.StopLineTime(), plot_.StartLineTime());
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_DOUBLE_EQ(changes_[0].second, plot_.StartLineTime());
}

TEST_F(PlotMouseTimeLines, StartAndEndDragsLeaveTheModelsOutUntilRelease) {
  // With models shown, a start or end drag asks for a repaint at the press and again at the
  // release; a stop drag asks for neither.
  plot_.SetShowModels(true);
  struct Row {
    int line;
    bool repaints;
  };
  for (const Row row : {Row{TPlot::kStart, true}, Row{TPlot::kStop, false}, Row{TPlot::kEnd, true}}) {
    SCOPED_TRACE(row.line);
    Repaint();
    const Point p{Pixel(row.line), Centre().y};
    Press(p);
    EXPECT_EQ(plot_.RepaintPending(), row.repaints);
    Repaint();  // the drag goes on across the new drawing
    changes_.clear();
    Move({p.x + 2, p.y});
    // The drag survives the full drawing in between, and the move still reports one change.
    EXPECT_EQ(changes_.size(), 1u);
    Release({p.x + 2, p.y});
    EXPECT_EQ(plot_.RepaintPending(), row.repaints);
  }
}

TEST_F(PlotMouseTimeLines, TheCursorShowsWhereALineCanBeTaken) {
  std::vector<int> shapes;
  plot_.OnCursor = [&](int shape) { shapes.push_back(shape); };
  const int y = Centre().y;
  // 4 pixels either side of a line, or on it, at the middle row gives the sizing cursor. 5 pixels
  // away, or on the top row, gives the default cursor.
  const Point at[] = {{Pixel(TPlot::kStart) + 4, y}, {Pixel(TPlot::kStop) - 4, y}, {Pixel(TPlot::kEnd), y},
                      {Pixel(TPlot::kStart) + 5, y}, {Pixel(TPlot::kEnd), Top()}};
  for (const Point& p : at) Move(p);
  EXPECT_EQ(shapes, (std::vector<int>{crSizeWE, crSizeWE, crSizeWE, crDefault, crDefault}));
}

TEST_F(PlotMouseTimeLines, ALineOffThePictureIsNeitherTakenNorALimit) {
  // A line off the picture has pixel -1, and a press 2 pixels from that column still does not take
  // it.
  plot_.SetStopLineTime(1000);  // outside the range: off the picture
  ASSERT_EQ(Pixel(TPlot::kStop), -1);
  Press({1, Centre().y});  // within reach of pixel -1
  Move({5, Centre().y});
  EXPECT_TRUE(changes_.empty());
  Release({5, Centre().y});
  // The start line goes up to the end line; the stop line only limits its time.
  DragLine(TPlot::kStart, Pixel(TPlot::kEnd) + 10);
  EXPECT_EQ(Pixel(TPlot::kStart), Pixel(TPlot::kEnd) - 1);
}

// ---------------------------------------------------------------------------
// Zoom

TEST_F(PlotMouse, ZoomTakesThePartOfTheBandInsideTheBox) {
  Show(test::MakeSensorgrams({Flat(5), Flat(25)}));
  const Point a = Centre();
  // The release point is outside the box, so the second corner is held to the right and bottom
  // edges.
  Select(a, {399, 299});  // past the right side and the bottom
  EXPECT_DOUBLE_EQ(plot_.SelX2(), TimeAt(Right()));
  EXPECT_DOUBLE_EQ(plot_.SelY2(), ResponseAt(Bottom()));
  ASSERT_TRUE(plot_.CanZoom());
  // The zoom range expected from the clamped band, taken before the zoom changes the scale.
  const double xmin = TimeAt(a.x), xmax = TimeAt(Right()), ymin = ResponseAt(Bottom()), ymax = ResponseAt(a.y);

  // Zooming turns off both auto scales and asks for a repaint.
  plot_.SetZoomed(true);
  EXPECT_TRUE(plot_.IsZoomed());
  EXPECT_FALSE(plot_.AutoX());
  EXPECT_FALSE(plot_.AutoY());
  EXPECT_TRUE(plot_.RepaintPending());
  plot_.Paint(screen_);
  double x0, x1, y0, y1;
  // The repaint keeps exactly the band's range, with no rounding to nicer limits.
  plot_.GetScale(x0, x1, y0, y1);  // exactly the band, after the drawing too
  EXPECT_DOUBLE_EQ(x0, xmin);
  EXPECT_DOUBLE_EQ(x1, xmax);
  EXPECT_DOUBLE_EQ(y0, ymin);
  EXPECT_DOUBLE_EQ(y1, ymax);
  // The full drawing after zooming drops the selection.
  EXPECT_FALSE(plot_.HasSelection());

  // Unzooming turns both auto scales back on and asks for another repaint.
  plot_.SetZoomed(false);
  EXPECT_FALSE(plot_.IsZoomed());
  EXPECT_TRUE(plot_.AutoX() && plot_.AutoY());
  EXPECT_TRUE(plot_.RepaintPending());
}

TEST_F(PlotMouse, ABandMustBeMoreThanThreePixelsEachWayToZoom) {
  Show(test::MakeSensorgrams({Flat(5), Flat(25)}));
  struct Row {
    int dx, dy;
    bool zoomable;
  };
  // A band of 4 pixels in both directions zooms whichever way it is drawn; 3 pixels in either
  // direction, or a click, does not. The last row leaves a zero-sized band for the check after the
  // loop.
  const Row rows[] = {{4, 4, true}, {-4, -4, true}, {3, 40, false}, {40, -3, false}, {0, 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.dx << ", " << row.dy);
    Repaint();
    const Point a = Centre();
    Select(a, {a.x + row.dx, a.y + row.dy});
    EXPECT_EQ(plot_.CanZoom(), row.zoomable);
    EXPECT_EQ(plot_.GetZoomable(), row.zoomable);
  }
  // A band too small to zoom leaves the ranges as they are.
  plot_.SetZoomed(true);
  EXPECT_FALSE(plot_.IsZoomed());
}

TEST_F(PlotMouse, AClickLeavesAMarkButNothingToZoom) {
  Show(test::MakeSensorgrams({Flat(5), Flat(25)}));
  const Point a = Centre();
  // A press and release at one point leaves a selection of zero size.
  Select(a, a);
  EXPECT_FALSE(plot_.CanZoom());
  // AddChop puts a mark at the selection's first x and asks for a repaint.
  plot_.AddChop();
  ASSERT_EQ(plot_.GetChopCount(), 1);
  EXPECT_DOUBLE_EQ(plot_.GetChopData(0).x, TimeAt(a.x));
  EXPECT_TRUE(plot_.RepaintPending());
}

TEST(PlotZoomUndrawn, NothingToZoomWithoutScalesOrData) {
  TPlot plot("graph");
  EXPECT_FALSE(plot.CanZoom());
  EXPECT_EQ(plot.SelX1(), 0);
  EXPECT_EQ(plot.SelY2(), 0);
  plot.SetAutoX(false);
  // Unzooming with no data bound does not turn the auto scale back on.
  plot.SetZoomed(false);  // no rows bound: nothing happens
  EXPECT_FALSE(plot.AutoX());
  // With no selection, adding and removing leave no marks.
  plot.AddChop();
  plot.RemoveChop();
  EXPECT_EQ(plot.GetChopCount(), 0);
  // No data bound, so nothing is found.
  EXPECT_EQ(plot.FindClosestSens(10, 10), -1);  // no entry 0 to answer
}

// ---------------------------------------------------------------------------
// Cut marks

TEST_F(PlotMouse, CutMarksAreAddedInOrderAndRemovedInsideTheSelection) {
  Show(test::MakeSensorgrams({Flat(5), Flat(25)}));
  const Point a = Centre();
  // The band is drawn right to left, so SelX2 is smaller than SelX1.
  Select(a, {a.x - 60, a.y + 20});
  plot_.AddChop();
  plot_.CutMarks()[0].pixel = 777;  // tells the first from the second
  // A mark at the same x as an existing one goes after it; new marks have pixel -1 until they are
  // drawn.
  plot_.AddChop();                  // the same x goes after it
  ASSERT_EQ(plot_.GetChopCount(), 2);
  EXPECT_EQ(plot_.GetChopData(0).pixel, 777);
  EXPECT_EQ(plot_.GetChopData(1).pixel, -1);

  // Both ends of the range count; the band was drawn right to left.
  const double lo = plot_.SelX2(), hi = plot_.SelX1();
  ASSERT_LT(lo, hi);
  // RemoveChop drops marks with x from lo to hi, both ends included, so of these five only lo - 1
  // and hi + 1 remain.
  plot_.CutMarks() = {{lo - 1, -1}, {lo, -1}, {(lo + hi) / 2, -1}, {hi, -1}, {hi + 1, -1}};
  plot_.RemoveChop();
  ASSERT_EQ(plot_.GetChopCount(), 2);
  EXPECT_EQ(plot_.GetChopData(0).x, lo - 1);
  EXPECT_EQ(plot_.GetChopData(1).x, hi + 1);
  // An index outside the list returns x 0 and pixel -1.
  for (int index : {-1, 2}) {
    EXPECT_EQ(plot_.GetChopData(index).x, 0);
    EXPECT_EQ(plot_.GetChopData(index).pixel, -1);
  }

  Repaint();  // no selection any more
  // With no selection left, AddChop and RemoveChop change nothing and ask for no repaint.
  plot_.AddChop();
  plot_.RemoveChop();
  EXPECT_EQ(plot_.GetChopCount(), 2);
  EXPECT_FALSE(plot_.RepaintPending());
}

TEST_F(PlotMouse, ADraggedCutMarkStopsFivePixelsFromItsNeighboursAndTheSides) {
  Show(test::MakeSensorgrams({Flat(5), Flat(25)}));
  plot_.CutMarks() = {{30, -1}, {60, -1}};
  // The repaint gives the two marks their pixels.
  Repaint();
  const int first = plot_.GetChopData(0).pixel, second = plot_.GetChopData(1).pixel;
  int downs = 0;
  // Counts presses passed on; the result is always true.
  plot_.OnMouseDown = [&](TPlot&, int) { return ++downs > 0; };
  const int y = Centre().y;

  // A press within 4 pixels of a mark takes it at any height, even below the box. It is not passed
  // to OnMouseDown and starts no selection.
  Press({first + 4, Bottom() + 5});  // any height takes it
  EXPECT_EQ(plot_.DraggedCutMark(), 0);
  EXPECT_EQ(downs, 0);
  EXPECT_FALSE(plot_.HasSelection());
  Picture().ClearCalls();
  Move({second, y});
  // Moving onto the second mark holds the first one 5 pixels left of it, and its x follows its new
  // column.
  EXPECT_EQ(plot_.GetChopData(0).pixel, second - 5);
  EXPECT_DOUBLE_EQ(plot_.GetChopData(0).x, TimeAt(second - 5));
  // Drawn twice in blue not-xor: away at the old column, in at the new one.
  std::vector<std::pair<int, int>> strokes;
  for (const DrawCall& c : Picture().CallsOf(DrawOp::LineTo)) {
    EXPECT_EQ(c.pen.colour, kBlue);
    EXPECT_EQ(c.pen.mode, PenMode::NotXor);
    EXPECT_EQ(c.rect.top, Top());
    strokes.emplace_back(c.rect.left, c.rect.top);
  }
  // The old column is drawn over to erase it and the new one is drawn, both ending at the top row.
  EXPECT_EQ(strokes, (std::vector<std::pair<int, int>>{{first, Top()}, {second - 5, Top()}}));
  // The pen mode is back to copy afterwards.
  EXPECT_EQ(Picture().GetPen().mode, PenMode::Copy);

  Move({0, y});
  // Dragged to the left edge, the mark is held 5 pixels inside the box.
  EXPECT_EQ(plot_.GetChopData(0).pixel, Left() + 5);
  Release({0, y});
  EXPECT_EQ(plot_.DraggedCutMark(), -1);

  Press({second, y});
  Move({390, y});
  EXPECT_EQ(plot_.GetChopData(1).pixel, Right() - 5);
  Move({0, y});
  // The first mark is now at Left() + 5, so the second is held 5 pixels right of it, at Left() +
  // 10.
  EXPECT_EQ(plot_.GetChopData(1).pixel, Left() + 5 + 5);
  Release({0, y});

  // Near a mark the cursor says it can be taken.
  std::vector<int> shapes;
  plot_.OnCursor = [&](int shape) { shapes.push_back(shape); };
  Move({plot_.GetChopData(1).pixel + 4, y});
  Move({plot_.GetChopData(1).pixel + 4, Top()});
  // 4 pixels from a mark at the middle row gives the sizing cursor; on the top row it gives the
  // default cursor.
  EXPECT_EQ(shapes, (std::vector<int>{crSizeWE, crDefault}));
}

TEST_F(PlotMouse, AMarkWithoutRoomBetweenItsNeighboursStaysPut) {
  // Neighbours 2 pixels away on each side: holding it 5 pixels from both
  // would put it past one of them.
  Show(test::MakeSensorgrams({Flat(5), Flat(25)}));
  const int p = Centre().x;
  plot_.CutMarks() = {{TimeAt(p - 2), -1}, {TimeAt(p), -1}, {TimeAt(p + 2), -1}};
  Repaint();
  const std::vector<TCutMark> before = plot_.CutMarks();
  ASSERT_EQ(before[1].pixel, p);
  // The middle mark is taken and dragged both ways; each time all three marks keep their x and
  // pixel.
  for (const int to : {p + 40, p - 40}) {
    Press({p + 4, Centre().y});
    ASSERT_EQ(plot_.DraggedCutMark(), 1);
    Move({to, Centre().y});
    Release({to, Centre().y});
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(plot_.GetChopData(k).pixel, before[static_cast<std::size_t>(k)].pixel);
      EXPECT_EQ(plot_.GetChopData(k).x, before[static_cast<std::size_t>(k)].x);
    }
  }
}

TEST_F(PlotMouse, OnlyMarksOnThePictureCanBeTaken) {
  Show(test::MakeSensorgrams({Flat(5), Flat(25)}));
  double xmin, xmax, ymin, ymax;
  plot_.GetScale(xmin, xmax, ymin, ymax);
  // 3 pixels of time past xmax puts the mark just right of the box, where pressing cannot take it.
  plot_.CutMarks() = {{xmax + 3 / plot_.XScale(), -1}};  // just right of the box
  Repaint();
  const int pixel = plot_.GetChopData(0).pixel;
  ASSERT_GT(pixel, Right());
  Press({pixel, Centre().y});
  EXPECT_EQ(plot_.DraggedCutMark(), -1);
  // Nor after a drawing that left the marks out.
  plot_.CutMarks() = {{50, -1}};
  Repaint();
  const int shown = plot_.GetChopData(0).pixel;
  // A blanked drawing sets every mark's pixel to -1, so a press at the mark's old column takes
  // nothing.
  plot_.SetBlanked(true);
  plot_.Paint(screen_);
  EXPECT_EQ(plot_.GetChopData(0).pixel, -1);
  Press({shown, Centre().y});
  EXPECT_EQ(plot_.DraggedCutMark(), -1);
}

// ---------------------------------------------------------------------------
// The entry under the mouse

TEST_F(PlotMouse, KdPointsAreFoundWithinTenPixels) {
  // Entry 2 is hidden and entry 3 repeats entry 0.
  set_ = BoundPoints({{1e-6, 20}, {5e-6, 40}, {3e-6, 30, 1 | pcHidden}, {1e-6, 20}});
  plot_.BindCurveSet(set_);
  plot_.SetKdPlot(true);
  plot_.SetSize(400, 300);
  Repaint();
  const Point p = PixelOf(1e-6, 20);
  struct Row {
    int dx, dy;
    int expected;
  };
  // Entry 3 lies on entry 0: the earlier one wins.
  const Row rows[] = {{0, 0, 0},  {9, 0, 0},  {10, 0, -1}, {0, -9, 0},
                      {0, 10, -1}, {6, 7, 0}, {6, 8, -1},  {-6, -8, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.dx << ", " << row.dy);
    EXPECT_EQ(plot_.FindClosestSens(p.x + row.dx, p.y + row.dy), row.expected);
  }
  const Point hidden = PixelOf(3e-6, 30);
  // A hidden point is never found.
  EXPECT_EQ(plot_.FindClosestSens(hidden.x, hidden.y), -1);
  const Point other = PixelOf(5e-6, 40);
  EXPECT_EQ(plot_.FindClosestSens(other.x + 2, other.y), 1);

  // With a current entry only that entry is considered, so entry 3 answers at its place and
  // nothing answers at entry 1's place.
  plot_.SetCurve(3);  // only the current entry counts
  EXPECT_EQ(plot_.FindClosestSens(p.x, p.y), 3);
  EXPECT_EQ(plot_.FindClosestSens(other.x, other.y), -1);

  plot_.SetCurve(-1);
  // In a log plot the x position is log10 of the concentration.
  plot_.SetLogPlot(true);
  Repaint();
  const Point logged = PixelOf(std::log10(5e-6), 40);
  EXPECT_EQ(plot_.FindClosestSens(logged.x, logged.y), 1);
}

TEST_F(PlotMouse, TheEntryUnderTheMouseRedrawsTwoLinesAndLeavesTheSelectionAndTheData) {
  TCurveSet set = test::MakeSensorgrams({Flat(5), Flat(25), Flat(45)});
  // Each entry's flags pick its palette colour when it is drawn normally.
  set.CurveFlags = {3, 4, 5};
  Show(std::move(set));
  const auto lines = [&] {
    // Each flat line is drawn as two strokes, one per piece.
    std::vector<std::pair<int, Colour>> out;  // (y, colour) of every stroke
    for (const DrawCall& c : Picture().CallsOf(DrawOp::LineTo)) out.emplace_back(c.rect.top, c.pen.colour);
    return out;
  };
  const auto strokes = [&](double level, Colour colour) {
    return std::vector<std::pair<int, Colour>>(2, {static_cast<int>(plot_.PixelY(level)), colour});
  };
  const Point a = Centre(), b{a.x + 40, a.y + 30};
  Select(a, b);

  Picture().ClearCalls();
  // Hovering draws only the entry that gains the highlight.
  plot_.SetHoverEntry(1);
  EXPECT_EQ(lines(), strokes(25, kBlue)) << "only the entry gaining the highlight";
  Picture().ClearCalls();
  plot_.SetHoverEntry(2);
  auto expected = strokes(25, PaletteColour(4));
  for (const auto& s : strokes(45, kBlue)) expected.push_back(s);
  EXPECT_EQ(lines(), expected) << "the old entry in its own colour, then the new one";
  Picture().ClearCalls();
  // Hovering the same entry again draws nothing; an index with no entry restores entry 2 in its
  // own colour.
  plot_.SetHoverEntry(2);
  plot_.SetHoverEntry(7);  // no such entry: nothing under the mouse
  EXPECT_EQ(lines(), strokes(45, PaletteColour(5)));

  // Hover redraws go straight onto the kept picture and ask for no repaint.
  EXPECT_FALSE(plot_.RepaintPending());
  plot_.Paint(screen_);
  EXPECT_TRUE(plot_.CanZoom()) << "the selection outlives any hovering";
  EXPECT_EQ(set_.CurveFlags, (std::vector<std::uint32_t>{3, 4, 5})) << "the data never carry the highlight";

  // A full drawing shows the highlight too; new data end it.
  plot_.SetHoverEntry(0);
  Picture().ClearCalls();
  Repaint();
  // The hovered entry is drawn last, in blue.
  EXPECT_EQ(lines().back(), std::make_pair(static_cast<int>(plot_.PixelY(5)), kBlue));
  // Binding data ends the hover.
  plot_.BindCurveSet(set_);
  EXPECT_EQ(plot_.HoverEntry(), -1);
}

TEST_F(PlotMouse, AHoveredBoundPointIsRedrawnOpenAndTheOldOneFilledAgain) {
  // Entry 2 is hidden, so hovering it only restores entry 1.
  Show(BoundPoints({{1e-6, 20, 2 | 0x30}, {5e-6, 40, 2 | 0x30}, {3e-6, 30, 2 | 0x30 | pcHidden}}));
  plot_.SetKdPlot(true);
  plot_.SetShowPoints(true);
  Repaint();
  const auto symbols = [&] {
    std::vector<std::pair<int, Colour>> out;  // (x, fill) of every square
    for (const DrawCall& c : Picture().CallsOf(DrawOp::Polygon))
      out.emplace_back((c.points[0].x + c.points[2].x) / 2, c.brush.colour);
    return out;
  };
  const int x0 = PixelOf(1e-6, 20).x, x1 = PixelOf(5e-6, 40).x;
  Picture().ClearCalls();
  plot_.SetHoverEntry(0);
  plot_.SetHoverEntry(1);
  plot_.SetHoverEntry(2);  // hidden: drawn nowhere
  // Each step fills the old point again in its palette colour and draws the new one open in white,
  // except for hidden entry 2, which is not drawn.
  EXPECT_EQ(symbols(), (std::vector<std::pair<int, Colour>>{
                           {x0, colours::White}, {x0, PaletteColour(2)}, {x1, colours::White}, {x1, PaletteColour(2)}}));
  EXPECT_FALSE(plot_.RepaintPending());
}

TEST_F(PlotMouse, TrendPointsOfOtherSeriesArePassedOver) {
  // Both at injection 2 and the same response; entry 1 is another series.
  set_ = BoundPoints({{1e-6, 20, 1, 2}, {2e-6, 20, 1, 2}, {1e-6, 30, 1, 3, 2}});
  plot_.BindCurveSet(set_);
  plot_.SetTrendPlot(true);
  plot_.SetSize(400, 300);
  Repaint();
  // Entries 0 and 1 share a series and both lie at x 2, response 20; the earlier one wins.
  const Point p = PixelOf(2, 20);
  EXPECT_EQ(plot_.FindClosestSens(p.x, p.y), 0);
  // With a current entry, only points in its series count: entry 1's series has a point here, but
  // entry 2's series, with another injection and key 2, has none.
  plot_.SetCurve(1);
  EXPECT_EQ(plot_.FindClosestSens(p.x, p.y), 1);
  plot_.SetCurve(2);  // key 2 differs: entry 0 is another series too
  EXPECT_EQ(plot_.FindClosestSens(p.x, p.y), -1);
}

TEST_F(PlotMouse, SensorgramsAnswerTheLineNearestAboveOrBelow) {
  Show(test::MakeSensorgrams({Flat(10), Flat(20), Flat(30)}));
  // Measured at t = 40, where all three lines run.
  auto at = [&](double r) { return plot_.FindClosestSens(PixelOf(40, r).x, PixelOf(40, r).y); };
  EXPECT_EQ(at(12), 0);
  EXPECT_EQ(at(17), 1);
  EXPECT_EQ(at(45), 2);
  set_.CurveFlags[2] |= pcHidden;
  // A hidden entry is passed over in favour of the nearest visible one.
  EXPECT_EQ(at(29), 1);
  for (auto& flags : set_.CurveFlags) flags |= pcHidden;
  EXPECT_EQ(at(20), 0);  // none qualifies: 0, not -1
  set_.CurveFlags[2] &= ~pcHidden;
  plot_.SetCurve(1);
  // With a current entry set, it is returned wherever the mouse is.
  EXPECT_EQ(at(30), 1);  // the current entry whatever lies under the mouse
}

TEST_F(PlotMouse, ASensorgramCountsOnlyWhereItsLineRuns) {
  Show(test::MakeSensorgrams({
      {{0, -300}, {50, -300}, {100, -300}},
      {{0, 40}, {50, 40}, {100, 40}},
      {{0, 0}, {50, 0}, {100, -250}},  // its next piece, run backwards, would pass 50 at t = 40
      {{45, 45}, {100, 45}},           // begins after t = 40
  }));
  struct Row {
    double t, r;
    int expected;
    const char* reason;
  };
  // At t = 40, entry 2 is still on its first piece at 0 and entry 3 has not begun, so entry 1 at
  // 40 is nearest to 45. At t = 75 entry 2 is at -125, so 38 is nearest entry 1. At t = 60, entry
  // 3 at 45 is found.
  const Row rows[] = {
      {20, -290, 0, "plain nearest line"},
      {40, 45, 1, "the piece that holds t, not the next one; no line before its start"},
      {75, 38, 1, "the last piece counts"},
      {60, 45, 3, "once it has begun"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    const Point p = PixelOf(row.t, row.r);
    EXPECT_EQ(plot_.FindClosestSens(p.x, p.y), row.expected);
  }
}

TEST_F(PlotMouse, DoubleClickTogglesBetweenAllAndTheEntryUnderTheMouse) {
  Show(test::MakeSensorgrams({Flat(10), Flat(20), Flat(30)}));
  int curveChanges = 0;
  plot_.OnCurveChange = [&](TPlot&, int, int&) { ++curveChanges; };
  const Point onSecond = PixelOf(40, 20), onThird = PixelOf(40, 30);
  // A double click on an entry makes it current and asks for a repaint, without calling
  // OnCurveChange.
  plot_.DblClick(onSecond.x, onSecond.y);
  EXPECT_EQ(plot_.CurrCurve(), 1);
  EXPECT_TRUE(plot_.RepaintPending());
  Repaint();
  // A second double click goes back to showing all, even on another entry.
  plot_.DblClick(onThird.x, onThird.y);  // shows all again
  EXPECT_EQ(plot_.CurrCurve(), -1);
  EXPECT_EQ(curveChanges, 0);

  int seen = -2;
  // Once OnDoubleClick is set and returns false, it receives the entry under the mouse while the
  // current entry stays unchanged and no repaint is asked for.
  plot_.OnDoubleClick = [&](TPlot&, int closest) {
    seen = closest;
    return false;
  };
  Repaint();
  plot_.DblClick(onThird.x, onThird.y);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(plot_.CurrCurve(), -1);
  EXPECT_FALSE(plot_.RepaintPending());
}

// ---------------------------------------------------------------------------

TEST_F(PlotMouse, ClearFlagsEndsSelectionAndDrags) {
  Show(test::MakeSensorgrams({Flat(5), Flat(25)}));
  plot_.CutMarks() = {{50, -1}};
  Repaint();
  const Point a{Left() + 20, Centre().y};
  Select(a, {a.x + 30, a.y + 30});
  ASSERT_TRUE(plot_.HasSelection());
  // Takes the cut mark, so both the selection and a drag are active together.
  Press({plot_.GetChopData(0).pixel, a.y});
  ASSERT_EQ(plot_.DraggedCutMark(), 0);
  // Ending the selection, read-outs and drag also removes every cut mark.
  plot_.ClearFlags();
  EXPECT_FALSE(plot_.HasSelection());
  EXPECT_TRUE(plot_.AnchorReadOut().empty());
  EXPECT_TRUE(plot_.CurrentReadOut().empty());
  EXPECT_EQ(plot_.DraggedCutMark(), -1);
  EXPECT_EQ(plot_.GetChopCount(), 0);
  // The move after ClearFlags has no mark to drag.
  Move({a.x + 50, a.y});  // nothing left to drag
}

}  // namespace
}  // namespace kelvaris
