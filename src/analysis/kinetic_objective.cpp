/*
 * Computes chi-square, alpha and beta of a kinetic fit for the Marquardt step functions, over the
 * stage positions range.first to range.last. The constructor works out once which parameter
 * entries each position's model depends on, and sizes every work buffer to the largest curve.
 * EvaluateTrial fills out.groups and chisq and keeps each curve's fitted times and residuals.
 * CompleteTrial then builds alpha and beta from those kept residuals, so it must follow an
 * EvaluateTrial at the same parameter values. SaveParameters, TakeStep and RestoreParameters move
 * the values the entries point to.
 */
#include "analysis/kinetic_objective.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "analysis/fit_status.h"

namespace kelvaris {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

}  // namespace

TKineticObjective::TKineticObjective(const KineticFitRange& range, const KineticFitCurves& curves,
                                     std::span<TCurveKinetics> records, std::vector<FitParameterEntry>& entries,
                                     const KineticModel& model, const FitProgress& progress,
                                     const FitControl& control)
    : range_(range), curves_(curves), records_(records), entries_(entries), model_(model), progress_(progress),
      control_(control) {
  // The longest curve's point count; it sizes values_ and the curve-wise derivative buffers.
  int capacity = 0;
  std::size_t widest = 0, points = 0;
  // The leading 0 makes position i's concerned entries concerned_[offsets_[i] .. offsets_[i + 1]),
  // so offsets_ ends up with CurveCount() + 1 values.
  offsets_.push_back(0);
  for (int pos = range.first; pos <= range.last; ++pos) {
    // Positions index the curve arrays, but records are indexed by the raw curve that rawCurve
    // maps the position to.
    const int curve = range.rawCurve[Index(pos)];
    const TCurveKinetics& record = records[Index(curve)];
    const std::size_t begin = concerned_.size();
    for (std::size_t j = 0; j < entries.size(); ++j)
      if (EntryConcernsCurve(entries[j], curve, record)) concerned_.push_back(static_cast<int>(j));
    // The most entries any single position depends on; derivatives_ holds one value per concerned
    // entry.
    widest = std::max(widest, concerned_.size() - begin);
    offsets_.push_back(static_cast<int>(concerned_.size()));
    const int n = curves.pointCounts[Index(pos)];
    capacity = std::max(capacity, n);
    pointOffsets_.push_back(points);
    // A negative point count adds no room, so the offsets never go back: counts 5, -1 and 3 give
    // offsets 0, 5 and 5.
    points += Index(std::max(n, 0));
  }
  keptTimes_.resize(points);
  residuals_.resize(points);
  keptCounts_.assign(Index(CurveCount()), 0);
  values_.resize(Index(capacity));
  derivatives_.resize(widest);
  // Point-wise derivatives arrive in the entries' derivative fields, so they need no whole-curve
  // buffers.
  if (CurveWise()) {
    curveDerivatives_.resize(widest * Index(capacity));
    // Room for two curve-length arrays of shifted model values.
    differenceWork_.resize(2 * Index(capacity));
  }
}

// The program's models and plain central differences are worked out curve
// by curve; a derivative function of the caller's own is asked point by point.
bool TKineticObjective::CurveWise() const {
  using Plain = int (*)(std::span<FitParameterEntry>, int, TCurveKinetics&, double);
  // target<Plain>() is non-null only when the std::function holds exactly a plain function pointer
  // of this type, so a lambda or another callable counts as the caller's own.
  const Plain* target = model_.derivatives.target<Plain>();
  return !model_.derivatives || (target && *target == &ModelDerivatives);
}

// Adds into out.chisq and out.points, so out must be cleared first, as SafeEvaluateTrial does.
int TKineticObjective::EvaluateTrial(TNormalEquations& out) {
  // The binding models know no negative Rmax (they show no binding there,
  // while their derivatives still follow the formula): a trial that takes
  // Rmax below 0 fails without being evaluated, and a shorter step follows.
  for (const FitParameterEntry& e : entries_)
    if (e.slot == ksRmax && !(*e.value > 0)) {
      // A chi-square this large is never below the current one, so the step driver restores the
      // parameters instead of treating the trial as a fault.
      out.chisq = std::numeric_limits<FitReal>::max();
      return frOk;
    }
  // Runs after TakeStep has moved the entries and before any curve is evaluated.
  ApplyLinks(range_, records_);
  for (int pos = range_.first; pos <= range_.last; ++pos) {
    if (progress_) progress_(-1, pos, 0, 0);
    if (const int code = ResidualsOfCurve(pos, out)) return code;
  }
  // chisq is summed only after every curve has succeeded; an early return leaves it unset.
  for (FitReal sum : out.groups) out.chisq += sum;
  return frOk;
}

// Uses keptTimes_, residuals_ and keptCounts_ exactly as the last EvaluateTrial left them.
int TKineticObjective::CompleteTrial(TNormalEquations& out) {
  for (int pos = range_.first; pos <= range_.last; ++pos)
    if (const int code = DerivativesOfCurve(pos, out)) return code;
  return frOk;
}

// A full evaluation, as used at the start of a fit.
int TKineticObjective::Evaluate(TNormalEquations& out) {
  if (const int code = EvaluateTrial(out)) return code;
  return CompleteTrial(out);
}

// Either path leaves its results in each entry's derivative field, which DerivativesOfCurve reads
// for point-wise models.
int TKineticObjective::Derivatives(int curve, TCurveKinetics& record, double t) {
  if (model_.derivatives) return model_.derivatives(entries_, curve, record, t);
  return NumericalDerivatives(model_.evaluate, entries_, curve, record, t);
}

// The points of one curve at or after its fit start (the injection begin,
// or the injection end for the dissociation-only model) and their
// residuals, kept for the derivatives.
int TKineticObjective::ResidualsOfCurve(int pos, TNormalEquations& out) {
  // The position relative to range.first indexes out.groups, keptCounts_ and pointOffsets_.
  const std::size_t group = Index(pos - range_.first);
  const int curve = range_.rawCurve[Index(pos)];
  TCurveKinetics& record = records_[Index(curve)];
  // Reset first, so a curve without a model, or without a point after its start, adds nothing and
  // DerivativesOfCurve skips it.
  out.groups[group] = 0;
  keptCounts_[group] = 0;
  if (record.model == 0) return frOk;
  // Model 1 fits from the injection end (ksStop); every other model fits from the injection begin
  // (ksStart).
  const double start = record.slot[record.model == 1 ? ksStop : ksStart].value;
  const double* t = curves_.times[Index(pos)];
  const double* y = curves_.responses[Index(pos)];
  const int n = curves_.pointCounts[Index(pos)];
  double* kept = keptTimes_.data() + pointOffsets_[group];
  FitReal* residual = residuals_.data() + pointOffsets_[group];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    // The negated test also drops NaN times: with start 10, the times 8, 10 and 12 keep 10 and 12.
    if (!(t[i] >= start)) continue;
    kept[count] = t[i];
    // The buffer first holds the responses; the loop below overwrites each one with response minus
    // model.
    residual[count] = y[i];
    ++count;
  }
  if (count == 0) return frOk;
  // Only a curve with kept points needs an evaluation function.
  if (!model_.evaluate) return frMathError;
  if (const int code = model_.evaluate(record, kept, values_.data(), count)) return code;
  FitReal sum = 0;
  for (int i = 0; i < count; ++i) {
    const double v = values_[Index(i)];
    // One non-finite model value fails the whole evaluation with keptCounts_ still 0 for this
    // group.
    if (!std::isfinite(v)) return frMathError;
    const FitReal r = residual[i] - v;
    residual[i] = r;
    sum += r * r;
  }
  // The count is stored only once every residual is finite.
  keptCounts_[group] = count;
  out.groups[group] = sum;
  out.points += count;
  return frOk;
}

// The curve's share of alpha and beta at the values its residuals were
// kept for.
int TKineticObjective::DerivativesOfCurve(int pos, TNormalEquations& out) {
  const std::size_t group = Index(pos - range_.first);
  const int curve = range_.rawCurve[Index(pos)];
  TCurveKinetics& record = records_[Index(curve)];
  const int count = keptCounts_[group];
  // The entry indices this position's model depends on, in the same order as the derivative
  // columns.
  const std::span<const int> index(concerned_.data() + offsets_[group], concerned_.data() + offsets_[group + 1]);
  // Without kept points or concerned entries the curve adds nothing to alpha or beta.
  if (count == 0 || index.empty()) return frOk;
  const double* kept = keptTimes_.data() + pointOffsets_[group];
  const FitReal* residual = residuals_.data() + pointOffsets_[group];
  const bool curveWise = CurveWise();
  if (curveWise) {
    // Curve-wise derivatives are laid out as one column per concerned entry: with 3 kept points,
    // entry a = 1 at point i = 2 is element 1 * 3 + 2 = 5.
    const int code = model_.derivatives
                         ? ModelCurveDerivatives(entries_, index, curve, record, kept, count, curveDerivatives_.data(),
                                                 differenceWork_.data())
                         : NumericalCurveDerivatives(model_.evaluate, entries_, index, record, kept, count,
                                                     curveDerivatives_.data(), differenceWork_.data());
    if (code) return code;
  }
  for (int i = 0; i < count; ++i) {
    // Point-wise, the derivative function is called for each kept time and fills the entries'
    // derivative fields.
    if (!curveWise)
      if (const int code = Derivatives(curve, record, kept[i])) return code;
    for (std::size_t a = 0; a < index.size(); ++a) {
      const double d = curveWise ? curveDerivatives_[a * Index(count) + Index(i)] : entries_[Index(index[a])].derivative;
      if (!std::isfinite(d)) return frMathError;
      derivatives_[a] = d;
    }
    // derivatives_ is filled in the order of index, so each value meets its own entry's row and
    // column.
    out.AddPoint(index, derivatives_.data(), residual[i], 1);
  }
  return frOk;
}

void TKineticObjective::SaveParameters() {
  // The value before a trial step; RestoreParameters brings it back if the trial is rejected or
  // fails.
  for (FitParameterEntry& e : entries_) e.saved = *e.value;
}

void TKineticObjective::TakeStep(std::span<const FitReal> delta) {
  // Stops at whichever is shorter, the entries or the step.
  for (std::size_t j = 0; j < entries_.size() && j < delta.size(); ++j) {
    FitParameterEntry& e = entries_[j];
    const double step = static_cast<double>(delta[j]);
    *e.value += step;
    // The constraint is applied after the step is added and is given the step itself.
    ApplyConstraint(e, step, control_);
  }
}

void TKineticObjective::RestoreParameters() {
  for (FitParameterEntry& e : entries_) *e.value = e.saved;
}

LimitSide TKineticObjective::Limit(int j) const {
  // An index outside the entries is reported as free.
  if (j < 0 || Index(j) >= entries_.size()) return lsFree;
  return LimitOf(entries_[Index(j)], control_);
}

}  // namespace kelvaris
