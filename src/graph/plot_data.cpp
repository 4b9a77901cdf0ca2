// The data of a drawing: sensorgrams, bound points with their series lines
// and error bars, trend points, model curves, point labels and symbols.
#include <algorithm>
#include <cmath>

#include "graph/palette.h"
#include "graph/plot.h"
#include "graph/plot_frame.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

constexpr Colour kRed = 0x0000FF;
constexpr Colour kBlue = 0xFF0000;
constexpr Colour kMagenta = 0xFF00FF;

// Changes only the pen's colour, style and mode, so the width chosen by the caller stays; the
// early return skips SetPen when nothing would change, which matters because DrawSensorgram calls
// this before every segment.
void UsePen(Canvas& canvas, Colour colour) {
  Pen p = canvas.GetPen();
  if (p.colour == colour && p.style == PenStyle::Solid && p.mode == PenMode::Copy) return;
  p.colour = colour;
  p.style = PenStyle::Solid;
  p.mode = PenMode::Copy;
  canvas.SetPen(p);
}

// Only the colour is replaced; face, size and angle of the current font stay as they are.
void UseFontColour(Canvas& canvas, Colour colour) {
  Font f = canvas.GetFont();
  f.colour = colour;
  canvas.SetFont(f);
}

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

}  // namespace

// --- sensorgrams ---

void TPlot::DrawSensorgram(Canvas& canvas, Frame& f, int entry, Colour colour, int step, int symbol) {
  // Points gives 0 for missing rows, so an entry without rows draws nothing; the count is widened
  // for the index arithmetic of the groups below.
  const long long n = Points(entry);
  if (n < 1) return;
  const double* t = x_[entry];
  const double* r = y_[entry];
  // Without point flags cutUpTo never reports a cut, so the whole line keeps the entry's colour.
  const std::uint32_t* flags = pointFlags_ ? pointFlags_[entry] : nullptr;
  // A cut segment must differ from the line's own colour: black in monochrome, magenta when the
  // entry is already drawn in kRed, else kRed.
  const Colour flagged = f.mono ? colours::Black : (colour == kRed ? kMagenta : kRed);
  UsePen(canvas, colour);
  // A point that is not a finite number breaks the line; the next one
  // starts it again.
  bool joined = Finite(t[0], r[0]);
  // Index of the last point drawn or broken at; cutUpTo scans from here, so a marked point skipped
  // by the decimation below still colours the segment that passes it.
  long long last = 0;  // the point the line has reached
  if (joined) {
    PlotMoveTo(canvas, PixelX(t[0]), PixelY(r[0]));
    if (showPoints_) DrawSymbol(canvas, 0, symbol);
  }
  // A segment that passes a point marked for cutting is drawn in red.
  auto cutUpTo = [&](long long j) {
    // Any bit in the low eight bits of a point's flags counts as a cut mark.
    if (flags)
      for (long long k = last; k <= j; ++k)
        if (flags[k] & 0xFF) return true;
    return false;
  };
  // With showCurve_ off only the pen moves, so the entry shows as symbols alone (when showPoints_
  // is on); joined is set anyway so a later point never starts a line from a stale position.
  auto reach = [&](long long j) {
    UsePen(canvas, cutUpTo(j) ? flagged : colour);
    const double px = PixelX(t[j]), py = PixelY(r[j]);
    if (showCurve_ && joined)
      PlotLineTo(canvas, px, py);
    else
      PlotMoveTo(canvas, px, py);
    joined = true;
    last = j;
    if (showPoints_) DrawSymbol(canvas, 0, symbol);
  };
  // The non-finite point becomes the start of the next cut scan, and the following finite point is
  // reached with a move instead of a line.
  auto breakAt = [&](long long j) {
    joined = false;
    last = j;
  };
  // A step of 0 or 1 draws every point in order.
  if (step <= 1) {
    for (long long j = 1; j < n; ++j) {
      if (Finite(t[j], r[j]))
        reach(j);
      else
        breakAt(j);
    }
    return;
  }
  // Points are taken in groups of 2 x step after point 0; step 3 and 14 points give groups 1..6,
  // 7..12 and 13, each contributing at most two points.
  const long long group = 2LL * step;
  for (long long g = 1; g < n; g += group) {
    const long long end = std::min(n, g + group);
    long long lo = -1, hi = -1;
    // Reaches the two extremes in index order so the line still runs forward in time; when the
    // lowest and highest are the same point it is drawn once.
    auto flush = [&] {
      if (lo < 0) return;
      reach(std::min(lo, hi));
      if (lo != hi) reach(std::max(lo, hi));
      lo = hi = -1;
    };
    for (long long k = g; k < end; ++k) {
      if (!Finite(t[k], r[k])) {
        // Points gathered before the non-finite one are drawn first, then the line breaks and the
        // group's extremes start afresh.
        flush();
        breakAt(k);
        continue;
      }
      // Among equal values the first is the lowest and the last the highest,
      // so a flat stretch is drawn from its start to its end.
      if (lo < 0 || r[k] < r[lo]) lo = k;
      // The strict < keeps the first of equal minima and >= the last of equal maxima; a group of
      // equal values therefore yields its first and last point.
      if (hi < 0 || r[k] >= r[hi]) hi = k;
    }
    flush();
  }
}

// Monochrome wins over every flag, so removed, bold and hovered entries all print black.
Colour TPlot::SensorgramColour(int entry, bool monochrome) const {
  const std::uint32_t flags = FlagsOf(entry);
  if (monochrome) return colours::Black;
  if (flags & pcRemoved) return kRed;
  return (flags & (pcBold | pcHover)) ? kBlue : EntryColour(entry, false);
}

void TPlot::DrawSensorgrams(Canvas& canvas, Frame& f) {
  // The printer draws every point; the screen thins to about two points per pixel column.
  auto stepOf = [&](int i) { return f.printer ? 1 : CalcPinc(i, f.dataXmin, f.dataXmax); };
  // Plain entries first, so that bold and highlighted ones lie on top.
  for (int i = 0; i < count_; ++i) {
    const std::uint32_t flags = FlagsOf(i);
    // With a current entry only it is drawn; hidden entries and entries with colour index 0 are
    // never drawn; bold and hovered ones wait for the second pass.
    if ((curr_ >= 0 && i != curr_) || (flags & (pcHidden | pcBold | pcHover)) || !(flags & pcColourMask)) continue;
    DrawSensorgram(canvas, f, i, SensorgramColour(i, f.mono), stepOf(i), f.s);
  }
  for (int i = 0; i < count_; ++i) {
    const std::uint32_t flags = FlagsOf(i);
    // The same filter, keeping only bold or hovered entries so they are painted after, and over,
    // the plain ones.
    if ((curr_ >= 0 && i != curr_) || (flags & pcHidden) || !(flags & pcColourMask) || !(flags & (pcBold | pcHover)))
      continue;
    DrawSensorgram(canvas, f, i, SensorgramColour(i, f.mono), stepOf(i), f.s);
  }
  // Leaves a one-pixel pen for the drawing steps that follow, whatever width the sensorgrams were
  // drawn with.
  Pen p = canvas.GetPen();
  p.width = 1;
  canvas.SetPen(p);
}

// --- bound points against concentration ---

int TPlot::KdSeries(int i) const { return static_cast<int>(FlagsOf(i) >> kSeriesShift); }

// Visible entries decide which series exist; KdShown further requires a place on the axis.
bool TPlot::KdVisible(int i) const { return Points(i) >= 1 && InShownSeries(i) && !(FlagsOf(i) & pcHidden); }

bool TPlot::KdShown(int i) const {
  // On a logarithmic axis a concentration of 0 or below has no position, and a non-finite x or
  // mean is never placed.
  return KdVisible(i) && (!log_ || XAt(i, btConcentration) > 0) && Finite(PlotX(i, 0), YAt(i, brMean));
}

void TPlot::DrawKdPoints(Canvas& canvas, Frame& f) {
  // The series numbers in use, lowest first.
  std::vector<int> series;
  // A series is listed when any entry is visible, even if fewer than two of its points can be
  // placed; such a series gets no line below.
  for (int i = 0; i < count_; ++i)
    if (KdVisible(i)) series.push_back(KdSeries(i));
  std::sort(series.begin(), series.end());
  series.erase(std::unique(series.begin(), series.end()), series.end());

  std::vector<TLinePoint> points;
  points.reserve(static_cast<std::size_t>(count_));
  // Points are gathered in entry order, so points.back() is the highest-numbered entry of the
  // series, whose flags KdSeriesColour reads.
  for (int g : series) {
    points.clear();
    for (int i = 0; i < count_; ++i)
      if (KdShown(i) && !(FlagsOf(i) & pcExcluded) && KdSeries(i) == g)
        points.push_back({PlotX(i, 0), YAt(i, brMean), i});
    // A line needs two placed, not excluded points; excluded points still get symbols in
    // DrawKdSymbols.
    if (points.size() < 2 || !showCurve_) continue;
    const int colourIndex = KdSeriesColour(g, points.back().entry);
    // Colour index 0 means the series gets no line and no error bars.
    if (colourIndex < 1) continue;
    // Stable sorting keeps replicates at the same x adjacent and in entry order, which
    // DrawErrorBars and DrawReplicateMeans need for grouping.
    std::stable_sort(points.begin(), points.end(), [](const TLinePoint& a, const TLinePoint& b) { return a.x < b.x; });
    UsePen(canvas, f.mono ? colours::Black : PaletteColour(colourIndex));
    if (look_.errorBars >= 1) DrawErrorBars(canvas, points, f.s, look_.errorBars);
    const int firstEntry = points.front().entry;
    // The lowest-x point's fit switch chooses between the fitted isotherm and a line through the
    // replicate means.
    if (IntRow(firstEntry, apKd1) & apbOn)
      DrawIsotherm(canvas, firstEntry);
    else
      DrawReplicateMeans(canvas, points);
  }
  // Symbols come last so they lie over the lines and error bars.
  if (showPoints_) DrawKdSymbols(canvas, f);
}

int TPlot::KdSeriesColour(int series, int last) const {
  // Starts from the last entry's colour index; an unfitted, visible entry of the same series and
  // analyte with another non-zero index turns it into 1, e.g. indices 3 and 5 give 1.
  int colourIndex = static_cast<int>(FlagsOf(last) & pcColourMask);
  // A series whose unfitted points carry different colours is drawn black.
  for (int i = 0; i < count_; ++i) {
    const std::uint32_t fl = FlagsOf(i);
    const int c = static_cast<int>(fl & pcColourMask);
    if (i == last || Points(i) < 1 || (fl & (pcHidden | pcExcluded)) || KdSeries(i) != series ||
        (IntRow(i, apKd1) & apbOn))
      continue;
    if (IntRow(i, bpAnalyte) == IntRow(last, bpAnalyte) && c != 0 && c != colourIndex) colourIndex = 1;
  }
  return colourIndex;
}

void TPlot::DrawIsotherm(Canvas& canvas, int entry) {
  // Samples 21 positions on a logarithmic axis and 101 on a linear one, evenly across the current
  // axis range, so the layout must have set xmin_ and xmax_.
  const int n = log_ ? 20 : 100;
  const double kd1 = XAt(entry, atKd1), rmax1 = YAt(entry, arRmax1);
  const bool twoSites = (IntRow(entry, apTwoSites) & apbOn) != 0;
  const double kd2 = XAt(entry, atKd2), rmax2 = YAt(entry, arRmax2);
  bool joined = false;
  for (int k = 0; k <= n; ++k) {
    const double xk = xmin_ + k * (xmax_ - xmin_) / n;
    // On a logarithmic axis positions are decades: xmin_ = -9, xmax_ = -5 and 20 steps give
    // concentrations from 1e-9 in steps of 0.2 decades.
    const double c = log_ ? std::pow(10.0, xk) : xk;
    double y = 0;
    // One-site binding, y = rmax1 * c / (kd1 + c), plus a second term when two sites are on;
    // negative concentrations and zero denominators leave y at 0.
    if (kd1 + c != 0 && c >= 0) y = rmax1 * c / (kd1 + c);
    if (twoSites && kd2 + c != 0 && c >= 0) y += rmax2 * c / (kd2 + c);
    // A non-finite value breaks the curve, and the next finite sample starts it again with a move.
    if (!std::isfinite(y)) {
      joined = false;
      continue;
    }
    if (joined)
      PlotLineTo(canvas, PixelX(xk), PixelY(y));
    else
      PlotMoveTo(canvas, PixelX(xk), PixelY(y));
    joined = true;
  }
}

void TPlot::DrawReplicateMeans(Canvas& canvas, const std::vector<TLinePoint>& points) {
  bool started = false;
  for (std::size_t a = 0; a < points.size();) {
    std::size_t b = a;
    double sum = 0;
    while (b < points.size() && points[b].x == points[a].x) sum += points[b++].y;
    const double px = PixelX(points[a].x), py = PixelY(sum / static_cast<double>(b - a));
    if (started)
      PlotLineTo(canvas, px, py);
    else
      PlotMoveTo(canvas, px, py);
    started = true;
    a = b;
  }
}

void TPlot::DrawKdSymbols(Canvas& canvas, Frame& f) {
  // Symbols are one and a half times the frame's symbol size, e.g. 4 gives 6.
  const int size = 3 * f.s / 2;
  for (int i = 0; i < count_; ++i) {
    const std::uint32_t fl = FlagsOf(i);
    if (!KdShown(i) || !(fl & pcColourMask)) continue;
    UsePen(canvas, EntryColour(i, f.mono));
    // Excluded points use type 4 (the cross in DrawSymbol); others take the symbol bits; the hover
    // offset makes the type exceed 15, which DrawSymbol fills white without changing the shape.
    int type = (fl & pcExcluded) ? 4 : static_cast<int>((fl >> 4) & 0xF);
    if (fl & pcHover) type += 0x100;
    PlotMoveTo(canvas, PixelX(PlotX(i, 0)), PixelY(YAt(i, brMean)));
    DrawSymbol(canvas, type, size);
  }
}

void TPlot::DrawErrorBars(Canvas& canvas, const std::vector<TLinePoint>& points, int cap, int mode) {
  // The pen position on entry is restored after each group so the bars do not move where the
  // caller's drawing continues.
  const Point pen = canvas.PenPos();
  for (std::size_t a = 0; a < points.size();) {
    std::size_t b = a;
    double sum = 0, lo = points[a].y, hi = points[a].y;
    while (b < points.size() && points[b].x == points[a].x) {
      sum += points[b].y;
      lo = std::min(lo, points[b].y);
      hi = std::max(hi, points[b].y);
      ++b;
    }
    const std::size_t q = b - a;
    // A single point has no spread and gets no bar.
    if (q > 1) {
      const double m = sum / static_cast<double>(q);
      const double px = PixelX(points[a].x), py = PixelY(m);
      // Mode 1 is a bare line from the lowest to the highest replicate; every other mode draws a
      // bar with caps.
      if (mode == 1) {
        PlotMoveTo(canvas, px, PixelY(lo));
        PlotLineTo(canvas, px, PixelY(hi));
      } else {
        double ss = 0;
        for (std::size_t k = a; k < b; ++k) ss += (points[k].y - m) * (points[k].y - m);
        // Sample standard deviation over q - 1; mode 2 divides by the square root of q. E.g. y 2
        // and 4: mean 3, sd 1.414, standard error 1.
        double sd = std::sqrt(ss / static_cast<double>(q - 1));
        if (mode == 2) sd /= std::sqrt(static_cast<double>(q));
        // Converted to pixels with the y scale; its sign does not matter since the bar is drawn
        // both ways.
        const double h = sd * yscale_;
        PlotMoveTo(canvas, px - cap, py + h);
        PlotLineTo(canvas, px + cap + 1, py + h);
        PlotMoveTo(canvas, px, py + h);
        PlotLineTo(canvas, px, py - h);
        PlotMoveTo(canvas, px - cap, py - h);
        PlotLineTo(canvas, px + cap + 1, py - h);
      }
    }
    canvas.MoveTo(pen.x, pen.y);
    a = b;
  }
}

// --- bound points against injection number ---

void TPlot::DrawTrendPoints(Canvas& canvas, Frame& f) {
  // An entry is placed when it has a point, is not hidden and its mean is finite.
  auto present = [&](int i) { return Points(i) >= 1 && !(FlagsOf(i) & pcHidden) && std::isfinite(YAt(i, brMean)); };
  const int size = 3 * f.s / 2;
  for (int i = 0; i < count_; ++i) {
    const std::uint32_t fl = FlagsOf(i);
    if (!present(i) || !InShownTrendSeries(i) || !(fl & pcColourMask)) continue;
    UsePen(canvas, EntryColour(i, f.mono));
    // On this kind x is the injection number, not the concentration.
    PlotMoveTo(canvas, PixelX(InjectionNumber(i)), PixelY(YAt(i, brMean)));
    if (showPoints_) {
      int type = (fl & pcExcluded) ? 4 : static_cast<int>((fl >> 4) & 0xF);
      if (fl & pcHover) type += 0x100;
      DrawSymbol(canvas, type, size);
    }
    if (!showCurve_) continue;
    // The line runs to the next entry of the same series that is not hidden; if that one has no
    // finite mean the line stops, leaving a gap rather than skipping it.
    for (int j = i + 1; j < count_; ++j) {
      if (Points(j) < 1 || (FlagsOf(j) & pcHidden) || !SameTrendSeries(i, j)) continue;
      if (present(j)) PlotLineTo(canvas, PixelX(InjectionNumber(j)), PixelY(YAt(j, brMean)));
      break;
    }
  }
}

// --- model curves ---

void TPlot::DrawModels(Canvas& canvas, Frame& f) {
  if (!kinetics_ || !source_ || !showModels_ || startDrag_ || endDrag_) return;
  // One model sample per pixelsPerSample_ columns, e.g. 600 pixels at 2 give 300 times from xmin_
  // in steps of a three-hundredth of the range.
  const int n = f.width / std::max(pixelsPerSample_, 1);
  if (n < 1) return;
  std::vector<double> times(static_cast<std::size_t>(n)), values(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) times[static_cast<std::size_t>(k)] = xmin_ + k * (xmax_ - xmin_) / n;
  Pen pen = canvas.GetPen();
  pen.width = look_.modelWidth;
  canvas.SetPen(pen);
  for (int i = 0; i < count_; ++i) {
    const std::uint32_t fl = FlagsOf(i);
    const int points = Points(i);
    if ((curr_ >= 0 && i != curr_) || points < 1 || (fl & pcHidden) || !(fl & pcColourMask)) continue;
    TCurveKinetics* found = KineticsOf(i);
    if (!found || found->model == 0) continue;
    TCurveKinetics& record = *found;
    const double rmax = BindingCapacity(record);
    // Normalisation rescales so Rmax reads 100, e.g. Rmax 50 multiplies by 2; an Rmax of 0 or
    // below leaves values unscaled.
    const double scale = normalizeModels_ && rmax > 0 ? 100 / rmax : 1;
    // The record is modified in place for the zeroed evaluation and restored right after it, so
    // the bound record keeps its values for every later reader.
    const TCurveKinetics saved = record;
    if (zeroModels_) {
      record.slot[ksJump].value = 0;
      record.slot[ksStop].value -= record.slot[ksStart].value;
      record.slot[ksStart].value = 0;
    }
    const Colour colour = f.mono ? colours::Black : EntryColour(i, false) == kRed ? Colour{0x000080} : Colour{0x0563FF};
    UsePen(canvas, colour);
    // The curve is limited to the whole seconds covered by both the axis and the entry's first and
    // last measured times.
    double lo = std::trunc(times.front()), hi = std::trunc(times.back());
    lo = std::max(lo, std::trunc(x_[i][0]));
    hi = std::min(hi, std::trunc(x_[i][points - 1]));
    // A missing Evaluate or a non-zero answer skips the entry; te and a0 are read before
    // restoring, so with zeroModels_ te is the shifted stop time.
    const bool ok = Evaluate && Evaluate(record, times.data(), values.data(), n) == 0;
    const double te = record.slot[ksStop].value;
    const double a0 = record.slot[ksA0].value;
    if (zeroModels_) record = saved;
    if (!ok) continue;
    // A value that is not finite breaks the curve.
    bool joined = false;
    auto to = [&](double t, double v) {
      if (!Finite(t, v)) {
        joined = false;
        return;
      }
      if (joined)
        PlotLineTo(canvas, PixelX(t), PixelY(v));
      else
        PlotMoveTo(canvas, PixelX(t), PixelY(v));
      joined = true;
    };
    // Model 1 starts at the stop time with a0 and uses only samples after it up to hi; lo is not
    // applied.
    if (saved.model == 1) {
      // Dissociation only: from the response at the end of the injection.
      to(te, scale * a0);
      for (int k = 0; k < n; ++k) {
        const double t = times[static_cast<std::size_t>(k)];
        if (t > te && t <= hi) to(t, scale * values[static_cast<std::size_t>(k)]);
      }
    } else {
      for (int k = 0; k < n; ++k) {
        const double t = times[static_cast<std::size_t>(k)];
        if (t >= lo && t <= hi) to(t, scale * values[static_cast<std::size_t>(k)]);
      }
    }
  }
  // Back to a one-pixel pen after the model width.
  pen = canvas.GetPen();
  pen.width = 1;
  canvas.SetPen(pen);
}

// --- point labels ---

std::string TPlot::PointLabelText(int entry, int point) const {
  // Template letters: a concentration part, i the name from index 4 to its first colon, l the name
  // from the 1-based ligand position, n a 1-based number, x and y values; quoted text is copied as
  // it is, any other character too.
  const std::string& tpl = look_.labelTemplate;
  // Entries beyond the list of names get an empty name and no ligand part.
  const std::string name =
      entry < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(entry)].first : std::string();
  const int ligandPosition = entry < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(entry)].second : 0;
  const bool bound = kd_ || trend_;
  std::string out;
  for (std::size_t k = 0; k < tpl.size(); ++k) {
    const char ch = tpl[k];
    if (ch == '"' || ch == '\'') {
      // A quote closes at the next quote of either kind; an unclosed one copies the rest of the
      // template.
      const std::size_t close = tpl.find_first_of("\"'", k + 1);
      const std::size_t end = close == std::string::npos ? tpl.size() : close;
      out += tpl.substr(k + 1, end - k - 1);
      k = end;
      continue;
    }
    switch (ch) {
      case 'a':
        out += ConcentrationPart(entry);
        break;
      case 'i': {
        const std::size_t colon = name.find(':');
        if (colon != std::string::npos && colon > 4) out += name.substr(4, colon - 4);
        break;
      }
      case 'l':
        if (ligandPosition >= 1 && static_cast<std::size_t>(ligandPosition - 1) < name.size())
          out += name.substr(static_cast<std::size_t>(ligandPosition - 1));
        break;
      case 'n':
        // Bound kinds number the entry, sensorgrams the point: entry 2 on a Kd graph gives 3.
        out += std::to_string((bound ? entry : point) + 1);
        break;
      case 'x':
        // The value the axis shows, but the concentration itself on a
        // logarithmic axis.
        out += FormatNumber("", trend_ ? static_cast<double>(InjectionNumber(entry))
                                       : kd_ ? XAt(entry, btConcentration) : x_[entry][point]);
        break;
      case 'y':
        out += FormatNumber("", bound ? YAt(entry, brMean) : y_[entry][point]);
        break;
      default:
        out += ch;
    }
  }
  return out;
}

void TPlot::LabelPoint(Canvas& canvas, Frame& f, int entry, int point, Colour colour) {
  // Bound kinds place the label at the entry's only point, with its mean; sensorgrams at the given
  // point.
  const double x = kd_ || trend_ ? PlotX(entry, 0) : x_[entry][point];
  const double y = kd_ || trend_ ? YAt(entry, brMean) : y_[entry][point];
  if (!Finite(x, y)) return;  // no place for it
  UsePen(canvas, colour);
  // The font colour is set by the caller; the colour argument only sets the pen.
  AngledTextOut(canvas, HeldPixel(PixelX(x)), HeldPixel(PixelY(y)), look_.labelAngle, PointLabelText(entry, point));
}

void TPlot::DrawPointLabels(Canvas& canvas, Frame& f) {
  auto labelColour = [&](int i) {
    const std::uint32_t fl = FlagsOf(i);
    if (f.mono) return colours::Black;
    return (fl & pcRemoved) ? kRed : EntryColour(i, false);
  };
  if (kd_ || trend_) {
    // Bound entries keep their label switch in the integer row, with a separate bit for each kind.
    const int bit = trend_ ? kTrendLabelBit : kKdLabelBit;
    for (int i = 0; i < count_; ++i) {
      if (Points(i) < 1 || !InShownTrendSeries(i) || (FlagsOf(i) & pcHidden) || !(IntRow(i, bpLabels) & bit)) continue;
      if (kd_ && log_ && !(XAt(i, btConcentration) > 0)) continue;  // no place on the axis
      UseFontColour(canvas, labelColour(i));
      // The pen takes the entry's colour when it has a colour index and the drawing is not
      // monochrome, else black; removed entries get red text.
      LabelPoint(canvas, f, i, 0, (FlagsOf(i) & pcColourMask) && !f.mono ? EntryColour(i, false) : colours::Black);
    }
    return;
  }
  // Sensorgram labels come from per-point flags, so without point flags there is nothing to label.
  if (!pointFlags_) return;
  for (int i = 0; i < count_; ++i) {
    const std::uint32_t fl = FlagsOf(i);
    if ((curr_ >= 0 && i != curr_) || (fl & pcHidden) || !(fl & pcColourMask)) continue;
    const std::uint32_t* flags = pointFlags_[i];
    if (!flags) continue;
    bool colourSet = false;
    const int n = Points(i);
    for (int k = 0; k < n; ++k) {
      if (!(flags[k] & kPointLabelBit)) continue;
      // The font colour is set once per entry, at its first labelled point.
      if (!colourSet) UseFontColour(canvas, labelColour(i));
      colourSet = true;
      LabelPoint(canvas, f, i, k, f.mono ? colours::Black : EntryColour(i, false));
    }
  }
}

// --- symbols and rotated text ---

void TPlot::DrawSymbol(Canvas& canvas, int type, int size) {
  const Point at = canvas.PenPos();
  const int x = at.x, y = at.y;
  const int a = std::max(size, 1);
  // Above 2 the triangle and square use one pixel less than the circle and diamond so the shapes
  // look alike in size.
  const int c = a > 2 ? a - 1 : a;
  Brush brush;
  brush.style = BrushStyle::Solid;
  // Types above 15 (the hover offset) are filled white, the rest in the pen colour.
  brush.colour = type > 15 ? colours::White : canvas.GetPen().colour;
  canvas.SetBrush(brush);
  // Shape from the low four bits modulo 5: 0 circle, 1 diamond, 2 triangle, 3 square, 4 cross;
  // e.g. type 7 draws a triangle.
  switch ((type & 0xF) % 5) {
    case 0:
      canvas.Ellipse(Rect{x - a, y - a, x + a, y + a});
      break;
    case 1:
      canvas.Polygon({{x - a, y}, {x, y + a}, {x + a, y}, {x, y - a}});
      break;
    case 2:
      canvas.Polygon({{x - c, y - c}, {x, y + c}, {x + c, y - c}});
      break;
    case 3:
      canvas.Polygon({{x - c, y - c}, {x - c, y + c}, {x + c, y + c}, {x + c, y - c}});
      break;
    default:
      canvas.MoveTo(x, y - a);
      canvas.LineTo(x, y + a + 1);
      canvas.MoveTo(x - a, y);
      canvas.LineTo(x + a + 1, y);
      break;
  }
  // The pen returns to the centre and the brush is left white for the following drawing.
  canvas.MoveTo(x, y);
  brush.colour = colours::White;
  canvas.SetBrush(brush);
}

void TPlot::VerticalTextOut(Canvas& canvas, int x, int y, const std::string& text) {
  // Positions outside +-30000 are not drawn.
  if (x < -30000 || x > 30000 || y < -30000 || y > 30000) return;
  const Font saved = canvas.GetFont();
  Font rotated = saved;
  // Font angles are in tenths of a degree, so 900 turns the text upright.
  rotated.angle = 900;
  canvas.SetFont(rotated);
  canvas.TextOut(x, y, text);
  canvas.SetFont(saved);
}

void TPlot::AngledTextOut(Canvas& canvas, int x, int y, int angle, const std::string& text) {
  const Font saved = canvas.GetFont();
  const Brush savedBrush = canvas.GetBrush();
  Font rotated = saved;
  // Labels use three quarters of the font, by pixel height when set, else by point size, at least
  // 1.
  if (rotated.height != 0)
    rotated.height = static_cast<int>(rotated.height * 0.75);
  else
    rotated.size = std::max(static_cast<int>(rotated.size * 0.75), 1);
  rotated.angle = 10 * angle;
  canvas.SetFont(rotated);
  Brush clear = savedBrush;
  clear.style = BrushStyle::Clear;
  // A clear brush keeps the label from painting a box over the lines beneath.
  canvas.SetBrush(clear);
  const double h = canvas.TextHeight(text);
  const double theta = angle * 3.1415926 / 180;
  // Shifts the origin by half the text height, turned with the text; at angle 0 it moves h/2 right
  // and h/2 up.
  const double px = x + (h / 2) * std::cos(theta) - (h / 2) * std::sin(theta) + 0.5;
  const double py = y - (h / 2) * std::sin(theta) - (h / 2) * std::cos(theta) + 0.5;
  if (px >= -30000 && px <= 30000 && py >= -30000 && py <= 30000)
    canvas.TextOut(static_cast<int>(px), static_cast<int>(py), text);
  canvas.SetBrush(savedBrush);
  canvas.SetFont(saved);
}

// --- single entries on the kept screen bitmap ---

void TPlot::PaintLine(int entry) {
  // Only sensorgrams, and only once a full drawing has made the kept bitmap and the scales.
  if (!HasData() || !Visible() || !screen_ || entry < 0 || entry >= count_ || xscale_ == 0 || kd_ || trend_) return;
  const std::uint32_t fl = FlagsOf(entry);
  if ((curr_ >= 0 && entry != curr_) || (fl & pcHidden) || !(fl & pcColourMask)) return;
  Canvas& canvas = screen_->Surface();
  Frame f;
  f.width = width_;
  f.height = height_;
  // The frame's data ranges let CalcPinc choose the same step as the full drawing.
  GetMinMax(f.dataXmin, f.dataXmax, f.dataYmin, f.dataYmax);
  // Clipped to the axes box so the line cannot spill over axes, labels or legend.
  canvas.SetClip(Rect{static_cast<int>(left_), static_cast<int>(top_), static_cast<int>(right_),
                      static_cast<int>(bottom_)});
  Pen pen = canvas.GetPen();
  const int savedWidth = pen.width;
  pen.width = look_.curveWidth;
  canvas.SetPen(pen);
  // The same pixels as the full drawing, so that a redraw covers the old line.
  DrawSensorgram(canvas, f, entry, SensorgramColour(entry, false), CalcPinc(entry, f.dataXmin, f.dataXmax),
                 symbolSize_);
  pen = canvas.GetPen();
  pen.width = savedWidth;
  canvas.SetPen(pen);
  canvas.RemoveClip();
  Notify();
}

void TPlot::PaintPoint(int entry) {
  if (!HasData() || !Visible() || !screen_ || entry < 0 || entry >= count_ || xscale_ == 0) return;
  Canvas& canvas = screen_->Surface();
  if (Points(entry) < 1 || (FlagsOf(entry) & pcHidden)) return;
  // A trend point must be in the shown trend series, a Kd point in the shown series; sensorgram
  // entries pass this test.
  if (trend_ ? !InShownTrendSeries(entry) : kd_ && !InShownSeries(entry)) return;
  double x;
  // The same x as the full drawing: injection number, log concentration on a logarithmic Kd axis
  // (positive concentrations only), else the concentration.
  if (trend_)
    x = InjectionNumber(entry);
  else if (kd_ && log_) {
    if (!(XAt(entry, btConcentration) > 0)) return;
    x = XAt(entry, btLogConcentration);
  } else {
    x = XAt(entry, btConcentration);
  }
  if (!Finite(x, YAt(entry, brMean))) return;
  const std::uint32_t fl = FlagsOf(entry);
  if (fl & pcColourMask) UsePen(canvas, EntryColour(entry, false));
  PlotMoveTo(canvas, PixelX(x), PixelY(YAt(entry, brMean)));
  // Only the symbol is drawn; the series lines are left as the last full drawing made them, at the
  // symbol size of that drawing.
  if (showPoints_) {
    int type = (fl & pcExcluded) ? 4 : static_cast<int>((fl >> 4) & 0xF);
    if (fl & pcHover) type += 0x100;
    DrawSymbol(canvas, type, 3 * symbolSize_ / 2);
  }
  Notify();
}

}  // namespace kelvaris
