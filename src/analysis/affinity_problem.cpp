#include "analysis/affinity_problem.h"

#include <algorithm>
#include <limits>

#include "analysis/affinity_entries.h"
#include "analysis/affinity_fit.h"
#include "analysis/fit_status.h"
#include "model/experiment.h"

namespace kelvaris {

namespace {

// Chi-square at or below this share of the data's sum of squares is a fit
// at the rounding floor: no step can lower it any further, so lambda grows
// until the usual rule gives up, although the fit is as good as it gets.
constexpr double kPerfectFit = 1e-14;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

}  // namespace

AffinityProblem::AffinityProblem(const TExperiment& e, int cell, int analyteCount)
    : e_(e), set_(e.Stage(stAffinity)), cell_(cell) {
  Collect(analyteCount);
}

void AffinityProblem::Collect(int analyteCount) {
  for (int q = 0; q < set_.CurveCount; ++q) {
    const TPointFlags* f = set_.FlagsOf(q);
    const int analyte = static_cast<int>(f[apAnalyte]);
    if (static_cast<int>(f[apFlowCell]) != cell_ || (set_.CurveFlags[q] & cfExcludedFromFit)) continue;
    if (analyte < 1 || analyte > analyteCount || !(f[apKd1] & apbOn) || f[apPoints] < 1) continue;
    points_.push_back({q, analyte, set_.TimeOf(q)[atConcentration]});
    const double* r = set_.ResponseOf(q);
    data_.push_back({r[arSum], r[arSumSquares], static_cast<double>(f[apPoints]), true});
    analytes_ = std::max(analytes_, analyte);
  }
  options_.assign(At(analytes_) + 1, AffinityAnalyteOptions{});
  for (const AffinityPoint& p : points_) {
    AffinityAnalyteOptions& o = options_[At(p.analyte)];
    if (!o.present) {
      const TPointFlags* f = set_.FlagsOf(p.curve);
      o.present = true;
      o.twoSites = f[apTwoSites] & apbOn;
      o.local1 = f[apRmax1] & apbLocal;
      o.fitted1 = o.local1 && (f[apRmax1] & apbOn);
      o.local2 = o.twoSites && (f[apRmax2] & apbLocal);
      o.fitted2 = o.local2 && (f[apRmax2] & apbOn);
    }
    o.limit = std::max(o.limit, 100 * p.x);
  }
  for (AffinityAnalyteOptions& o : options_)
    if (o.limit == 1 || o.limit == 2) o.limit *= 1.5;
}

// Starting values and fit flags; the shared Rmax is free only when some
// analyte reads it, since otherwise it has no effect and the fit could not
// succeed.
void AffinityProblem::Layout() {
  const std::size_t n = At(4 * analytes_ + 2);
  a_.assign(n, 1.0);
  s_.assign(n, 0.0);
  fit_.assign(n, 0);
  bool usesGlobal = false, allTwoSites = true;
  double top = 0;
  for (const AffinityPoint& p : points_) {
    const AffinityAnalyteOptions& o = options_[At(p.analyte)];
    usesGlobal = usesGlobal || !o.local1 || (o.twoSites && !o.local2);
    allTwoSites = allTwoSites && o.twoSites;
    top = std::max(top, set_.ResponseOf(p.curve)[arBound]);
  }
  const TLigand& ligand = e_.Ligands[At(cell_)];
  double global = ligand.GlobalRmax;
  fit_[1] = ligand.GlobalRmaxFitted && usesGlobal;
  if (fit_[1]) {
    global = std::max(global, top);
    if (allTwoSites) global /= 2;
  }
  s_[1] = global;
  for (const AffinityPoint& p : points_) {
    const int k = p.analyte;
    const AffinityAnalyteOptions& o = options_[At(k)];
    if (fit_[At(Kd1Parameter(k))]) continue;  // the analyte's first point sets it up
    const double* t = set_.TimeOf(p.curve);
    const double* r = set_.ResponseOf(p.curve);
    s_[At(Kd1Parameter(k))] = t[atKd1];
    s_[At(Rmax1Parameter(k))] = r[arRmax1];
    s_[At(Kd2Parameter(k))] = t[atKd2];
    s_[At(Rmax2Parameter(k))] = r[arRmax2];
    fit_[At(Kd1Parameter(k))] = 1;
    fit_[At(Rmax1Parameter(k))] = o.fitted1;
    fit_[At(Kd2Parameter(k))] = o.twoSites;
    fit_[At(Rmax2Parameter(k))] = o.fitted2;
  }
  free_ = static_cast<int>(std::count(fit_.begin(), fit_.end(), 1));
}

// R(x) and its derivatives with respect to the multipliers.
int AffinityProblem::Model(std::span<const double> a, int point, double& value, std::span<double> d) const {
  const AffinityPoint& p = points_[At(point)];
  const int k = p.analyte;
  const AffinityAnalyteOptions& o = options_[At(k)];
  const double x = p.x;
  auto site = [&](int kdIndex, int rmaxIndex, bool local) {
    const double kd = a[At(kdIndex)] * s_[At(kdIndex)];
    const int r = local ? rmaxIndex : GlobalRmaxParameter();
    const double rmax = a[At(r)] * s_[At(r)];
    const double den = kd + x;
    if (!(den > 0)) return false;
    const double h = x / den;
    value += rmax * h;
    d[At(kdIndex)] = -x * rmax / (den * den) * s_[At(kdIndex)];
    d[At(r)] += h * s_[At(r)];
    return true;
  };
  value = 0;
  if (!site(Kd1Parameter(k), Rmax1Parameter(k), o.local1)) return frMathError;
  if (o.twoSites && !site(Kd2Parameter(k), Rmax2Parameter(k), o.local2)) return frMathError;
  return frOk;
}

// Rmax multipliers stay at or above 0; KD multipliers too, and below the
// ceiling. The Rmax comes first so that a KD's bound never divides by a
// negative multiplier.
void AffinityProblem::Limit(std::span<double> a) const {
  const std::size_t n = a.size();
  for (std::size_t i = 1; i < n; i += 2)
    if (fit_[i] && a[i] < 0) a[i] = 0;
  for (std::size_t i = 2; i + 1 < n; i += 2) {
    if (!fit_[i]) continue;
    if (a[i] < 0) a[i] = 0;
    if (a[i] * s_[i] * a[i + 1] > kAffinityKdCeiling) a[i] = kAffinityKdCeiling / (s_[i] * a[i + 1]);
  }
}

DenseFitSetup AffinityProblem::Setup(std::span<double> a, std::span<const unsigned char> fit) const {
  DenseFitSetup setup;
  setup.parameters = a;
  setup.fit = fit;
  setup.scale = s_;
  setup.points = data_;
  setup.model = [this](std::span<const double> a, int point, double& value, std::span<double> d) {
    return Model(a, point, value, d);
  };
  setup.limit = [this](std::span<double> a) { Limit(a); };
  return setup;
}

double AffinityProblem::SumOfSquares(std::span<const double> a) const {
  std::vector<double> d(a.size());
  double sum = 0;
  for (std::size_t i = 0; i < data_.size(); ++i) {
    double v = 0;
    std::fill(d.begin(), d.end(), 0.0);
    if (Model(a, static_cast<int>(i), v, d) != frOk) return std::numeric_limits<double>::quiet_NaN();
    const DensePoint& p = data_[i];
    if (!p.included || !(p.count > 0)) continue;
    // As the fitter splits it: the spread about the mean, then the mean's miss.
    const double mean = p.sum / p.count;
    sum += (p.count != 1 ? p.sumSquares - p.sum * mean : 0) + p.count * (mean - v) * (mean - v);
  }
  return sum;
}

bool AffinityProblem::Succeeded(const TDenseFitter& fitter, const DenseFitOutcome& outcome) const {
  double squares = 0;
  for (const DensePoint& p : data_) squares += p.sumSquares;
  // Lambda is 0 once the final step has inverted alpha.
  const bool atFloor = outcome.code == frOk && fitter.Lambda() == 0 && fitter.ChiSquare() <= kPerfectFit * squares;
  return fitter.Valid() && (outcome.converged || atFloor);
}

}  // namespace kelvaris
