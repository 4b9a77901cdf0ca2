#include "analysis/kinetic_intervals.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "analysis/fit_parameters.h"
#include "analysis/fit_status.h"
#include "analysis/kinetic_flow_cell_fit.h"
#include "analysis/kinetic_residuals.h"
#include "model/experiment.h"

namespace kelvaris {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSmallestKd = 1e-9;   // 1/s
constexpr double kSmallestRate = 1;    // ka 1/(M·s), km RU/(M·s)

// One parameter to profile: a slot of a curve, or (slot 0) KD of the curve.
struct Profiled {
  int curve = 0;
  int slot = 0;
  double value = 0;
  double error = 0;
};

// KD's standard error from those of ka and kd and their covariance; 0 when
// they do not give one.
double KdRatioError(const TCurveKinetics& r) {
  const double ka = r.slot[ksKa].value, kd = r.slot[ksKd].value;
  const double ea = r.slot[ksKa].error / ka, ed = r.slot[ksKd].error / kd;
  const double v = ea * ea + ed * ed - 2 * r.kaKdCovariance / (ka * kd);
  return v > 0 && std::isfinite(v) ? kd / ka * std::sqrt(v) : 0;
}

// The refits of one fit's profiles on copies of its records.
class KineticProfiles {
 public:
  KineticProfiles(int first, int last, const KineticFitCurves& curves, const FitControl& control,
                  const KineticModel& model, const IntervalRun& run)
      : first_(first), last_(last), curves_(curves), control_(control), model_(model) {
    // A stop request also ends the refit under way.
    breakOnStop_ = [&run](int, int b, double, double) { return (b == -3 || b == -4) && run.Stopped() ? 1 : 0; };
  }

  // Fits from `records`; false when the fit does not converge.
  bool FitOptimum(std::span<const TCurveKinetics> records, FitIntervals& out);
  std::vector<Profiled> Parameters();
  ProfileProblem Problem(const Profiled& p, const FitIntervals& fit);

 private:
  double Refit(double x);
  double SumOfSquares(std::vector<TCurveKinetics>& records, const KineticModel& model) const;
  // The model with kd = KD·ka on every curve whose kd is the profiled one's.
  KineticModel RatioModel();

  int first_, last_;
  const KineticFitCurves& curves_;
  const FitControl& control_;
  const KineticModel& model_;
  FitProgress breakOnStop_;
  std::vector<TCurveKinetics> optimum_, work_;
  Profiled current_;
  KineticModel ratioModel_;
  double ratio_ = 0;  // KD while KD is profiled
};

double KineticProfiles::SumOfSquares(std::vector<TCurveKinetics>& records, const KineticModel& model) const {
  const KineticFitRange range{first_, last_, curves_.rawCurve};
  ApplyLinks(range, records);
  if (CurveResiduals(first_, last_, curves_, records, model.evaluate) != frOk) return kNaN;
  double sum = 0;
  for (int pos = first_; pos <= last_; ++pos) sum += records[Index(curves_.rawCurve[Index(pos)])].residualSumOfSquares;
  return sum;
}

bool KineticProfiles::FitOptimum(std::span<const TCurveKinetics> records, FitIntervals& out) {
  optimum_.assign(records.begin(), records.end());
  if (RunKineticFit(first_, last_, curves_, {}, control_, optimum_, model_) != frOk) return false;
  const KineticFitRange range{first_, last_, curves_.rawCurve};
  std::vector<TCurveKinetics> copy = optimum_;
  out.free = static_cast<int>(ListFreeParameters(range, copy, control_).size());
  out.ssrMin = SumOfSquares(copy, model_);
  out.points = 0;
  for (int pos = first_; pos <= last_; ++pos) out.points += copy[Index(curves_.rawCurve[Index(pos)])].pointsUsed;
  out.level = ProfileLevel(out.ssrMin, out.points, out.free);
  return std::isfinite(out.ssrMin);
}

// The free parameters in fit order, then KD of each curve whose own ka and
// kd are among them.
std::vector<Profiled> KineticProfiles::Parameters() {
  const KineticFitRange range{first_, last_, curves_.rawCurve};
  std::vector<TCurveKinetics> copy = optimum_;
  std::vector<Profiled> out;
  const std::vector<FitParameterEntry> entries = ListFreeParameters(range, copy, control_);
  for (const FitParameterEntry& e : entries) {
    const KineticParameter& p = optimum_[Index(e.curve)].slot[e.slot];
    out.push_back({e.curve, e.slot, p.value, p.error});
  }
  for (const FitParameterEntry& ka : entries) {
    // The two-state model's KD is not kd1/ka1 alone: no ratio to profile.
    if (ka.slot != ksKa || optimum_[Index(ka.curve)].model == kmTwoState) continue;
    for (const FitParameterEntry& kd : entries)
      if (kd.slot == ksKd && kd.curve == ka.curve) {
        const TCurveKinetics& r = optimum_[Index(ka.curve)];
        if (r.slot[ksKa].value > 0 && r.slot[ksKd].value > 0)
          out.push_back({ka.curve, 0, r.slot[ksKd].value / r.slot[ksKa].value, KdRatioError(r)});
      }
  }
  return out;
}

KineticModel KineticProfiles::RatioModel() {
  std::vector<char> follows(optimum_.size(), 0);
  for (int pos = first_; pos <= last_; ++pos) {
    const int curve = curves_.rawCurve[Index(pos)];
    const KineticParameter& kd = optimum_[Index(curve)].slot[ksKd];
    follows[Index(curve)] = curve == current_.curve || (kd.linked && kd.linkTarget == current_.curve);
  }
  const EvaluationFunction inner = model_.evaluate;
  return KineticModel{[this, follows, inner](TCurveKinetics& r, const double* t, double* v, int n) {
                        const std::ptrdiff_t at = &r - work_.data();
                        if (at >= 0 && Index(static_cast<int>(at)) < follows.size() && follows[Index(static_cast<int>(at))])
                          r.slot[ksKd].value = ratio_ * r.slot[ksKa].value;
                        return inner(r, t, v, n);
                      },
                      {}};
}

double KineticProfiles::Refit(double x) {
  const bool ratio = current_.slot == 0;
  if (ratio)
    ratio_ = x;
  else
    work_[Index(current_.curve)].slot[current_.slot].value = x;
  const KineticModel& model = ratio ? ratioModel_ : model_;
  const int code = RunKineticFit(first_, last_, curves_, breakOnStop_, control_, work_, model);
  if (code == frNoParameters) return SumOfSquares(work_, model);
  if (code != frOk && code != frLimitExceeded) return kNaN;
  double sum = 0;
  for (int pos = first_; pos <= last_; ++pos) sum += work_[Index(curves_.rawCurve[Index(pos)])].residualSumOfSquares;
  return sum;
}

ProfileProblem KineticProfiles::Problem(const Profiled& p, const FitIntervals& fit) {
  current_ = p;
  const bool ratio = p.slot == 0;
  // The profiled slot is held; for KD it is kd, which follows ka.
  const int held = ratio ? ksKd : p.slot;
  auto reset = [this, held] {
    work_ = optimum_;
    work_[Index(current_.curve)].slot[held].fit = 0;
  };
  reset();
  if (ratio) ratioModel_ = RatioModel();
  const bool rate = ratio || p.slot == ksKm || p.slot == ksKa || p.slot == ksKd || p.slot == ksKa2 || p.slot == ksKd2;
  ProfileProblem out;
  out.optimum = p.value;
  out.step = p.error;
  out.logScale = rate;
  out.lowest = rate || p.slot == ksRmax || p.slot == ksRmax2 ? 0 : -kInfinity;
  out.highest = rate && !ratio ? control_.rateUpperLimit : kInfinity;
  // A rate the fit left at 0 is sought upward from well below any rate
  // a run of this kind can measure. The second step's rates but the
  // heterogeneous ka2 are not per molar: they start as low as a kd.
  const bool likeKd = p.slot == ksKd || p.slot == ksKd2 ||
                      (p.slot == ksKa2 && optimum_[Index(p.curve)].model != kmHeterogeneous);
  out.smallest = likeKd ? kSmallestKd : kSmallestRate;
  out.ssrMin = fit.ssrMin;
  out.level = fit.level;
  out.profile = [this](double x) { return Refit(x); };
  out.restart = reset;
  return out;
}

}  // namespace

FitIntervals KineticIntervals(int first, int last, const KineticFitCurves& curves, const FitControl& control,
                              std::span<const TCurveKinetics> records, const IntervalRun& run,
                              const KineticModel& model) {
  FitIntervals out;
  KineticProfiles profiles(first, last, curves, control, model, run);
  if (first > last || !profiles.FitOptimum(records, out)) return out;
  const std::vector<Profiled> list = profiles.Parameters();
  for (std::size_t j = 0; j < list.size(); ++j) {
    const ProfileProblem p = profiles.Problem(list[j], out);
    const double share = 1.0 / static_cast<double>(list.size());
    const ProfileOutcome o = ProfileParameter(p, run, share * static_cast<double>(j), share * static_cast<double>(j + 1));
    if (o.stopped) return out;
    const int model = records[Index(list[j].curve)].model;
    out.parameters.push_back({list[j].slot == 0 ? "KD" : KineticSlotName(model, list[j].slot), list[j].curve,
                              p.optimum, o.lower, o.upper});
  }
  out.complete = true;
  return out;
}

FitIntervals FlowCellKineticIntervals(const TExperiment& e, int flowCell, const FitControl& control,
                                      const IntervalRun& run) {
  int first = 0, last = -1;
  if (!FlowCellPositions(e, flowCell, first, last)) return {};
  StageFitArrays arrays;
  if (!StageFitCurves(e.Stage(stKinetics), arrays)) return {};
  return KineticIntervals(first, last, arrays.curves, control, e.Kinetics, run);
}

}  // namespace kelvaris
