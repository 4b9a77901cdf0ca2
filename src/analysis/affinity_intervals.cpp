#include "analysis/affinity_intervals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "analysis/affinity_fit.h"
#include "analysis/affinity_problem.h"
#include "model/experiment.h"

namespace kelvaris {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

struct Profiled {
  int element = 0;  // in the problem's parameter vector
  const char* name = "";
  int owner = 0;
  bool kd = false;
};

// The fitted parameters in the order the JSON summary lists them.
std::vector<Profiled> ProfiledParameters(const AffinityProblem& problem) {
  const std::vector<unsigned char>& fit = problem.FitFlags();
  std::vector<Profiled> out;
  if (fit[At(GlobalRmaxParameter())]) out.push_back({GlobalRmaxParameter(), "global_rmax", 0, false});
  for (int k = 1; k <= problem.Analytes(); ++k) {
    if (!problem.Options(k).present) continue;
    const Profiled own[] = {{Kd1Parameter(k), "kd", k, true},
                            {Rmax1Parameter(k), "rmax1", k, false},
                            {Kd2Parameter(k), "kd2", k, true},
                            {Rmax2Parameter(k), "rmax2", k, false}};
    for (const Profiled& p : own)
      if (fit[At(p.element)]) out.push_back(p);
  }
  return out;
}

// The profiles of one fit at its optimum.
class AffinityProfiles {
 public:
  AffinityProfiles(AffinityProblem& problem, const TDenseFitter& fitter)
      : problem_(problem), optimum_(problem.Multipliers()), errors_(optimum_.size()) {
    for (std::size_t i = 0; i < optimum_.size(); ++i) errors_[i] = fitter.StandardError(static_cast<int>(i));
  }

  ProfileProblem Problem(const Profiled& p, double ssrMin, double level);

 private:
  double Refit(double value);

  AffinityProblem& problem_;
  std::vector<double> optimum_, errors_;
  std::vector<double> work_;
  std::vector<unsigned char> fit_;
  int element_ = 0;
};

// The smallest sum of squares with the profiled multiplier held, from the
// values the previous refit left.
double AffinityProfiles::Refit(double value) {
  const double scale = problem_.Scales()[At(element_)];
  work_[At(element_)] = value / scale;
  if (std::find(fit_.begin(), fit_.end(), 1) == fit_.end()) return problem_.SumOfSquares(work_);
  TDenseFitter fitter(problem_.Setup(work_, fit_));
  const DenseFitOutcome outcome = RunDenseFit(fitter);
  if (!fitter.Valid() || outcome.code != 0) return std::numeric_limits<double>::quiet_NaN();
  return fitter.ChiSquare();
}

ProfileProblem AffinityProfiles::Problem(const Profiled& p, double ssrMin, double level) {
  element_ = p.element;
  fit_ = problem_.FitFlags();
  fit_[At(p.element)] = 0;
  work_ = optimum_;
  const double scale = problem_.Scales()[At(p.element)];
  ProfileProblem out;
  out.optimum = optimum_[At(p.element)] * scale;
  out.step = errors_[At(p.element)];
  out.logScale = p.kd;
  out.lowest = 0;
  out.highest = std::numeric_limits<double>::infinity();
  // A KD's multiplier times its Rmax's (the element after it) stays below
  // the fit's ceiling; only a KD has one, and only when that Rmax exists.
  if (p.kd && At(p.element) + 1 < optimum_.size()) {
    const double rmax = optimum_[At(p.element) + 1];
    if (rmax > 0) out.highest = kAffinityKdCeiling / rmax;
  }
  out.ssrMin = ssrMin;
  out.level = level;
  out.profile = [this](double x) { return Refit(x); };
  out.restart = [this] { work_ = optimum_; };
  return out;
}

// Every fitted parameter's interval about the optimum `fitter` reached.
FitIntervals ProfileAll(AffinityProblem& problem, const TDenseFitter& fitter, const IntervalRun& run) {
  FitIntervals out;
  out.ssrMin = fitter.ChiSquare();
  out.points = static_cast<int>(std::lround(fitter.Observations()));
  out.free = problem.FreeCount();
  out.level = ProfileLevel(out.ssrMin, out.points, out.free);
  AffinityProfiles profiles(problem, fitter);
  const std::vector<Profiled> list = ProfiledParameters(problem);
  for (std::size_t j = 0; j < list.size(); ++j) {
    const ProfileProblem p = profiles.Problem(list[j], out.ssrMin, out.level);
    const double share = 1.0 / static_cast<double>(list.size());
    const ProfileOutcome o = ProfileParameter(p, run, share * static_cast<double>(j), share * static_cast<double>(j + 1));
    if (o.stopped) return out;
    out.parameters.push_back({list[j].name, list[j].owner, p.optimum, o.lower, o.upper});
  }
  out.complete = true;
  return out;
}

}  // namespace

FitIntervals AffinityIntervals(const TExperiment& e, int flowCell, int analyteCount, const IntervalRun& run) {
  FitIntervals out;
  if (flowCell < 1 || flowCell >= static_cast<int>(e.Ligands.size()) || !e.StageExists(stAffinity)) return out;
  AffinityProblem problem(e, flowCell, analyteCount);
  if (problem.Points().size() <= 2) return out;
  problem.Layout();
  if (problem.FreeCount() >= static_cast<int>(problem.Points().size())) return out;
  // Started at its own optimum, the fit can find no step that lowers the
  // sum and stop without converging: it is tried once more from values ten
  // percent larger, as a failed kinetic fit is.
  const std::vector<double> stored = problem.Multipliers();
  std::optional<TDenseFitter> fitter;
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (std::size_t i = 0; i < stored.size(); ++i)
      problem.Multipliers()[i] = stored[i] * (attempt > 0 && problem.FitFlags()[i] ? 1.1 : 1.0);
    fitter.emplace(problem.Setup(problem.Multipliers(), problem.FitFlags()));
    if (problem.Succeeded(*fitter, RunDenseFit(*fitter))) break;
    fitter.reset();
  }
  if (!fitter) return out;
  return ProfileAll(problem, *fitter, run);
}

}  // namespace kelvaris
