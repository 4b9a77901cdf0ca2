#include "graph/standard_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graph/plot.h"
#include "graph/plot_text.h"
#include "model/experiment.h"

namespace kelvaris {

namespace {

// Flow cells 1 to 4 in red, green, blue and magenta; the others black.
Colour FlowCellColour(int cell) {
  switch (cell) {
    case 1: return 0x0000FF;
    case 2: return 0x00FF00;
    case 3: return 0xFF0000;
    case 4: return 0xFF00FF;
    default: return colours::Black;
  }
}

void UsePen(Canvas& canvas, Colour colour, int width) {
  Pen pen;
  pen.colour = colour;
  pen.width = width;
  canvas.SetPen(pen);
}

int Decimals(double step) { return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9)); }

}  // namespace

double StandardGraphStep(double range, double upper, double lower) {
  if (!(range > 0) || !std::isfinite(range)) return 1;
  const double l = std::log10(range);
  const double i = std::trunc(l);
  double f = l - i;
  double decade = std::pow(10.0, i);
  if (f < 0) {
    f += 1;
    decade /= 10;
  }
  const double m = std::pow(10.0, f);
  return decade * (m > upper ? 1 : m > lower ? 0.5 : 0.2);
}

void TStandardGraph::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  Notify();
}

void TStandardGraph::SetHighlighted(std::vector<int> markers) {
  if (markers == highlighted_) return;
  highlighted_ = std::move(markers);
  Notify();
}

int TStandardGraph::MarkerAt(int x, int y) const {
  int best = -1;
  long long bestDistance = 20;
  for (std::size_t k = 0; k < markers_.size(); ++k) {
    const long long dx = markers_[k].x - x, dy = markers_[k].y - y;
    const long long d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(k);
    }
  }
  return best;
}

namespace {

// The data range of the graph with a margin of 5% on each side, and the
// steps of its axes.
struct StandardRanges {
  double xlo = 1e10, xhi = -1e10, ylo = 1e10, yhi = -1e10;
  double xstep = 1, ystep = 1;
};

// Ranges over the standards of the shown flow cells and the samples'
// reference responses; false when no shown flow cell has a standard.
bool FindStandardRanges(const TExperiment& e, int flowCellFilter, int width, StandardRanges& r) {
  bool any = false;
  const int cells = static_cast<int>(e.Ligands.size()) - 1;
  for (int v = 1; v <= cells; ++v) {
    if (flowCellFilter > 0 && flowCellFilter != v) continue;
    for (const TSolventStandard& s : e.Ligands[static_cast<std::size_t>(v)].Standards) {
      if (!std::isfinite(s.Reference) || !std::isfinite(s.Response)) continue;
      r.xlo = std::min(r.xlo, s.Reference);
      r.xhi = std::max(r.xhi, s.Reference);
      r.ylo = std::min(r.ylo, s.Response);
      r.yhi = std::max(r.yhi, s.Response);
      any = true;
    }
  }
  if (!any) return false;
  for (const TCurveInfo& info : e.CurveInfo)
    if (info.SolventRef.Valid && std::isfinite(info.SolventRef.Value)) {
      r.xlo = std::min(r.xlo, info.SolventRef.Value);
      r.xhi = std::max(r.xhi, info.SolventRef.Value);
    }
  if (r.xhi == r.xlo) r.xhi = r.xlo + 1, r.xlo -= 1;
  if (r.yhi == r.ylo) r.yhi = r.ylo + 1, r.ylo -= 1;
  const double xm = 0.05 * (r.xhi - r.xlo), ym = 0.05 * (r.yhi - r.ylo);
  r.xlo -= xm, r.xhi += xm, r.ylo -= ym, r.yhi += ym;
  r.xstep = StandardGraphStep(r.xhi - r.xlo, 6, 2.5);
  if (width < 250) r.xstep *= 2;
  if (width < 100) r.xstep *= 2;
  r.ystep = StandardGraphStep(r.yhi - r.ylo, 5, 2);
  return true;
}

// A tick label; a value within a tenth of a step of zero reads as 0.
std::string TickText(double v, double step) { return PlotFixed(std::fabs(v) < 0.1 * step ? 0 : v, Decimals(step)); }

// Where the axes box stands on the canvas and how values map to pixels.
struct StandardFrame {
  StandardRanges r;
  Font font;
  int th = 0, dw = 0;  // text height and digit width
  double left = 0, right = 0, top = 0, bottom = 0, xs = 0, ys = 0;
  double Px(double x) const { return (x - r.xlo) * xs + left; }
  double Py(double y) const { return (y - r.ylo) * ys + bottom; }
};

// Sets the font and places the axes box inside the graph; false when the
// box would be too small to draw in.
bool LayOutStandardFrame(Canvas& canvas, int width, int height, bool printer, StandardFrame& f) {
  f.font.name = "Arial";
  // The size follows the graph's size on screen; on paper the graph is
  // measured in printer dots, so the size is taken from its screen extent.
  const int dotsPerScreenPixel = printer ? std::max(canvas.DotsPerInch() / 96, 1) : 1;
  f.font.size = std::min(width, height) / dotsPerScreenPixel / 100 + 6;
  canvas.SetFont(f.font);
  f.th = canvas.TextHeight("0");
  f.dw = canvas.TextWidth("0");
  int widest = 0;
  for (double v = std::ceil(f.r.ylo / f.r.ystep) * f.r.ystep; v <= f.r.yhi; v += f.r.ystep)
    widest = std::max(widest, canvas.TextWidth(TickText(v, f.r.ystep)));
  // Room on the left for the upright y title, below for the x title.
  f.left = widest + 2 * f.dw + f.th, f.right = width - f.dw, f.top = f.th, f.bottom = height - 3 * f.th;
  if (f.right - f.left < 10 || f.bottom - f.top < 10) return false;
  f.xs = (f.right - f.left) / (f.r.xhi - f.r.xlo), f.ys = (f.top - f.bottom) / (f.r.yhi - f.r.ylo);
  return true;
}

// The axes box with its tick labels and titles.
void DrawStandardAxes(Canvas& canvas, const StandardFrame& f) {
  UsePen(canvas, colours::Black, 1);
  Brush clear;
  clear.style = BrushStyle::Clear;
  canvas.SetBrush(clear);
  canvas.Rectangle(Rect{static_cast<int>(f.left), static_cast<int>(f.top), static_cast<int>(f.right) + 1,
                        static_cast<int>(f.bottom) + 1});
  const int th = f.th, dw = f.dw;
  for (double v = std::ceil(f.r.ylo / f.r.ystep) * f.r.ystep; v <= f.r.yhi; v += f.r.ystep) {
    const std::string text = TickText(v, f.r.ystep);
    canvas.TextOut(static_cast<int>(f.left - dw - canvas.TextWidth(text)), static_cast<int>(f.Py(v) - th / 2), text);
  }
  for (double v = std::ceil(f.r.xlo / f.r.xstep) * f.r.xstep; v <= f.r.xhi; v += f.r.xstep) {
    const std::string text = TickText(v, f.r.xstep);
    canvas.TextOut(static_cast<int>(f.Px(v) - canvas.TextWidth(text) / 2), static_cast<int>(f.bottom + th / 4), text);
  }
  canvas.TextOut(static_cast<int>((f.left + f.right - canvas.TextWidth(kStandardXTitle)) / 2),
                 static_cast<int>(f.bottom + th / 4 + th), kStandardXTitle);
  TPlot::VerticalTextOut(canvas, dw / 4, static_cast<int>((f.top + f.bottom + canvas.TextWidth(kStandardYTitle)) / 2),
                         kStandardYTitle);
}

// A flow cell's legend entry with its marker, in the flow cell's colour.
void DrawLegendEntry(Canvas& canvas, const StandardFrame& f, int cell, int shape, int y) {
  const Colour colour = FlowCellColour(cell);
  Font font = f.font;
  font.colour = colour;
  canvas.SetFont(font);
  UsePen(canvas, colour, 1);
  canvas.MoveTo(static_cast<int>(f.left) + 2 * f.dw, y + f.th / 2);
  TPlot::DrawSymbol(canvas, shape, f.th / 4 + 1);
  Brush clear;
  clear.style = BrushStyle::Clear;
  canvas.SetBrush(clear);
  canvas.TextOut(static_cast<int>(f.left) + 4 * f.dw, y, "Fc" + std::to_string(cell));
}

// The fitted standard curve through 21 points across the x range, held
// within what a canvas can take.
void DrawStandardCurve(Canvas& canvas, const StandardFrame& f, const std::vector<double>& coefficients) {
  for (int k = 0; k <= 20; ++k) {
    const double x = f.r.xlo + k * (f.r.xhi - f.r.xlo) / 20;
    double y = 0, power = 1;
    for (double c : coefficients) y += c * power, power *= x;
    const double cx = std::clamp(f.Px(x), -30000.0, 30000.0), cy = std::clamp(f.Py(y), -30000.0, 30000.0);
    if (k == 0)
      canvas.MoveTo(static_cast<int>(cx), static_cast<int>(cy));
    else
      canvas.LineTo(static_cast<int>(cx), static_cast<int>(cy));
  }
}

// The samples' reference responses as small circles along the x axis,
// filled grey where the sample is marked.
void DrawSampleReferences(Canvas& canvas, const TExperiment& e, const StandardFrame& f) {
  const TCurveSet& raw = e.Stage(stRaw);
  UsePen(canvas, colours::Black, 1);
  for (std::size_t c = 0; c < e.CurveInfo.size(); ++c) {
    const TSolventRef& ref = e.CurveInfo[c].SolventRef;
    if (!ref.Valid || !std::isfinite(ref.Value)) continue;
    const bool lit = c < raw.CurveFlags.size() && (raw.CurveFlags[c] & 0x100);
    Brush fill;
    fill.colour = lit ? colours::Silver : colours::White;
    canvas.SetBrush(fill);
    const int x = static_cast<int>(f.Px(ref.Value)), y = static_cast<int>(f.bottom) - 4;
    canvas.Ellipse(Rect{x - 3, y - 3, x + 3, y + 3});
  }
}

// A flow cell's standards where they fall, each recorded as a marker for the
// mouse: an open marker unless highlighted, a cross for a rejected standard.
void DrawStandards(Canvas& canvas, const StandardFrame& f, int cell, int shape,
                   const std::vector<TSolventStandard>& standards, const std::vector<int>& highlighted,
                   std::vector<TStandardGraph::Marker>& markers) {
  for (std::size_t k = 0; k < standards.size(); ++k) {
    const TSolventStandard& s = standards[k];
    if (!std::isfinite(s.Reference) || !std::isfinite(s.Response)) continue;
    TStandardGraph::Marker m{cell, static_cast<int>(k), static_cast<int>(f.Px(s.Reference)),
                             static_cast<int>(f.Py(s.Response)), s.Injection};
    const bool lit =
        std::find(highlighted.begin(), highlighted.end(), static_cast<int>(markers.size())) != highlighted.end();
    canvas.MoveTo(m.x, m.y);
    TPlot::DrawSymbol(canvas, s.Rejected ? 4 : (lit ? shape : shape + 16), std::max(f.th / 4, 2));
    markers.push_back(m);
  }
}

}  // namespace

void TStandardGraph::Paint(Canvas& canvas, const TExperiment& e, bool on, int flowCellFilter, bool printer) {
  markers_.clear();
  Brush white;
  canvas.SetBrush(white);
  UsePen(canvas, colours::White, 1);
  canvas.Rectangle(Rect{0, 0, width_, height_});
  if (!on || e.Ligands.empty() || width_ < 20 || height_ < 20) return;
  StandardFrame f;
  if (!FindStandardRanges(e, flowCellFilter, width_, f.r)) return;
  if (!LayOutStandardFrame(canvas, width_, height_, printer, f)) return;
  DrawStandardAxes(canvas, f);

  canvas.SetClip(Rect{static_cast<int>(f.left), static_cast<int>(f.top), static_cast<int>(f.right),
                      static_cast<int>(f.bottom)});
  int legendY = static_cast<int>(f.top) + f.dw;
  const int cells = static_cast<int>(e.Ligands.size()) - 1;
  for (int v = 1; v <= cells; ++v) {
    const TLigand& ligand = e.Ligands[static_cast<std::size_t>(v)];
    if ((flowCellFilter > 0 && flowCellFilter != v) || ligand.Standards.empty()) continue;
    const int shape = (v - 1) % 4;
    DrawLegendEntry(canvas, f, v, shape, legendY);
    legendY += f.th;
    if (!ligand.Coefficients.empty()) {
      UsePen(canvas, FlowCellColour(v), printer ? 1 : 3);
      DrawStandardCurve(canvas, f, ligand.Coefficients);
    }
    UsePen(canvas, FlowCellColour(v), 1);
    DrawStandards(canvas, f, v, shape, ligand.Standards, highlighted_, markers_);
  }
  DrawSampleReferences(canvas, e, f);
  canvas.RemoveClip();
}

}  // namespace kelvaris
