// Drawing speed: a graph of a whole stage, drawn as the screen draws it
// (decimated to about two points per pixel column), onto a surface that
// only follows the pen, so that the time is the graph's own; and a hover
// change on the screen with every point shown, which redraws two curves.
#include <algorithm>
#include <chrono>
#include <memory>
#include <cmath>
#include <cstdio>

#include "bench.h"
#include "graph/plot.h"
#include "model/curve_set.h"

namespace kelvaris::bench {

namespace {

// Keeps pen, brush, font and position but draws nothing; only LineTo does work, counting into
// lines, so the timing reflects the graph's own work.
class NullCanvas : public Canvas {
 public:
  void SetPen(const Pen& pen) override { pen_ = pen; }
  void SetBrush(const Brush& brush) override { brush_ = brush; }
  void SetFont(const Font& font) override { font_ = font; }
  const Pen& GetPen() const override { return pen_; }
  const Brush& GetBrush() const override { return brush_; }
  const Font& GetFont() const override { return font_; }
  void MoveTo(int x, int y) override { pos_ = {x, y}; }
  void LineTo(int x, int y) override {
    pos_ = {x, y};
    ++lines;
  }
  Point PenPos() const override { return pos_; }
  void Rectangle(const Rect&) override {}
  void FillRect(const Rect&) override {}
  void Ellipse(const Rect&) override {}
  void Polygon(const std::vector<Point>&) override {}
  void TextOut(int, int, const std::string&) override {}
  // The fixed metrics give text layout stable numbers without a font: "abc" measures 21 wide and
  // 14 high.
  int TextWidth(const std::string& text) override { return static_cast<int>(text.size()) * 7; }
  int TextHeight(const std::string&) override { return 14; }
  void SetClip(const Rect&) override {}
  void RemoveClip() override {}
  std::unique_ptr<Bitmap> CreateBitmap(int width, int height) override;
  void DrawBitmap(int, int, const Bitmap&) override {}
  void DrawResource(int, int, const std::string&) override {}
  int Width() const override { return 800; }
  int Height() const override { return 600; }

  // Counts LineTo calls since the last reset; PlotBench resets it before each run, so the printed
  // count belongs to the last run.
  long long lines = 0;

 private:
  Pen pen_;
  Brush brush_;
  Font font_;
  Point pos_;
};

// The screen's kept picture, as blind as its canvas.
class NullBitmap : public Bitmap {
 public:
  // A bitmap with no pixels: its size is stored only to be reported back.
  NullBitmap(int width, int height) : width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Drawing into the bitmap goes to its own NullCanvas, whose line count is separate from the
  // caller's canvas.
  Canvas& Surface() override { return surface; }
  NullCanvas surface;

 private:
  int width_, height_;
};

// Defined after NullBitmap because make_unique needs its complete type.
std::unique_ptr<Bitmap> NullCanvas::CreateBitmap(int width, int height) {
  return std::make_unique<NullBitmap>(width, height);
}

}  // namespace

int PlotBench(const synth::RunShape& shape) {
  TCurveSet set;
  // Allocate reserves the curves and points before the Append calls fill them.
  set.Allocate(shape.curves, shape.points);
  for (int c = 0; c < shape.curves; ++c) {
    for (int i = 0; i < shape.points; ++i) {
      const double t = i * shape.step;
      // Curve c rises towards c + 1 with time constant 50: for c = 0 at t = 50, the response is 1
      // - e^-1, about 0.632.
      set.Append(c, t, (c + 1) * (1 - std::exp(-t / 50)), 0, i);
    }
    // The flags cycle through 1 to 15, so curve 15 gets 1 again.
    set.CurveFlags[static_cast<std::size_t>(c)] = 1 + c % 15;
  }
  TPlot plot("BenchPlot");
  plot.BindCurveSet(set);
  NullCanvas canvas;
  double best = 1e30;
  // The best of five drawings is kept, in milliseconds.
  for (int run = 0; run < 5; ++run) {
    canvas.lines = 0;
    const auto t0 = std::chrono::steady_clock::now();
    plot.Plot(canvas, 0, 0, 800, 600, 0);
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::printf("graph of %d curves x %d points on 800 x 600: %.2f ms (%lld line segments)\n", shape.curves,
              shape.points, best, canvas.lines);

  // A single Paint, after showing all points and setting the size, draws the full graph before any
  // hover change is timed.
  plot.SetShowAllPoints(true);
  plot.SetSize(800, 600);
  plot.Paint(canvas);
  // Hovering moves through at most 20 entries, or fewer when there are fewer curves.
  const int moves = std::min(shape.curves, 20);
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < moves; ++k) plot.SetHoverEntry(k);
  // The total time is divided by the number of moves to give the time of each change.
  const double each = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / moves;
  std::printf("hover change with all points shown: %.2f ms (full drawing pending: %s)\n", each,
              plot.RepaintPending() ? "yes" : "no");
  return 0;
}

}  // namespace kelvaris::bench
