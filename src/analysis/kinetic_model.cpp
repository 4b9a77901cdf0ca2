/*
 * Supplies the derivatives the kinetic fit needs: how each curve's response changes with each
 * parameter slot. Models 1 and 2 have exact partials. Models 3 to 7 take only the bulk jump
 * analytically and every other slot by central differences of EvaluateModel. Each model's handling
 * comes from a table indexed by model number. The single-time functions fill each entry's
 * derivative field, while the curve-wide ones fill one column per listed entry over all points.
 * Every difference shifts one slot value and restores it through SlotRestorer, also on error
 * returns.
 */
#include "analysis/kinetic_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "analysis/fit_status.h"
#include "model/kinetic_models.h"

namespace kelvaris {

namespace {

// Puts a slot back however the evaluation in between ends.
class SlotRestorer {
 public:
  // It keeps a reference, so the record must outlive the restorer. The saved value is written back
  // on every return path.
  explicit SlotRestorer(double& slot) : slot_(slot), saved_(slot) {}
  ~SlotRestorer() { slot_ = saved_; }
  SlotRestorer(const SlotRestorer&) = delete;
  SlotRestorer& operator=(const SlotRestorer&) = delete;
  double Saved() const { return saved_; }

 private:
  double& slot_;
  double saved_;
};

int CentralDifference(const EvaluationFunction& evaluate, FitParameterEntry& e, TCurveKinetics& record, double t) {
  double& slot = record.slot[e.slot].value;
  const SlotRestorer restore(slot);
  double low = restore.Saved() - e.step, high = restore.Saved() + e.step;
  // Clipping a rate at 0 keeps the divisor equal to the true distance. Example: a rate of 0.5 with
  // step 1 is evaluated at 0 and 1.5, and the difference is divided by 1.5.
  if (e.stepClass == scRate && low < 0) low = 0;
  double responseLow = 0, responseHigh = 0;
  slot = low;
  if (const int code = evaluate(record, &t, &responseLow, 1)) return code;
  slot = high;
  if (const int code = evaluate(record, &t, &responseHigh, 1)) return code;
  e.derivative = high == low ? 0 : (responseHigh - responseLow) / (high - low);
  return frOk;
}

// One entry's central difference over n times; `low` and `high` hold n values.
int CurveCentralDifference(const EvaluationFunction& evaluate, const FitParameterEntry& e, TCurveKinetics& record,
                           const double* times, int n, double* out, double* low, double* high) {
  double& slot = record.slot[e.slot].value;
  const SlotRestorer restore(slot);
  double lo = restore.Saved() - e.step, hi = restore.Saved() + e.step;
  if (e.stepClass == scRate && lo < 0) lo = 0;
  slot = lo;
  if (const int code = evaluate(record, times, low, n)) return code;
  slot = hi;
  if (const int code = evaluate(record, times, high, n)) return code;
  // `low` and `high` are the caller's work buffers, each n long. The result goes into `out`, which
  // is 0 wherever the two points coincide.
  for (int i = 0; i < n; ++i) out[i] = hi == lo ? 0 : (high[i] - low[i]) / (hi - lo);
  return frOk;
}

}  // namespace

int NumericalCurveDerivatives(const EvaluationFunction& evaluate, std::span<FitParameterEntry> entries,
                              std::span<const int> which, TCurveKinetics& record, const double* times, int n,
                              double* out, double* work) {
  if (!evaluate) return frMathError;
  for (std::size_t a = 0; a < which.size(); ++a) {
    const FitParameterEntry& e = entries[static_cast<std::size_t>(which[a])];
    // Column a starts at a·n, so `out` needs which.size()·n values. An entry with an out-of-range
    // slot gets a column of zeros.
    double* column = out + a * static_cast<std::size_t>(n);
    if (e.slot < 0 || e.slot >= kKineticSlots) {
      std::fill(column, column + n, 0.0);
      continue;
    }
    if (const int code = CurveCentralDifference(evaluate, e, record, times, n, column, work, work + n)) return code;
  }
  return frOk;
}

int NumericalDerivatives(const EvaluationFunction& evaluate, std::span<FitParameterEntry> entries, int curve,
                         TCurveKinetics& record, double t) {
  if (!evaluate) return frMathError;
  for (FitParameterEntry& e : entries) {
    // Each entry is zeroed as it is reached. A failing evaluation returns at once, so entries
    // after it keep their earlier derivatives.
    e.derivative = 0;
    if (e.slot < 0 || e.slot >= kKineticSlots || !EntryConcernsCurve(e, curve, record)) continue;
    if (const int code = CentralDifference(evaluate, e, record, t)) return code;
  }
  return frOk;
}


namespace {

using Partials = std::array<double, kKineticSlots>;  // d(response)/d(slot), by slot

// Model 1: only the dissociation depends on its parameters.
void KdOnlyPartials(const TCurveKinetics& r, double t, Partials& d) {
  const double te = r.slot[ksStop].value, kd = r.slot[ksKd].value, r0 = r.slot[ksA0].value;
  // At or before te every partial stays 0. After te the partials are those of A0·exp(−kd·(t−te))
  // for kd, te and A0.
  if (!(t > te)) return;
  const double e = std::exp(-kd * (t - te));
  d[ksKd] = -(t - te) * r0 * e;
  d[ksStop] = kd * r0 * e;
  d[ksA0] = e;
}

// Model 2: the exact partial derivatives of the 1:1 response. The
// association phase here includes tb itself.
void OneToOnePartials(const TCurveKinetics& r, double t, Partials& d) {
  const double c = r.slot[ksConc].value, ka = r.slot[ksKa].value, kd = r.slot[ksKd].value,
               rmax = r.slot[ksRmax].value, tb = r.slot[ksStart].value, te = r.slot[ksStop].value;
  const double kobs = c * ka + kd;
  // With kobs not positive (or NaN), or t before tb, all partials stay 0. Example: c 1e-8 M, ka
  // 1e5 and kd 1e-3 give kobs 2e-3 1/s.
  if (!(kobs > 0) || t < tb) return;
  // The association at time tb + s: its partials for ka, kd, Rmax and tb.
  auto association = [&](double s, double a, double& dka, double& dkd, double& drmax, double& dtb) {
    // These are the partials of c·ka·Rmax·(1−a)/kobs, where a = exp(−kobs·s) is passed in and kobs
    // itself depends on ka and kd.
    dka = c * rmax * (1 - a) / kobs - c * c * ka * rmax * (1 - a) / (kobs * kobs) + c * c * ka * rmax * s * a / kobs;
    dkd = -c * ka * rmax * (1 - a) / (kobs * kobs) + c * ka * rmax * s * a / kobs;
    drmax = c * ka * (1 - a) / kobs;
    dtb = -c * ka * rmax * a;
  };
  if (t <= te) {
    association(t - tb, SafeExp(-kobs * (t - tb)), d[ksKa], d[ksKd], d[ksRmax], d[ksStart]);
    // During the injection the bulk jump adds to the response with slope 1. After te it has no
    // partial.
    d[ksJump] = 1;
    return;
  }
  // After te the response is the level reached at te decaying by `fall`. So kd gets a decay term
  // besides its association term, and te enters both the association time and the decay.
  const double b = SafeExp(-kobs * (te - tb)), fall = SafeExp(-kd * (t - te));
  const double atEnd = c * ka * rmax / kobs * (1 - b);
  double dka, dkd, drmax, dtb;
  association(te - tb, b, dka, dkd, drmax, dtb);
  d[ksKa] = fall * dka;
  d[ksKd] = fall * dkd - (t - te) * atEnd * fall;
  d[ksRmax] = fall * drmax;
  d[ksStart] = fall * dtb;
  d[ksStop] = c * ka * rmax * b * fall + kd * atEnd * fall;
}

// Model 3: the bulk jump alone is analytic; the rest by differences.
void MassTransportPartials(const TCurveKinetics& r, double t, Partials& d) {
  // This jump window includes tb itself, unlike that of models 4 to 7.
  d[ksJump] = t >= r.slot[ksStart].value && t <= r.slot[ksStop].value ? 1 : 0;
}

// Models 4 to 7: as model 3. Their bulk jump stands during the injection
// after its begin, as the binding models add it.
void BindingModelPartials(const TCurveKinetics& r, double t, Partials& d) {
  d[ksJump] = t > r.slot[ksStart].value && t <= r.slot[ksStop].value ? 1 : 0;
}

struct ModelDerivativeEntry {
  void (*analytic)(const TCurveKinetics&, double, Partials&);  // null: none
  bool differences;  // every slot but the bulk jump by central differences
};

// By model number.
constexpr ModelDerivativeEntry kDerivatives[] = {
    {nullptr, false},
    {KdOnlyPartials, false},
    {OneToOnePartials, false},
    {MassTransportPartials, true},
    {BindingModelPartials, true},
    {BindingModelPartials, true},
    {BindingModelPartials, true},
    {BindingModelPartials, true},
};
// The table needs one entry per model number, with index 0 for model 0, which has no derivatives.
static_assert(std::size(kDerivatives) == kKineticModels);

}  // namespace

int ModelCurveDerivatives(std::span<FitParameterEntry> entries, std::span<const int> which, int curve,
                          TCurveKinetics& record, const double* times, int n, double* out, double* work) {
  const std::size_t columns = which.size(), points = static_cast<std::size_t>(n);
  // Clearing first means model 0 or an unknown model returns all-zero columns with frOk.
  std::fill(out, out + columns * points, 0.0);
  if (record.model <= 0 || record.model >= static_cast<int>(std::size(kDerivatives))) return frOk;
  const ModelDerivativeEntry& model = kDerivatives[record.model];
  if (model.analytic) {
    for (int i = 0; i < n; ++i) {
      Partials d{};
      model.analytic(record, times[i], d);
      for (std::size_t a = 0; a < columns; ++a) {
        const int slot = entries[static_cast<std::size_t>(which[a])].slot;
        // For a model by differences, only the bulk jump column comes from the analytic partials;
        // the other columns are filled by differences below.
        if (slot >= 0 && slot < kKineticSlots && !(model.differences && slot != ksJump))
          out[a * points + static_cast<std::size_t>(i)] = d[static_cast<std::size_t>(slot)];
      }
    }
  }
  if (!model.differences) return frOk;
  for (std::size_t a = 0; a < columns; ++a) {
    const FitParameterEntry& e = entries[static_cast<std::size_t>(which[a])];
    // Entries that do not concern the curve keep their zero column, and the bulk jump keeps its
    // analytic value. Each difference uses the two halves of `work`, so `work` must hold 2·n
    // values.
    if (e.slot < 0 || e.slot >= kKineticSlots || e.slot == ksJump || !EntryConcernsCurve(e, curve, record)) continue;
    if (const int code = CurveCentralDifference(EvaluateModel, e, record, times, n, out + a * points, work,
                                                work + points))
      return code;
  }
  return frOk;
}

// At one time only: a model by differences is evaluated from its start for
// each entry, so the fit asks ModelCurveDerivatives, a curve at a time.
int ModelDerivatives(std::span<FitParameterEntry> entries, int curve, TCurveKinetics& record, double t) {
  // Zeroing comes before the model check, so an unknown model leaves every entry at 0.
  for (FitParameterEntry& e : entries) e.derivative = 0;
  if (record.model <= 0 || record.model >= static_cast<int>(std::size(kDerivatives))) return frOk;
  const ModelDerivativeEntry& model = kDerivatives[record.model];
  Partials d{};
  if (model.analytic) model.analytic(record, t, d);
  for (FitParameterEntry& e : entries) {
    if (e.slot < 0 || e.slot >= kKineticSlots || !EntryConcernsCurve(e, curve, record)) continue;
    // A model by differences re-evaluates EvaluateModel twice per entry at this one time. The bulk
    // jump and the models without differences read the analytic partials.
    if (model.differences && e.slot != ksJump) {
      if (const int code = CentralDifference(EvaluateModel, e, record, t)) return code;
    } else {
      e.derivative = d[static_cast<std::size_t>(e.slot)];
    }
  }
  return frOk;
}

}  // namespace kelvaris
