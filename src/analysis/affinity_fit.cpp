/*
 * Fits one flow cell's affinity model and writes the results into its Affinity stage entries and
 * its ligand. FitAffinityFlowCell checks the cell index, then FlowCellFit::Run collects the points
 * through AffinityProblem, lays out the parameters, runs the dense fitter and stores the results
 * on success. Each failure path clears the result bit of the cell's entries and returns a warning
 * naming the cell, while an empty string means success.
 */
#include "analysis/affinity_fit.h"

#include <cstddef>
#include <string>

#include "analysis/affinity_entries.h"
#include "analysis/affinity_problem.h"
#include "analysis/dense_fit.h"
#include "model/experiment.h"

namespace kelvaris {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// One flow cell's fit over its problem, with the results written into its
// stage 10 entries.
class FlowCellFit {
 public:
  FlowCellFit(TExperiment& e, int cell, int analyteCount)
      : e_(e), set_(e.Stage(stAffinity)), cell_(cell), problem_(e, cell, analyteCount) {}

  std::string Run();

 private:
  void Store(const TDenseFitter& fitter);
  void ForgetResults();
  std::string Warning(const char* text) const { return text + std::to_string(cell_) + "."; }

  TExperiment& e_;
  TCurveSet& set_;
  int cell_;
  AffinityProblem problem_;
};

std::string FlowCellFit::Run() {
  // Two points or fewer are refused before any layout is done.
  if (problem_.Points().size() <= 2) {
    ForgetResults();
    return Warning("Not enough points for fit for flowcell ");
  }
  problem_.Layout();
  // Free parameters must be fewer than points: for example, three points with three free
  // parameters fail.
  if (problem_.FreeCount() >= static_cast<int>(problem_.Points().size())) {
    ForgetResults();
    return Warning("More parameters than points in fit for flowcell ");
  }
  // Setup is given the problem's own multipliers, so the fitter's results end up in them, and
  // Store reads them from there.
  TDenseFitter fitter(problem_.Setup(problem_.Multipliers(), problem_.FitFlags()));
  const DenseFitOutcome outcome = RunDenseFit(fitter);
  if (!problem_.Succeeded(fitter, outcome)) {
    ForgetResults();
    return Warning("Fit failed for flowcell ");
  }
  Store(fitter);
  return "";
}

// Clearing the apKd1 on bit makes AffinityProblem::Collect skip these entries, so a failed cell's
// entries drop out of the next problem built for it.
void FlowCellFit::ForgetResults() {
  for (int q = 0; q < set_.CurveCount; ++q)
    if (static_cast<int>(set_.FlagsOf(q)[apFlowCell]) == cell_) set_.FlagsOf(q)[apKd1] &= ~apbOn;
}

// Every entry of a fitted analyte gets the results, the excluded ones too:
// the graph and the texts read them from any entry.
void FlowCellFit::Store(const TDenseFitter& fitter) {
  const std::vector<double>& a = problem_.Multipliers();
  const std::vector<double>& s = problem_.Scales();
  const std::vector<unsigned char>& fit = problem_.FitFlags();
  // A value is its multiplier times its scale, so 1.2 times 5e-6 gives 6e-6; parameters that were
  // not fitted report an error of 0.
  auto value = [&](int i) { return a[At(i)] * s[At(i)]; };
  auto error = [&](int i) { return fit[At(i)] ? fitter.StandardError(i) : 0.0; };
  // A KD above the analyte's limit is shown as the negative limit: with a limit of 100, a KD of
  // 250 shows as -100 and a KD of 80 as 80.
  auto shown = [](double kd, double limit) { return kd > limit ? -limit : kd; };
  TLigand& ligand = e_.Ligands[At(cell_)];
  // Element 1 is the shared Rmax, and it is written back only when it was fitted.
  if (fit[1]) {
    ligand.GlobalRmax = value(1);
    ligand.GlobalRmaxError = error(1);
  }
  for (int q = 0; q < set_.CurveCount; ++q) {
    TPointFlags* f = set_.FlagsOf(q);
    if (static_cast<int>(f[apFlowCell]) != cell_) continue;
    const int k = static_cast<int>(f[apAnalyte]);
    // Entries whose analyte lies outside the problem, is absent from it, or carries no result bit
    // lose the bit instead of taking values.
    if (k < 1 || k > problem_.Analytes() || !problem_.Options(k).present || !(f[apKd1] & apbOn)) {
      f[apKd1] &= ~apbOn;
      continue;
    }
    const AffinityAnalyteOptions& o = problem_.Options(k);
    double* t = set_.TimeOf(q);
    double* r = set_.ResponseOf(q);
    // Each site reads either its analyte's own Rmax or the shared one, as the analyte's options
    // choose.
    const int rmax1 = o.local1 ? Rmax1Parameter(k) : GlobalRmaxParameter();
    const int rmax2 = o.local2 ? Rmax2Parameter(k) : GlobalRmaxParameter();
    t[atKd1] = value(Kd1Parameter(k));
    t[atKd1Error] = error(Kd1Parameter(k));
    t[atKd1Shown] = shown(t[atKd1], o.limit);
    r[arRmax1] = value(rmax1);
    r[arRmax1Error] = error(rmax1);
    // Single-site analytes get zeros in every second-site slot.
    t[atKd2] = o.twoSites ? value(Kd2Parameter(k)) : 0;
    t[atKd2Error] = o.twoSites ? error(Kd2Parameter(k)) : 0;
    t[atKd2Shown] = o.twoSites ? shown(t[atKd2], o.limit) : 0;
    r[arRmax2] = o.twoSites ? value(rmax2) : 0;
    r[arRmax2Error] = o.twoSites ? error(rmax2) : 0;
  }
}

}  // namespace

std::string FitAffinityFlowCell(TExperiment& e, int flowCell, int analyteCount) {
  // A cell index below 1 or past the ligand list returns an empty string and leaves the experiment
  // untouched.
  if (flowCell < 1 || flowCell >= static_cast<int>(e.Ligands.size())) return "";
  FlowCellFit fit(e, flowCell, analyteCount);
  return fit.Run();
}

}  // namespace kelvaris
