// Plot: ranges and layout, axes with their ticks and labels, title, legend,
// inset and time lines. The data themselves are drawn in plot_data.cpp.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "graph/palette.h"
#include "graph/plot.h"
#include "graph/plot_frame.h"
#include "graph/plot_text.h"

namespace kelvaris {

namespace {

// Sets the size on a copy of the current font and writes it back, so name and colour are kept.
// Sizes below 1 are raised to 1, which lets callers subtract from a small base size safely.
void SetFontSize(Canvas& canvas, int size) {
  Font f = canvas.GetFont();
  f.size = std::max(size, 1);
  f.height = 0;
  canvas.SetFont(f);
}

void SetFontColour(Canvas& canvas, Colour colour) {
  Font f = canvas.GetFont();
  f.colour = colour;
  canvas.SetFont(f);
}

// A negative width, the default, keeps the pen's current width. Style and mode are reset to solid
// and copy every time.
void SetPenColour(Canvas& canvas, Colour colour, int width = -1) {
  Pen p = canvas.GetPen();
  p.colour = colour;
  p.style = PenStyle::Solid;
  p.mode = PenMode::Copy;
  if (width >= 0) p.width = width;
  canvas.SetPen(p);
}

// Builds a fresh Brush, so every field other than colour and style takes its default value.
void SetBrush(Canvas& canvas, Colour colour, BrushStyle style) {
  Brush b;
  b.colour = colour;
  b.style = style;
  canvas.SetBrush(b);
}

}  // namespace

// Ranges come before the font, and the font before the axes box, because the box is sized from
// text measured in that font. A failing stage returns before the later ones draw anything.
void TPlot::Plot(Canvas& canvas, int x0, int y0, int width, int height, int flags) {
  Frame f;
  f.x0 = x0;
  f.y0 = y0;
  f.width = width;
  f.height = height;
  f.printer = (flags & PlotPrinter) != 0;
  f.mono = (flags & PlotMonochrome) != 0;
  commonScale_ = (flags & PlotCommonScale) != 0;
  // Resets commonScale_ to false on every return path, so the flag is set only while this one plot
  // is drawn.
  struct ClearCommonScale {
    bool& flag;
    ~ClearCommonScale() { flag = false; }
  } clearCommonScale{commonScale_};
  if (!HasData() || count_ <= 0) return;
  if (!SetUpRanges(f)) return;
  SetUpFont(canvas, f);
  if (!PlaceAxesBox(canvas, f)) return;
  DrawAxes(canvas, f);
  SetBrush(canvas, colours::White, BrushStyle::Solid);
  DrawTitle(canvas, f);
  DrawContents(canvas, f);
}

bool TPlot::SetUpRanges(Frame& f) {
  GetMinMax(f.dataXmin, f.dataXmax, f.dataYmin, f.dataYmax);
  if (autoX_) {
    xmin_ = f.dataXmin;
    xmax_ = f.dataXmax;
    xscale_ = 0;
  }
  // A range that cannot be divided (or placed) leaves only the background.
  auto usable = [](double lo, double hi) { return std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo); };
  // Equal bounds would give a zero span and an infinite scale later, so the plot stops here.
  if (xmax_ == xmin_ || xmax_ == -1e10 || !usable(xmin_, xmax_)) return false;
  Subdivide(xmax_ - xmin_, xstep_, xdecimals_);
  // Narrow graphs get fewer x labels: below 250 pixels the step doubles, and below 100 it is four
  // times the subdivided step.
  if (f.width < 250) xstep_ *= 2;
  if (f.width < 100) xstep_ *= 2;
  if (autoY_) {
    ymin_ = f.dataYmin;
    ymax_ = f.dataYmax;
  }
  if (ymax_ == ymin_ || !usable(ymin_, ymax_)) return false;
  Subdivide(ymax_ - ymin_, ystep_, ydecimals_);
  // PlaceAxesBox may double this step further once the pixel spacing is known.
  if (f.height < 120) ystep_ *= 2;
  return true;
}

bool TPlot::PlaceAxesBox(Canvas& canvas, Frame& f) {
  // The widest y label decides where the axes box begins.
  int widest = 0;
  ForEachTick(ymin_, ymax_, ystep_, [&](double v) {
    widest = std::max(widest, canvas.TextWidth(PlotTickLabel(v, ydecimals_, false)));
  });
  const int d = canvas.TextHeight("0");
  // The title has a strip of its own above the axes box, so that it never
  // lies over the data, a time line or a point.
  f.titleHeight = 0;
  if (!TitleText().empty()) {
    SetFontSize(canvas, f.fontSize + 2);
    f.titleHeight = canvas.TextHeight("0");
    SetFontSize(canvas, f.fontSize);
  }
  // With a title, the box starts below the title's strip plus half a text line; without one, a
  // full line of margin is left.
  top_ = f.titleHeight > 0 ? f.y0 + f.titleHeight + d / 2 : f.y0 + d;
  bottom_ = f.y0 + f.height - d;
  if (showXLabels_) {
    bottom_ -= d;
    if (!look_.xTitle.empty()) bottom_ -= std::floor(3.0 * d / 2);
  }
  // The left margin is the widest y label plus two line heights of gap, plus one more for an
  // upright y title.
  left_ = f.x0 + widest + 2 * d + (look_.yTitle.empty() ? 0 : d);
  right_ = f.x0 + f.width - d;
  // Screen y grows downward, so yscale_ is negative. For example, top_ 20, bottom_ 220 and y from
  // 0 to 100 give -2, which puts 50 at 50 * -2 + 220 = 120.
  yscale_ = (top_ - bottom_) / (ymax_ - ymin_);
  xscale_ = (right_ - left_ - 2) / (xmax_ - xmin_);
  if (!std::isfinite(xscale_) || !std::isfinite(yscale_)) {
    // A span too small for the pixels: nothing can be placed.
    xscale_ = yscale_ = 0;
    return false;
  }
  // Labels closer than a line of text would run into each other.
  while (ystep_ * std::fabs(yscale_) < 1.2 * d && ystep_ < ymax_ - ymin_) ystep_ *= 2;
  f.dw = canvas.TextWidth("0");
  f.th = canvas.TextHeight("0");

  f.labelStrip = 0;
  // DrawCurveLabels narrows xscale_ to leave a strip for the labels, so it must run before the
  // auto x range is widened with that scale.
  if (showLabels_ && !legend_.empty()) DrawCurveLabels(canvas, f);
  // This can move ymin_ or ymax_ and rescale y, but ystep_ keeps the value chosen above.
  MakeRoomForTrendLegend(canvas, f);
  // Auto x ranges widen by one pixel's worth on each side, so points at the data's extremes stay
  // off the box's border.
  if (autoX_ && xscale_ != 0) {
    xmax_ += 1 / xscale_;
    xmin_ -= 1 / xscale_;
  }
  return xscale_ != 0;
}

void TPlot::DrawContents(Canvas& canvas, Frame& f) {
  const int curveWidth = look_.curveWidth;
  SetPenColour(canvas, colours::Black, curveWidth);
  // One is added per 300 pixels of the smaller side, by integer division. For example, curve width
  // 2 on a 600-pixel graph gives (2 + 2) times the point scale.
  int s = static_cast<int>((curveWidth + std::min(f.width, f.height) / 300) * look_.pointScale);
  // On a small graph (and on a printer's fine pixels) the symbols keep a
  // size that reads next to the graph's text.
  s = std::max(s, static_cast<int>(std::max(f.th / 5.0, 2.0) * look_.pointScale));
  f.s = std::max(s, 1);
  symbolSize_ = f.s;
  // Everything drawn until RemoveClip is clipped to the axes box, including the legend, inset and
  // time lines.
  canvas.SetClip(Rect{static_cast<int>(left_), static_cast<int>(top_), static_cast<int>(right_),
                      static_cast<int>(bottom_)});
  SetBrush(canvas, colours::White, BrushStyle::Solid);
  // One kind of data drawing is chosen per plot; models and point labels are drawn over it in
  // every case.
  if (kd_)
    DrawKdPoints(canvas, f);
  else if (trend_)
    DrawTrendPoints(canvas, f);
  else
    DrawSensorgrams(canvas, f);
  DrawModels(canvas, f);
  DrawPointLabels(canvas, f);
  SetPenColour(canvas, colours::Black, 1);
  SetBrush(canvas, colours::White, BrushStyle::Clear);
  if (showLegend_ && !legend_.empty()) DrawLegend(canvas, f);
  SetPenColour(canvas, colours::Black, 1);
  SetFontColour(canvas, colours::Black);
  if (look_.insetFlags != 0 || !insetLines_.empty()) DrawInset(canvas, f);
  DrawTimeLinesAndCuts(canvas, f);
  canvas.RemoveClip();
}

void TPlot::SetUpFont(Canvas& canvas, Frame& f) {
  Font font = look_.font;
  // For example, a 600-pixel screen graph gives 600 / 100 + 6 = 12, and a 4000-dot printer graph
  // gives 4000 / 250 + 4 = 20.
  if (look_.autoFont) {
    font = Font{};
    font.name = "Arial";
    font.colour = colours::Black;
    font.size = f.printer ? std::min(f.width, f.height) / 250 + 4 : std::min(f.width, f.height) / 100 + 6;
  }
  font.angle = 0;
  canvas.SetFont(font);
  f.fontColour = font.colour;
  f.fontSize = font.size;
  // On a printer a 4000-dot side gives 4000 * 0.002 + 1 = 9 times the set width, truncated.
  const int axisWidth = f.printer
                            ? static_cast<int>((std::min(f.width, f.height) * 0.002 + 1) * look_.axisWidth)
                            : look_.axisWidth;
  f.axisWidth = std::max(axisWidth, 1);
  Pen pen = canvas.GetPen();
  pen.width = f.axisWidth;
  canvas.SetPen(pen);
}

void TPlot::DrawAxes(Canvas& canvas, Frame& f) {
  SetPenColour(canvas, colours::Black);
  // Zero lines are drawn only on colour screen plots, and only where zero lies strictly inside the
  // box, so they never overdraw the border.
  if (!f.mono && !f.printer && zeroLines_) {
    SetPenColour(canvas, colours::Silver);
    const double py = std::trunc(PixelY(0));
    if (py > top_ && py < bottom_ - 1) {
      PlotMoveTo(canvas, left_, py);
      PlotLineTo(canvas, right_, py);
    }
    const double px = std::trunc(PixelX(0));
    // On a log kd axis, x = 0 stands for a concentration of one rather than zero, so no vertical
    // zero line is drawn there.
    if (!(kd_ && log_) && px > left_ && px < right_ - 1) {
      PlotMoveTo(canvas, px, bottom_);
      PlotLineTo(canvas, px, top_);
    }
  }
  SetPenColour(canvas, colours::Black, f.axisWidth);
  SetFontColour(canvas, f.mono ? colours::Black : f.fontColour);
  SetBrush(canvas, colours::White, BrushStyle::Clear);

  DrawYTitle(canvas, f);
  DrawYTicks(canvas, f);
  if (showXLabels_) {
    if (!look_.xTitle.empty()) {
      SetFontSize(canvas, f.fontSize + 2);
      const std::string title = ShownXTitle();
      const int w = canvas.TextWidth(title);
      // Centred two text lines below the box, under the tick labels.
      canvas.TextOut(static_cast<int>((left_ + right_) / 2 - w / 2), static_cast<int>(bottom_ + 2 * f.th), title);
      SetFontSize(canvas, f.fontSize);
    }
    DrawXTicks(canvas, f);
  }
  // The outline is drawn last, so it lies over the tick marks and zero lines.
  SetPenColour(canvas, colours::Black, f.axisWidth);
  PlotMoveTo(canvas, left_, bottom_);
  PlotLineTo(canvas, left_, top_);
  PlotLineTo(canvas, right_, top_);
  PlotLineTo(canvas, right_, bottom_);
  PlotLineTo(canvas, left_, bottom_);
}

void TPlot::DrawYTitle(Canvas& canvas, Frame& f) {
  if (look_.yTitle.empty()) return;
  // A title longer than the graph is high gets a smaller font, and it
  // stays inside the graph's rectangle.
  const double room = f.height - f.th;
  // Starts two sizes above the axis font and steps down one size at a time, stopping at 4 even if
  // the title still does not fit.
  int size = f.fontSize + 2;
  SetFontSize(canvas, size);
  int w = canvas.TextWidth(look_.yTitle);
  while (w > room && size > 4) {
    SetFontSize(canvas, --size);
    w = canvas.TextWidth(look_.yTitle);
  }
  // The clamps keep the span from y - w to y inside the frame with half a line spare. When both
  // cannot hold, the lower bound wins because it is applied last.
  double y = (top_ + bottom_) / 2 + w / 2;
  y = std::min(y, f.y0 + f.height - f.th / 2.0);
  y = std::max(y, f.y0 + f.th / 2.0 + w);
  VerticalTextOut(canvas, f.x0 + f.dw, static_cast<int>(y), look_.yTitle);
  SetFontSize(canvas, f.fontSize);
}

void TPlot::DrawYTicks(Canvas& canvas, Frame& f) {
  ForEachTick(ymin_, ymax_, ystep_, [&](double v) {
    const double py = PixelY(v);
    PlotMoveTo(canvas, left_, py);
    PlotLineTo(canvas, left_ - f.dw / 2, py);
    const std::string text = PlotTickLabel(v, ydecimals_, false);
    canvas.TextOut(static_cast<int>(left_ - f.dw - canvas.TextWidth(text)),
                   static_cast<int>((v - ymin_) * yscale_ + bottom_ - f.th / 2), text);
  });
}

// Draws main with a smaller, higher superscript centred on c, unless it would overlap the previous
// label. The variable end carries the last label's right edge between calls.
void TPlot::DrawPowerLabel(Canvas& canvas, Frame& f, double c, const std::string& main, const std::string& sup,
                           double& end) {
  const int mw = canvas.TextWidth(main);
  SetFontSize(canvas, f.fontSize - 2);
  const int sw = canvas.TextWidth(sup);
  SetFontSize(canvas, f.fontSize);
  const int w = mw + sw;
  if (c + w / 2 > f.x0 + f.width) c = (f.x0 + f.width) - w / 2 - f.dw / 2;
  // For example, mw 20 and sw 8 give w = 28. At c = 100 the label is drawn from 86 only if end is
  // below 86, and end then becomes 114 plus a digit width.
  if (!(end < c - w / 2)) return;
  canvas.TextOut(static_cast<int>(c - w / 2), static_cast<int>(bottom_ + f.th / 2), main);
  SetFontSize(canvas, f.fontSize - 2);
  // A third of a line below the box rather than a half, so the superscript sits higher than main.
  canvas.TextOut(static_cast<int>(c + mw - w / 2), static_cast<int>(bottom_ + f.th / 3), sup);
  SetFontSize(canvas, f.fontSize);
  end = c + w / 2 + f.dw;
}

void TPlot::DrawXTicks(Canvas& canvas, Frame& f) {
  // With curve labels, the ticks stop at the x value of the narrowed data area's right edge rather
  // than at xmax_.
  const double xend = showLabels_ && !legend_.empty() ? xmin_ + (right_ - left_) / xscale_ : xmax_;
  // A log axis spanning no whole power of ten has no integer tick to label, so the 1, 2 and 5
  // marks are used instead.
  if (kd_ && log_ && std::floor(xend) - std::ceil(xmin_) < 1) {
    DrawShortLogTicks(canvas, f, xend);
    return;
  }
  double end = 0;  // right end of the last label drawn
  ForEachTick(xmin_, xend, xstep_, [&](double v) {
    const double px = PixelX(v);
    const double c = std::floor(px + 0.5);
    if (kd_ && log_) {
      // Values more than 0.001 from a whole number get only a short minor tick. For example, v =
      // 2.5 rounds to r = 3, giving log10(1000 * 0.5), about 2.7.
      const double r = std::floor(v + 0.5);
      if (std::fabs(v - r) >= 0.001) {
        const double minor = PixelX(std::log10(std::pow(10.0, r) * std::fabs(v - r)));
        if (minor >= left_ && minor <= right_) {
          PlotMoveTo(canvas, minor, bottom_);
          PlotLineTo(canvas, minor, bottom_ + f.dw / 2);
        }
        return;
      }
      if (px >= left_ && px <= right_) {
        PlotMoveTo(canvas, px, bottom_);
        PlotLineTo(canvas, px, bottom_ + f.dw / 2);
      }
      DrawPowerLabel(canvas, f, c, "10", " " + PlotFixed(r, 0), end);
      return;
    }
    PlotMoveTo(canvas, px, bottom_);
    PlotLineTo(canvas, px, bottom_ + f.dw / 2);
    // An exact zero gets a bare 0, ahead of the kd power form.
    if (v == 0) {
      const int w = canvas.TextWidth("0");
      if (end < px - w / 2) {
        canvas.TextOut(static_cast<int>(px - w / 2), static_cast<int>(bottom_ + f.th / 2), "0");
        end = px + w / 2 + f.dw;
      }
      return;
    }
    if (kd_) {
      std::string mantissa, exponent;
      PlotPowerParts(v, mantissa, exponent);
      DrawPowerLabel(canvas, f, c, mantissa + " x 10", " " + exponent, end);
      return;
    }
    const std::string text = PlotTickLabel(v, xdecimals_, true);
    const int w = canvas.TextWidth(text);
    if (end < c - w / 2) {
      canvas.TextOut(static_cast<int>(c - w / 2), static_cast<int>(bottom_ + f.th / 2), text);
      end = c + w / 2 + f.dw;
    }
  });
}

void TPlot::DrawShortLogTicks(Canvas& canvas, Frame& f, double xend) {
  // 1, 2 and 5 times each power of ten.
  struct Mark {
    double at;  // log10 of the concentration
    std::string main, power;
  };
  std::vector<Mark> marks;
  // For example, with xmin_ 1.2 and xend 1.9, e = 1 gives marks at 1, 1.301 and 1.699, and only
  // 1.699 lies in range. e = 2 adds none, so the fallback below is taken.
  for (double e = std::floor(xmin_); e <= std::ceil(xend); ++e)
    for (int m : {1, 2, 5}) {
      const double at = e + std::log10(static_cast<double>(m));
      if (at >= xmin_ && at <= xend) marks.push_back({at, m == 1 ? "10" : std::to_string(m) + " x 10", " " + PlotFixed(e, 0)});
    }
  if (marks.size() < 2) {
    // Narrower still: steps of the concentration itself, written as on a
    // linear concentration axis.
    marks.clear();
    const double lo = std::pow(10.0, xmin_), hi = std::pow(10.0, xend);
    double step = 0;
    int decimals = 0;
    Subdivide(hi - lo, step, decimals);
    ForEachTick(lo, hi, step, [&](double v) {
      // Ticks at zero or below have no logarithm.
      if (!(v > 0)) return;
      std::string mantissa, exponent;
      PlotPowerParts(v, mantissa, exponent);
      marks.push_back({std::log10(v), mantissa + " x 10", " " + exponent});
    });
  }
  double end = 0;  // right end of the last label drawn
  for (const Mark& mark : marks) {
    const double px = PixelX(mark.at);
    PlotMoveTo(canvas, px, bottom_);
    PlotLineTo(canvas, px, bottom_ + f.dw / 2);
    // All marks share end, so crowded labels drop out rather than overlap.
    DrawPowerLabel(canvas, f, std::floor(px + 0.5), mark.main, mark.power, end);
  }
}

void TPlot::DrawCurveLabels(Canvas& canvas, Frame& f) {
  // Saved here and restored at the end, since each label changes the font colour.
  const Font saved = canvas.GetFont();
  const Brush savedBrush = canvas.GetBrush();
  SetBrush(canvas, colours::White, BrushStyle::Clear);
  if (!f.printer) SetFontSize(canvas, f.fontSize - 2);
  int widest = 0;
  for (const auto& [text, item] : legend_) widest = std::max(widest, canvas.TextWidth(text));
  const int labelWidth = widest + 2 * f.dw;
  // On a log kd axis, the right edge is turned back into a concentration for the fitted formula.
  const double edge = kd_ && log_ ? std::pow(10.0, xmax_) : xmax_;
  for (const auto& [text, item] : legend_) {
    const int i = item.entry;
    if (i < 0 || i >= count_) continue;
    if (!f.mono) SetFontColour(canvas, item.colour);
    double value = 0;
    if (kd_) {
      const double kd1 = XAt(i, atKd1), rmax1 = YAt(i, arRmax1);
      // With a fitted first site, the label sits at the fit's value at the right edge. For
      // example, rmax1 100, kd1 10 and edge 90 give 100 * 90 / 100 = 90, and a second site adds
      // its own term.
      if ((IntRow(i, apKd1) & apbOn) && rmax1 > 0 && kd1 + edge != 0) {
        value = rmax1 * edge / (kd1 + edge);
        const double kd2 = XAt(i, atKd2);
        if ((IntRow(i, apTwoSites) & apbOn) && kd2 + edge != 0) value += YAt(i, arRmax2) * edge / (kd2 + edge);
      } else {
        value = YAt(i, brMean);
      }
    } else if (trend_) {
      value = YAt(i, brMean);
      // The label follows the last later visible entry of the same trend series.
      for (int j = i + 1; j < count_; ++j)
        if (!(FlagsOf(j) & pcHidden) && SameTrendSeries(i, j)) value = YAt(j, brMean);
    } else {
      const int n = Points(i);
      // Starts from 0, so a curve lying wholly below zero is labelled at 0.
      for (int k = 0; k < n; ++k) value = std::max(value, y_[i][k]);
    }
    if (!std::isfinite(value)) value = ymin_;  // held at the bottom
    double y = (value - ymin_) * yscale_ + bottom_ + 0.5 - f.th / 2;
    // A label is kept at least a line above the box bottom; one above the top is moved to two
    // pixels below it.
    if (y > bottom_ - f.th) y = bottom_ - f.th;
    if (y < top_) y = top_ + 2;
    canvas.TextOut(static_cast<int>(right_ - labelWidth + f.dw), static_cast<int>(y), text);
  }
  canvas.SetFont(saved);
  canvas.SetBrush(savedBrush);
  // The x scale shrinks so the data stop before the label strip, whose width the frame records.
  xscale_ = (right_ - left_ - labelWidth - 2) / (xmax_ - xmin_);
  f.labelStrip = labelWidth;
}

// Per name with a colon, the value is position minus (colon index + 1) minus 4. For example,
// position 20 with the colon at 5 gives 10. The result is 0 when no name has a colon.
int TPlot::TrendLegendLength() const {
  int n = 0;
  for (const auto& [name, position] : names_) {
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) continue;
    n = std::max(n, position - static_cast<int>(colon + 1) - 4);
  }
  return n;
}

void TPlot::MakeRoomForTrendLegend(Canvas& canvas, Frame& f) {
  if (legend_.empty() || !showLegend_ || !trend_ || !autoY_ || yscale_ == 0) return;
  // Since yscale_ is negative, a top legend raises ymax_ and a bottom legend lowers ymin_. For
  // example, 60 pixels at -2 is 30 units. The scale is then recomputed, so the wider range still
  // fills the box.
  const double room = static_cast<double>(TrendLegendLength()) * f.dw;
  if (look_.legendTop)
    ymax_ -= room / yscale_;
  else
    ymin_ += room / yscale_;
  yscale_ = (top_ - bottom_) / (ymax_ - ymin_);
}

std::string TPlot::TitleText() const {
  const bool hasCurrent = curr_ >= 0 && curr_ < count_;
  auto nameOf = [&](int i) -> std::string {
    return i >= 0 && i < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(i)].first : std::string();
  };
  auto numbered = [&] { return std::to_string(curr_ + 1) + " of " + std::to_string(count_); };
  if (!hasCurrent) return showTitle_ ? title_ : std::string();
  // Without a title the current entry is still named.
  if (!showTitle_) return nameOf(curr_).empty() ? numbered() : nameOf(curr_);
  // The last legend text matching the current entry or its shown series wins. Failing that, the
  // name after its first "M " is used.
  if (kd_) {
    std::string text;
    for (const auto& [legendText, item] : legend_)
      if (item.entry == curr_ || (item.entry >= 0 && item.entry < count_ && InShownSeries(item.entry)))
        text = legendText;
    const std::string name = nameOf(curr_);
    if (text.empty() && !name.empty()) {
      const std::size_t m = name.find("M ");
      text = m == std::string::npos ? name : name.substr(m + 2);
    }
    return text;
  }
  if (nameOf(curr_).empty()) return numbered();
  if (trend_) {
    const std::string name = nameOf(curr_);
    const std::size_t colon = name.find(':');
    // The title is the text after the first colon and the character that follows it; nothing there
    // gives no title.
    return colon == std::string::npos || colon + 2 > name.size() ? std::string() : name.substr(colon + 2);
  }
  return nameOf(curr_);
}

void TPlot::DrawTitle(Canvas& canvas, Frame& f) {
  const std::string text = TitleText();
  if (text.empty()) return;
  const Font saved = canvas.GetFont();
  SetFontSize(canvas, f.fontSize + 2);
  // Black when monochrome or when a shared-scale plot shows its title; otherwise a fixed colour.
  SetFontColour(canvas, f.mono || (commonScale_ && showTitle_) ? colours::Black : Colour{0xFF0000});
  // In its strip above the axes box, from the box's left edge.
  canvas.TextOut(static_cast<int>(left_ + 2 + f.dw), f.y0 + f.th / 4, text);
  canvas.SetFont(saved);
}

void TPlot::DrawLegend(Canvas& canvas, Frame& f) {
  if (trend_) {
    DrawTrendLegend(canvas, f);
    return;
  }
  const Font saved = canvas.GetFont();
  int size = f.fontSize;
  if (!f.printer) SetFontSize(canvas, size -= 2);
  const int entries = static_cast<int>(legend_.size());
  int th = canvas.TextHeight("0");
  // Shrinks until the entries fill at most two thirds of the graph's height, or the size falls
  // below 5.
  while (entries * th > 2 * f.height / 3 && size >= 5) {
    SetFontSize(canvas, --size);
    th = canvas.TextHeight("0");
  }
  const int dw = canvas.TextWidth("0");
  int widest = 0;
  for (const auto& [text, item] : legend_) widest = std::max(widest, canvas.TextWidth(text));
  int w = widest + 2 * dw;
  // A bottom legend is raised by three digit widths, so its box and shadow clear the axis.
  const double y0 = look_.legendTop ? top_ + dw : bottom_ - entries * th - 3 * dw;
  if (look_.legendBox) {
    if (kd_) w += 2 * dw;
    const double x0 = look_.legendLeft ? left_ + dw : std::trunc(right_ - dw - w);
    const double x1 = x0 + w;
    const double y1 = y0 + entries * th + 2 * dw;
    SetPenColour(canvas, colours::Silver);
    SetBrush(canvas, colours::Silver, BrushStyle::Solid);
    // A grey copy offset 2 pixels down and right is drawn first, and the white box over it leaves
    // a shadow.
    canvas.Rectangle(Rect{static_cast<int>(x0 + 2), static_cast<int>(y0 + 2), static_cast<int>(x1 + 2),
                          static_cast<int>(y1 + 2)});
    SetPenColour(canvas, colours::Black);
    SetBrush(canvas, colours::White, BrushStyle::Solid);
    canvas.Rectangle(Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)});
  }
  SetBrush(canvas, colours::White, BrushStyle::Clear);
  double y = y0 + dw;
  for (const auto& [text, item] : legend_) {
    const Colour colour = f.mono ? colours::Black : item.colour;
    SetFontColour(canvas, colour);
    double textX;
    if (look_.legendLeft) {
      textX = kd_ ? left_ + 4 * dw : left_ + 2 * dw;
      if (kd_) {
        SetPenColour(canvas, colour);
        PlotMoveTo(canvas, left_ + std::trunc(5.0 * dw / 2), y + th / 2);
        DrawSymbol(canvas, item.symbol, th / 4);
      }
    } else {
      textX = right_ - w;
      if (kd_) {
        SetPenColour(canvas, colour);
        PlotMoveTo(canvas, right_ - 3 * dw, y + th / 2);
        DrawSymbol(canvas, item.symbol, th / 4);
      }
    }
    SetBrush(canvas, colours::White, BrushStyle::Clear);
    canvas.TextOut(static_cast<int>(textX), static_cast<int>(y), text);
    y += th;
  }
  canvas.SetFont(saved);
}

void TPlot::DrawTrendLegend(Canvas& canvas, Frame& f) {
  const double room = static_cast<double>(1 + TrendLegendLength()) * f.dw;
  // At the top, labels start inside the room MakeRoomForTrendLegend made; at the bottom, a digit
  // width above the box.
  const int y = static_cast<int>(look_.legendTop ? top_ + room - f.dw : bottom_ - f.dw);
  int first = -1, last = -1;
  // Entries are grouped into runs of consecutive visible entries sharing concentration and
  // analyte. A group recurring after another one gets a label of its own each time.
  for (int i = 0; i < count_; ++i) {
    if (Points(i) < 1 || !InShownTrendSeries(i) || (FlagsOf(i) & pcHidden)) continue;
    if (first >= 0 &&
        (XAt(i, btConcentration) != XAt(first, btConcentration) || IntRow(i, bpAnalyte) != IntRow(first, bpAnalyte))) {
      TrendLegend(canvas, f, y, first, last);
      first = i;
    } else if (first < 0) {
      first = i;
    }
    last = i;
  }
  if (first >= 0) TrendLegend(canvas, f, y, first, last);
}

void TPlot::TrendLegend(Canvas& canvas, Frame& f, int y, int first, int last) {
  const std::string text = ConcentrationPart(first);
  if (text.empty()) return;
  SetFontColour(canvas, f.mono ? colours::Black : EntryColour(first, false));
  const double a = PixelX(InjectionNumber(first));
  const double b = PixelX(InjectionNumber(last));
  // Turned 90 degrees and centred between the pixels of the run's first and last injections.
  AngledTextOut(canvas, static_cast<int>((a + b) / 2), y, 90, text);
}

void TPlot::DrawInset(Canvas& canvas, Frame& f) {
  const Font saved = canvas.GetFont();
  int size = f.fontSize;
  int w = 0, h = 0, th = 0;
  auto measure = [&] {
    w = h = 0;
    if (inset_.RowCount() > 0) {
      const GridSize size = inset_.Measure(canvas);
      w = size.width;
      h = size.height;
    }
    th = canvas.TextHeight("0");
    for (const std::string& line : insetLines_) {
      w = std::max(w, canvas.TextWidth(line));
      h += th;
    }
  };
  measure();
  // Shrinks the font until the inset fits within two thirds of the box both ways, or the size
  // falls below 5.
  while ((w > 2 * (right_ - left_) / 3 || h > 2 * (bottom_ - top_) / 3) && size >= 5) {
    SetFontSize(canvas, --size);
    measure();
  }
  if (w >= 1) {
    const int dw = f.dw;
    int x = static_cast<int>(look_.insetLeft ? left_ + dw : right_ - w - dw);
    int y = static_cast<int>(look_.insetTop ? top_ + dw : bottom_ - h - dw);
    if (look_.insetBox) {
      // With text lines, the box grows a pixel on each side so the text does not touch the border.
      const int grow = insetLines_.empty() ? 0 : 1;
      SetPenColour(canvas, colours::Silver);
      SetBrush(canvas, colours::Silver, BrushStyle::Solid);
      canvas.Rectangle(Rect{x + 2 - grow, y + 2 - grow, x + w + 2 + grow, y + h + 2 + grow});
      SetPenColour(canvas, colours::Black);
      SetBrush(canvas, colours::White, BrushStyle::Solid);
      canvas.Rectangle(Rect{x - grow, y - grow, x + w + grow, y + h + grow});
    }
    SetBrush(canvas, colours::White, BrushStyle::Clear);
    for (const std::string& line : insetLines_) {
      canvas.TextOut(x, y, line);
      y += th;
    }
    // The grid goes below the text lines, starting at the y where they end.
    if (inset_.RowCount() > 0) inset_.Draw(canvas, x, y, w, h);
  }
  canvas.SetFont(saved);
}

void TPlot::DrawTimeLinesAndCuts(Canvas& canvas, Frame& f) {
  // The end line's nudge reads only the stop line's time, not its drawn pixel.
  for (int line : {kEnd, kStop, kStart}) {
    TimeLine& l = lines_[line];
    if (!l.shown) continue;
    // Rounded to the nearest pixel. A NaN result sets pixel -1, marking the line as not placed.
    const double at = std::floor((l.time - xmin_) * xscale_ + left_ + 0.5);
    if (std::isnan(at)) {
      l.pixel = -1;
      continue;
    }
    l.pixel = HeldPixel(at);
    // An end line on the stop line would cancel it out (both are not-xor):
    // it goes one pixel to the right, as a drag puts it.
    if (line == kEnd && lines_[kStop].shown) {
      const double stop = std::floor((lines_[kStop].time - xmin_) * xscale_ + left_ + 0.5);
      // For example, with stop at pixel 150, an end at 148 or 150 moves to 151.
      if (!std::isnan(stop) && l.pixel <= HeldPixel(stop)) l.pixel = HeldPixel(stop) + 1;
    }
    DrawTimeLine(canvas, line, l.pixel);
  }
  if (cutMarks_.empty()) return;
  Pen pen = canvas.GetPen();
  pen.width = 1;
  // A not-xor pen means drawing a mark twice at the same pixel restores what lay under it.
  pen.colour = 0xFF0000;
  pen.mode = PenMode::NotXor;
  canvas.SetPen(pen);
  for (TCutMark& mark : cutMarks_) {
    const double at = std::floor((mark.x - xmin_) * xscale_ + left_ + 0.5);
    mark.pixel = HeldPixel(at);
    if (std::isnan(at)) continue;
    PlotMoveTo(canvas, mark.pixel, bottom_);
    PlotLineTo(canvas, mark.pixel, top_);
  }
  // Set back to copy so that later drawing is not xored.
  pen.mode = PenMode::Copy;
  canvas.SetPen(pen);
}

}  // namespace kelvaris
