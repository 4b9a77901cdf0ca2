/*
 * Draws a graph of per-curve arrays that the plot borrows as pointers rather than copies; they
 * come either raw through SetDataPtrs or from a curve set whose rows BindCurveSet gathers into
 * vectors the plot owns. Switches choose the plot kind (curves, bound values against
 * concentration, trend, log, residual) and call Invalidate, which only sets needsPlot_ and calls
 * Notify. Paint redraws into a kept bitmap when needsPlot_ is set and otherwise just copies the
 * bitmap to the screen. Hover and time-line changes draw straight onto that kept bitmap, so they
 * depend on it already holding a full drawing. The range helpers work out data extents per plot
 * kind for the automatic axes.
 */
#include "graph/plot.h"

#include <algorithm>
#include <cmath>

#include "graph/palette.h"
#include "graph/plot_frame.h"
#include "model/curve_set.h"

namespace kelvaris {

// ClearFlags sets every switch, range and list to its start value and ends with Invalidate, so the
// first Paint draws in full.
TPlot::TPlot(std::string name) : Control(std::move(name), ControlKind::Graph) { ClearFlags(); }

TPlot::~TPlot() = default;

// --- data ---

void TPlot::SetDataPtrs(int count, const double* const* y, const double* const* x,
                        const std::uint32_t* const* pointFlags, const std::uint32_t* curveFlags, const int* pointCounts,
                        const int* sourceIndex, TCurveKinetics* kinetics) {
  // Only the pointers are stored, so every later read goes to the caller's arrays; a negative
  // count becomes 0, and loops over count_ then do nothing.
  count_ = std::max(count, 0);
  y_ = y;
  x_ = x;
  pointFlags_ = pointFlags;
  curveFlags_ = curveFlags;
  pointCounts_ = pointCounts;
  source_ = sourceIndex;
  kinetics_ = kinetics;
  // A row length of 0 means rows are unbounded; BindCurveSet sets it again after this call. Scale
  // groups index entries of the old data, so they are dropped too.
  rowLength_ = 0;
  scaleGroups_ = nullptr;
  scaleGroupCount_ = 0;
  // A current entry the new data no longer hold would index past them.
  if (curr_ >= count_) curr_ = count_ > 0 ? 0 : -1;
  hover_ = -1;
  Invalidate();
}

void TPlot::BindCurveSet(const TCurveSet& set, TCurveKinetics* kinetics) {
  // Only the curves the arrays really hold.
  std::size_t held = 0;
  // held is the smallest of the curve count, the per-curve array sizes and the number of full
  // Capacity rows the per-point arrays fit. Example: CurveCount 5, five entries per curve array,
  // 300 times and Capacity 100 give 3 curves.
  if (set.CurveCount > 0 && set.Capacity > 0) {
    held = std::min({static_cast<std::size_t>(set.CurveCount), set.PointCount.size(), set.SourceCurve.size(),
                     set.CurveFlags.size()});
    const std::size_t perPoint = std::min({set.Time.size(), set.Response.size(), set.PointFlags.size()});
    held = std::min(held, perPoint / static_cast<std::size_t>(set.Capacity));
  }
  const int n = static_cast<int>(held);
  // These owned vectors hold the row pointers whose data() SetDataPtrs stores, so resizing them
  // while bound can move the storage the plot reads.
  boundY_.resize(static_cast<std::size_t>(n));
  boundX_.resize(static_cast<std::size_t>(n));
  boundFlags_.resize(static_cast<std::size_t>(n));
  for (int c = 0; c < n; ++c) {
    boundY_[static_cast<std::size_t>(c)] = set.ResponseOf(c);
    boundX_[static_cast<std::size_t>(c)] = set.TimeOf(c);
    boundFlags_[static_cast<std::size_t>(c)] = set.FlagsOf(c);
  }
  if (n == 0) {
    Unbind();
    return;
  }
  SetDataPtrs(n, boundY_.data(), boundX_.data(), boundFlags_.data(), set.CurveFlags.data(), set.PointCount.data(),
              set.SourceCurve.data(), kinetics);
  // Set after SetDataPtrs because that call zeroes it; it caps both the point counts and the
  // indexes to one row.
  rowLength_ = set.Capacity;
}

// Swaps only the per-curve flag array; the other pointers and the current entry stay as they are.
void TPlot::OverrideCurveFlags(const std::uint32_t* flags) {
  if (!flags || !HasData()) return;
  curveFlags_ = flags;
  Invalidate();
}

// ownScaleGroup_ is the group CountsUnderCommonScale compares each entry's group against; no
// redraw is requested here.
void TPlot::SetScaleGroups(const int* groups, int count, int own) {
  scaleGroups_ = groups;
  scaleGroupCount_ = groups ? std::max(count, 0) : 0;
  ownScaleGroup_ = own;
}

void TPlot::Unbind() {
  boundY_.clear();
  boundX_.clear();
  boundFlags_.clear();
  SetDataPtrs(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// True as soon as one entry that is not hidden has a kinetics record with a nonzero model.
bool TPlot::HasSim() const {
  if (!HasData() || !kinetics_ || !source_) return false;
  for (int i = 0; i < count_; ++i) {
    const TCurveKinetics* record = KineticsOf(i);
    if (!(FlagsOf(i) & pcHidden) && record && record->model != 0) return true;
  }
  return false;
}

// Kinetics are indexed by the entry's source index, not by the entry; a negative source index
// means the entry has no record.
TCurveKinetics* TPlot::KineticsOf(int entry) const {
  if (!kinetics_ || !source_ || entry < 0 || entry >= count_ || source_[entry] < 0) return nullptr;
  return &kinetics_[source_[entry]];
}

void TPlot::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  // A size of 0 makes Paint draw nothing.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  Invalidate();
}

// --- switches ---

void TPlot::SetSwitch(bool& value, bool on) {
  // Shared by the simple switches, so repeating a value costs no redraw.
  if (value == on) return;
  value = on;
  Invalidate();
}

void TPlot::SetKdPlot(bool on) {
  if (kd_ == on) return;
  // The bound and trend plots exclude each other; both axes go back to automatic because the x
  // axis changes meaning.
  kd_ = on;
  if (on) trend_ = false;
  autoX_ = autoY_ = true;
  Invalidate();
}

void TPlot::SetTrendPlot(bool on) {
  if (trend_ == on) return;
  trend_ = on;
  if (on) kd_ = false;
  // Only x returns to automatic here; the y range keeps any manual setting.
  autoX_ = true;
  Invalidate();
}

void TPlot::SetLogPlot(bool on) {
  if (log_ == on) return;
  log_ = on;
  autoX_ = autoY_ = true;
  Invalidate();
}

void TPlot::SetResidualPlot(bool on) { SetSwitch(residual_, on); }

GraphType TPlot::GetType() const {
  // Trend wins over residual and normalized, and residual over normalized; kd_ picks the bound
  // variant, so kd_ with norm_ gives gtBoundNorm.
  if (trend_) return gtTrend;
  if (residual_) return kd_ ? gtBoundRes : gtCurveRes;
  if (norm_) return kd_ ? gtBoundNorm : gtCurveNorm;
  return kd_ ? gtBound : gtCurve;
}

void TPlot::SetPlotTitle(const std::string& title) {
  title_ = title;
  // Showing the title requests no redraw.
  showTitle_ = true;
}

void TPlot::SetShowPoints(bool on) {
  showPoints_ = on;
  Invalidate();
}

void TPlot::SetShowXLabels(bool on) {
  showXLabels_ = on;
  Invalidate();
}

void TPlot::SetShowLegend(bool on) {
  showLegend_ = on;
  // The legend and the labels exclude each other.
  if (on) showLabels_ = false;
  Invalidate();
}

void TPlot::SetShowLabels(bool on) {
  showLabels_ = on;
  if (on) showLegend_ = false;
  Invalidate();
}

void TPlot::SetPixelsPerSample(int n) {
  if (n == pixelsPerSample_) return;
  // At least one pixel per sample.
  pixelsPerSample_ = std::max(n, 1);
  Invalidate();
}

void TPlot::SetAppearance(const PlotAppearance& look) {
  look_ = look;
  Invalidate();
}

// --- ranges ---

void TPlot::SetScaleX(double min, double max) {
  bool changed = false;
  // Only a real change turns autoX_ off, so passing the current values keeps automatic scaling;
  // nothing is redrawn here.
  if (min != xmin_) xmin_ = min, changed = true;
  if (max != xmax_) xmax_ = max, changed = true;
  if (changed) autoX_ = false;
}

void TPlot::SetScaleY(double min, double max) {
  bool changed = false;
  if (min != ymin_) ymin_ = min, changed = true;
  if (max != ymax_) ymax_ = max, changed = true;
  if (changed) autoY_ = false;
}

void TPlot::GetScale(double& xmin, double& xmax, double& ymin, double& ymax) const {
  xmin = xmin_;
  xmax = xmax_;
  ymin = ymin_;
  ymax = ymax_;
}

// With scale groups an entry counts when it is in this plot's group; otherwise its
// pcBoundInMixedSet flag must match boundKind, which is true for point plots and false for curve
// plots.
bool TPlot::CountsUnderCommonScale(int entry, bool boundKind) const {
  if (!commonScale_) return false;
  if (scaleGroups_) return entry < scaleGroupCount_ && scaleGroups_[entry] == ownScaleGroup_;
  return ((FlagsOf(entry) & pcBoundInMixedSet) != 0) == boundKind;
}

bool TPlot::PointCounts(int entry) const {
  if (Points(entry) < 1) return false;
  // A hidden entry still counts towards the ranges when the common scale takes it in.
  return !(FlagsOf(entry) & pcHidden) || CountsUnderCommonScale(entry, true);
}

bool TPlot::CurveCounts(int entry) const {
  if (Points(entry) < 1) return false;
  return !(FlagsOf(entry) & pcHidden) || CountsUnderCommonScale(entry, false);
}

// 0 for a missing array or row or an entry out of range; otherwise the count, floored at 0 and
// capped by the row length, so 150 points in rows of 100 give 100.
int TPlot::Points(int entry) const {
  if (!pointCounts_ || !x_ || !y_ || entry < 0 || entry >= count_ || !x_[entry] || !y_[entry]) return 0;
  int n = std::max(pointCounts_[entry], 0);
  if (rowLength_ > 0) n = std::min(n, rowLength_);
  return n;
}

double TPlot::XAt(int entry, int k) const {
  // Expects a valid entry; only k is bounded, and only while a row length is set.
  if (!x_ || !x_[entry] || (rowLength_ > 0 && k >= rowLength_)) return 0;
  return x_[entry][k];
}

double TPlot::YAt(int entry, int k) const {
  if (!y_ || !y_[entry] || (rowLength_ > 0 && k >= rowLength_)) return 0;
  return y_[entry][k];
}

int TPlot::IntRow(int entry, int k) const {
  if (!pointFlags_ || !pointFlags_[entry] || (rowLength_ > 0 && k >= rowLength_)) return 0;
  return static_cast<int>(pointFlags_[entry][k]);
}

namespace {

// The lowest and the highest of the values taken. Values that are not
// finite have no place on an axis and are passed over.
struct Extent {
  // References to the caller's outputs, so Take writes its results straight into them.
  double& lo;
  double& hi;
  bool empty = true;
  void Take(double v) {
    if (!std::isfinite(v)) return;
    if (empty) {
      lo = hi = v;
      empty = false;
    } else {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
};

// Ten percent above the largest value; the low end moves by a tenth of
// the widened span unless it is clamped to 0.
void WidenLinear(double& lo, double& hi) {
  // Example: lo 2, hi 8 give hi 8.6 and lo 0; lo -4, hi 6 give hi 7 and lo -5.1; equal values 3
  // give hi 30 and lo 0.
  if (lo == hi) {
    hi = 10 * hi;
    lo = 0.1 * lo;
  } else {
    hi = hi + std::fabs(0.1 * (hi - lo));
  }
  if (lo > 0)
    lo = 0;
  else
    lo = lo - std::fabs(0.1 * (hi - lo));
}

}  // namespace

void TPlot::GetMinMax(double& xmin, double& xmax, double& ymin, double& ymax) const {
  // Without data or an x extent every output stays 0.
  xmin = xmax = ymin = ymax = 0;
  if (!HasData()) return;
  if (!GetXRange(xmin, xmax)) return;
  GetYRange(ymin, ymax);
  for (const TimeLine& line : lines_) {
    if (!line.shown || !std::isfinite(line.time)) continue;
    xmin = std::min(xmin, line.time);
    xmax = std::max(xmax, line.time);
  }
  // Example: ymin -5 and ymax 20 become -5.5 and 22.
  ymax = ymax + std::fabs(0.1 * ymax);
  ymin = ymin - std::fabs(0.1 * ymin);
}

bool TPlot::GetXRange(double& xmin, double& xmax) const {
  Extent x{xmin, xmax};
  // Only entries with a positive concentration have a log value; equal ends get one unit each
  // side. Example: 1 and 3 become 0.78 and 3.2, since xmin widens by the already widened span.
  if (kd_ && log_) {
    for (int i = 0; i < count_; ++i)
      if (PointCounts(i) && XAt(i, btConcentration) > 0) x.Take(XAt(i, btLogConcentration));
    if (x.empty) return false;
    if (xmin == xmax) {
      xmax += 1;
      xmin -= 1;
    } else {
      xmax = xmax + std::fabs(0.1 * (xmax - xmin));
      xmin = xmin - std::fabs(0.1 * (xmax - xmin));
    }
  } else if (kd_ || trend_) {
    for (int i = 0; i < count_; ++i)
      if (PointCounts(i)) x.Take(kd_ ? XAt(i, btConcentration) : static_cast<double>(InjectionNumber(i)));
    if (x.empty) return false;
    WidenLinear(xmin, xmax);
  } else {
    for (int i = 0; i < count_; ++i) {
      if (!CurveCounts(i)) continue;
      // The first and the last time that can be placed.
      const double* t = x_[i];
      const int n = Points(i);
      int a = 0, b = n - 1;
      while (a < n && !std::isfinite(t[a])) ++a;
      while (b > a && !std::isfinite(t[b])) --b;
      if (a == n) continue;
      x.Take(t[a]);
      x.Take(t[b]);
    }
    if (x.empty) return false;
  }
  return true;
}

void TPlot::GetYRange(double& ymin, double& ymax) const {
  Extent y{ymin, ymax};
  if (kd_ || trend_) {
    // Only points that have a place on the x axis.
    auto placed = [&](int i) {
      // A trend entry needs a positive concentration only on a log plot.
      if (trend_) return !log_ || XAt(i, btConcentration) > 0;
      return log_ ? XAt(i, btConcentration) > 0 && std::isfinite(XAt(i, btLogConcentration))
                  : std::isfinite(XAt(i, btConcentration));
    };
    for (int i = 0; i < count_; ++i)
      if (PointCounts(i) && placed(i)) y.Take(YAt(i, brMean));
    // The y range starts at 0 when all values are positive, with no widening here.
    if (ymin > 0) ymin = 0;
    return;
  }
  for (int i = 0; i < count_; ++i) {
    if (!CurveCounts(i)) continue;
    const double* r = y_[i];
    const int n = Points(i);
    // One tight pass; comparisons pass over NaN by themselves, and only a
    // curve holding an infinity needs the careful pass.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int k = 0; k < n; ++k) {
      lo = r[k] < lo ? r[k] : lo;
      hi = r[k] > hi ? r[k] : hi;
    }
    // An end still at its start value means an infinity or no comparable value (an all-NaN or
    // empty row); the careful pass then takes only finite values.
    if (std::isfinite(lo) && std::isfinite(hi)) {
      y.Take(lo);
      y.Take(hi);
    } else {
      for (int k = 0; k < n; ++k) y.Take(r[k]);
    }
  }
}

// The step is 0.2, 0.5 or 1 times the power of ten at or below the span. Example: span 150 gives
// step 20 with 0 decimals, and span 0.03 gives step 0.005 with 3 decimals.
void TPlot::Subdivide(double span, double& step, int& decimals) {
  if (span < 0 || !std::isfinite(span)) {
    step = 1;
    decimals = 0;
    return;
  }
  if (span == 0) span = 1;  // log10 would be undefined; callers never pass it
  const double l = std::log10(span);
  double e = std::trunc(l);
  double f = l - e;
  // trunc rounds towards zero, so spans below 1 give a negative fraction; shifting keeps m in [1,
  // 10).
  if (f < 0) {
    f += 1;
    e -= 1;
  }
  const double m = std::pow(10.0, f);
  decimals = static_cast<int>(-e);
  double factor = 1;
  if (m <= 2) {
    factor = 0.2;
    ++decimals;
  } else if (m <= 5) {
    factor = 0.5;
    ++decimals;
  }
  step = std::pow(10.0, e) * factor;
  if (decimals < 0) decimals = 0;
}

// Returns the stride between drawn points, aiming at one point per two pixels. Example: 1000
// points over 250 pixels give 8; showing half the data range under a manual scale halves it to 4.
int TPlot::CalcPinc(int entry, double dataXmin, double dataXmax) const {
  if (showAllPoints_) return 1;
  const double n = Points(entry);
  const double w = right_ - left_;
  if (w <= 0) return 1;
  double k;
  if (autoX_ || dataXmax == dataXmin)
    k = std::floor(n * 2 / w + 0.5);
  else
    k = std::floor(n / w * 2 * (xmax_ - xmin_) / (dataXmax - dataXmin) + 0.5);
  // A stride below 1 or NaN draws every point.
  if (!(k >= 1)) return 1;
  return k > 1e9 ? 1000000000 : static_cast<int>(k);
}

// --- the current entry ---

void TPlot::SetCurve(int curve) {
  // The early return compares the raw value, before it is kept in range.
  if (curve == curr_) return;
  // Only -1 (all entries) or an entry the data hold; anything else is 0.
  auto keep = [&](int value) { return value >= -1 && value < count_ ? value : 0; };
  int next = keep(curve);
  const int old = curr_;
  if (OnCurveChange) {
    OnCurveChange(*this, old, next);
    // Checked again after the handler, so whatever next holds then stays within -1 to count_-1.
    next = keep(next);
  }
  curr_ = next;
  Invalidate();
}

// The source index of the current entry, or -1 with none.
int TPlot::CurrOriginal() const {
  if (!HasCurrent() || !source_) return -1;
  return source_[curr_];
}

void TPlot::SetCurrOriginal(int source) {
  int entry = -1;
  // The first entry with that source is taken; with none the plot shows all entries.
  for (int i = 0; source_ && i < count_ && entry < 0; ++i)
    if (source_[i] == source) entry = i;
  SetCurve(entry);
}

void TPlot::SetHoverEntry(int entry) {
  if (entry < 0 || entry >= count_) entry = -1;
  if (entry == hover_) return;
  const int old = hover_;
  hover_ = entry;
  // Before the first drawing, or with a full one to come, the drawing
  // picks the entry up itself.
  if (!screen_ || needsPlot_) return;
  // Only the old and the new hover entries are redrawn onto the kept bitmap, as points on bound or
  // trend plots and as lines otherwise.
  for (const int e : {old, entry}) {
    if (e < 0) continue;
    if (kd_ || trend_)
      PaintPoint(e);
    else
      PaintLine(e);
  }
}

bool TPlot::ShowsLine(int entry) const {
  if (entry < 0 || entry >= count_) return false;
  // With a current entry only that entry's line shows; hidden or removed entries never do.
  if (curr_ >= 0 && entry != curr_) return false;
  return !(FlagsOf(entry) & (pcHidden | pcRemoved));
}

// --- time lines ---

void TPlot::SetShowStartLine(bool on) { SetSwitch(lines_[kStart].shown, on); }
void TPlot::SetShowEndLine(bool on) { SetSwitch(lines_[kEnd].shown, on); }

void TPlot::SetShowTimeLines(bool on) {
  // The end line is not switched here.
  if (lines_[kStart].shown == on && lines_[kStop].shown == on) return;
  lines_[kStart].shown = lines_[kStop].shown = on;
  Invalidate();
}

void TPlot::DrawTimeLine(Canvas& canvas, int line, int pixel) {
  static const Colour kLineColours[3] = {0x00FF00, 0x0000FF, 0xFF0000};  // start green, stop red, end blue
  Pen pen;
  pen.colour = kLineColours[line];
  pen.width = 1;
  // NotXor makes a second drawing at the same pixel undo the first, which is how SetLineTime
  // erases; the pen goes back to Copy afterwards.
  pen.mode = PenMode::NotXor;
  canvas.SetPen(pen);
  PlotMoveTo(canvas, pixel, bottom_);
  PlotLineTo(canvas, pixel, top_);
  pen.mode = PenMode::Copy;
  canvas.SetPen(pen);
}

void TPlot::SetLineTime(int line, double t) {
  TimeLine& l = lines_[line];
  Canvas* surface = screen_ ? &screen_->Surface() : nullptr;
  if (surface && l.pixel >= 0) DrawTimeLine(*surface, line, l.pixel);  // erase
  l.time = t;
  // Without an x scale there is no drawing to place the line on yet.
  if (xscale_ == 0) {
    l.pixel = -1;
    return;
  }
  if (!(t >= xmin_ && t <= xmax_)) {
    l.pixel = -1;
    Invalidate();
    return;
  }
  // Example: xmin 0, scale 2 pixels per unit and left edge 40 place time 10 at pixel 60.
  int pixel = static_cast<int>(std::floor((t - xmin_) * xscale_ + left_ + 0.5));
  // Clamped start and stop lines also move their time to match the pixel; the end line stays at or
  // left of right_-1 and one pixel right of the stop line, keeping its time.
  if (line == kStart && pixel < 1) {
    pixel = 1;
    l.time = (1 - left_) / xscale_ + xmin_;
  } else if (line == kStop && pixel > right_ - 1) {
    pixel = static_cast<int>(right_ - 1);
    l.time = (pixel - left_) / xscale_ + xmin_;
  } else if (line == kEnd) {
    if (pixel > right_ - 1) pixel = static_cast<int>(right_ - 1);
    if (lines_[kStop].pixel >= pixel) pixel = lines_[kStop].pixel + 1;
  }
  l.pixel = pixel;
  if (surface) {
    DrawTimeLine(*surface, line, pixel);
    // Only the bitmap changed, so needsPlot_ stays clear and Paint just copies it.
    Notify();  // the kept bitmap changed
  }
}

// --- lists ---

void TPlot::AddLegend(const std::string& text, const TLegendItem& item) { legend_.emplace_back(text, item); }

void TPlot::ClearLegend() {
  // The curve names are cleared along with the legend.
  legend_.clear();
  names_.clear();
}

void TPlot::AddCurveName(const std::string& name, int ligandPosition) { names_.emplace_back(name, ligandPosition); }

// Resets view state only; the data pointers are left as they are.
void TPlot::ClearFlags() {
  curr_ = -1;
  hover_ = -1;
  xmin_ = xmax_ = ymin_ = ymax_ = 0;
  xscale_ = yscale_ = 0;
  autoX_ = autoY_ = true;
  kd_ = trend_ = log_ = residual_ = norm_ = false;
  showTitle_ = showXLabels_ = true;
  showPoints_ = showLegend_ = showLabels_ = showAllPoints_ = showModels_ = false;
  normalizeModels_ = zeroModels_ = blanked_ = false;
  showCurve_ = zeroLines_ = true;
  for (TimeLine& l : lines_) l = TimeLine{};
  commonScale_ = false;
  startDrag_ = stopDrag_ = endDrag_ = rectDrag_ = false;
  cutDrag_ = -1;
  selFirst_ = selSecond_ = Point{-1, -1};
  exactSel_.on = false;
  anchorText_.clear();
  currentText_.clear();
  pixelsPerSample_ = 1;
  compFcNum_ = 0;
  cutMarks_.clear();
  ClearLegend();
  Invalidate();
}

// --- helpers of the drawing ---

double TPlot::PlotX(int entry, int point) const {
  // Bound and trend plots use one x per entry, so point matters only for curves.
  if (trend_) return InjectionNumber(entry);
  if (kd_ && log_) return XAt(entry, btLogConcentration);
  if (kd_) return XAt(entry, btConcentration);
  return x_[entry][point];
}

bool TPlot::InShownSeries(int entry) const {
  if (curr_ < 0 || entry == curr_) return true;
  if (!HasCurrent()) return false;
  // Entries in the series of the current one share its analyte and flow cell.
  return IntRow(entry, bpAnalyte) == IntRow(curr_, bpAnalyte) && IntRow(entry, bpFlowCell) == IntRow(curr_, bpFlowCell);
}

bool TPlot::SameTrendSeries(int a, int b) const {
  // A trend series also needs exactly the same concentration.
  return XAt(a, btConcentration) == XAt(b, btConcentration) && IntRow(a, bpAnalyte) == IntRow(b, bpAnalyte) &&
         IntRow(a, bpFlowCell) == IntRow(b, bpFlowCell);
}

bool TPlot::InShownTrendSeries(int entry) const {
  if (curr_ < 0 || entry == curr_) return true;
  return HasCurrent() && SameTrendSeries(entry, curr_);
}

Colour TPlot::EntryColour(int entry, bool monochrome) const {
  if (monochrome) return colours::Black;
  // The palette index is the part of the entry's flags under pcColourMask.
  return PaletteColour(static_cast<int>(FlagsOf(entry) & pcColourMask));
}

std::string TPlot::ShownXTitle() const {
  const std::string& title = look_.xTitle;
  // On a bound plot with mass units a title ending in "(M)" ends in "(g/L)" instead, so "Conc (M)"
  // becomes "Conc (g/L)".
  if (!kd_ || !massX_ || !title.ends_with("(M)")) return title;
  return title.substr(0, title.size() - 3) + "(g/L)";
}

std::string TPlot::ConcentrationPart(int entry) const {
  if (entry < 0 || entry >= static_cast<int>(names_.size())) return {};
  const auto& [name, position] = names_[static_cast<std::size_t>(entry)];
  const std::size_t colon = name.find(':');
  if (colon == std::string::npos) return {};
  // Runs from two characters after the first colon to three before the ligand position; "Ab: 5 nM
  // (L)" with position 11 gives "5 nM", and an empty span gives an empty string.
  const std::size_t from = colon + 2;
  const std::size_t to = position >= 3 ? static_cast<std::size_t>(position - 3) : 0;
  if (from >= to || from >= name.size()) return {};
  return name.substr(from, std::min(to, name.size()) - from);
}

void TPlot::PlotMoveTo(Canvas& canvas, double x, double y) {
  // A NaN coordinate leaves the pen where it was.
  if (std::isnan(x) || std::isnan(y)) return;
  canvas.MoveTo(HeldPixel(x), HeldPixel(y));
}

void TPlot::PlotLineTo(Canvas& canvas, double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return;
  canvas.LineTo(HeldPixel(x), HeldPixel(y));
}

// --- screen ---

void TPlot::Invalidate() {
  // The next Paint then redraws the kept bitmap in full.
  needsPlot_ = true;
  Notify();
}

// Draws onto the given canvas over a white background, without the kept bitmap.
void TPlot::PlotPicture(Canvas& canvas, int width, int height) {
  Brush white;
  canvas.SetBrush(white);
  Pen pen;
  pen.colour = colours::White;
  canvas.SetPen(pen);
  canvas.Rectangle(Rect{0, 0, width, height});
  Plot(canvas, 0, 0, width, height, 0);
}

void TPlot::Paint(Canvas& screen) {
  if (!Visible() || width_ <= 0 || height_ <= 0) return;
  // A new bitmap at the new size starts empty, so it forces a full redraw.
  if (!screen_ || screen_->Width() != width_ || screen_->Height() != height_) {
    screen_ = screen.CreateBitmap(width_, height_);
    needsPlot_ = true;
  }
  if (!screen_) return;
  if (needsPlot_) {
    // Cleared before drawing, so a redraw requested during Plot still takes effect on the next
    // Paint.
    needsPlot_ = false;
    // A fresh picture ends the selection and holds no read-out, time line
    // or cut mark until the drawing puts the shown ones back.
    rectDrag_ = false;
    selFirst_ = selSecond_ = Point{-1, -1};
    exactSel_.on = false;
    anchorText_.clear();
    currentText_.clear();
    for (TimeLine& l : lines_) l.pixel = -1;
    for (TCutMark& mark : cutMarks_) mark.pixel = -1;
    // Draws that follow only expose the bitmap again.
    Canvas& c = screen_->Surface();
    c.RemoveClip();
    Brush brush;
    brush.colour = colours::White;
    c.SetBrush(brush);
    Pen pen;
    // The border is red while the plot is selected.
    pen.colour = selected_ ? Colour{0xFF0000} : colours::White;
    c.SetPen(pen);
    c.Rectangle(Rect{0, 0, width_, height_});
    // With blanked_ set or no data the picture stays white.
    if (HasData() && !blanked_ && count_ > 0) Plot(c, 0, 0, width_, height_, 0);
  }
  screen.DrawBitmap(0, 0, *screen_);
}

}  // namespace kelvaris
