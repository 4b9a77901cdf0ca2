/*
 * Fits the curves of one flow cell of the Kinetics stage and writes the results back into the
 * experiment. FlowCellPositions finds the stage positions from that flow cell's first curve to its
 * last. FitFlowCell refreshes the estimates, then runs RunKineticFit over those positions on the
 * experiment's own records. After each attempt the floating slots get display texts, the flow
 * cell's injection times are taken from the fitted start and stop slots, and rates at limits are
 * collected. A failed attempt may be followed by one more, starting from values Perturb pushes
 * out.
 */
#include "analysis/kinetic_flow_cell_fit.h"

#include "analysis/fit_limits.h"
#include "analysis/fit_status.h"
#include "analysis/kinetic_estimate.h"
#include "model/experiment.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// Every floating slot of the fitted curves (positions first to last) shows
// its fitted value and uncertainty; other flow cells' tables keep theirs.
void WriteFittedTexts(TExperiment& e, int first, int last) {
  const TCurveSet& set = e.Stage(stKinetics);
  std::vector<TCurveKinetics>& records = e.KineticRecords();
  // Each position reaches its raw curve's record through SourceCurve, and last is included.
  for (int c = first; c <= last; ++c)
    for (KineticParameter& p : records[Index(set.SourceCurve[Index(c)])].slot)
      if (p.fit) {
        p.SetText(FormatShortestWithError(p.error, p.value));
        p.typed = 0;
      }
}

// A second attempt starts 10 % further out, the times 1 s later.
void Perturb(TExperiment& e, int first, int last) {
  const TCurveSet& set = e.Stage(stKinetics);
  std::vector<TCurveKinetics>& records = e.KineticRecords();
  for (int c = first; c <= last; ++c) {
    TCurveKinetics& r = records[Index(set.SourceCurve[Index(c)])];
    for (int slot = 0; slot < kKineticSlots; ++slot) {
      KineticParameter& p = r.slot[slot];
      if (!p.fit) continue;
      // Slots held or linked are skipped. A scaled slot at 0 stays at 0. Example: ka 1e5 becomes
      // 1.1e5, and tb 100 becomes 101.
      p.value = slot == ksStart || slot == ksStop ? p.value + 1 : p.value * 1.1;
    }
  }
}

// The flow cell's injection times after a fit: a common fitted time is the
// leader's, separate times give their mean.
void TakeInjectionTimes(TExperiment& e, int flowCell, int first, int last) {
  TLigand& ligand = e.Ligands[Index(flowCell)];
  const TCurveSet& set = e.Stage(stKinetics);
  const std::vector<TCurveKinetics>& records = e.KineticRecords();
  // A common time is written only when it was fitted, and it comes from the first position with a
  // nonzero model. Separate times average the slot over all positions with a model: for example,
  // 100 and 102 give 101. When no position has a model, the time is left unchanged.
  auto take = [&](int slot, bool common, bool fitted, double& time) {
    if (common && !fitted) return;
    long double sum = 0;
    int n = 0;
    for (int pos = first; pos <= last; ++pos) {
      const TCurveKinetics& r = records[Index(set.SourceCurve[Index(pos)])];
      if (r.model == 0) continue;
      if (common) {
        time = EffectiveSlotValue(records, set.SourceCurve[Index(pos)], slot);
        return;
      }
      sum += r.slot[slot].value;
      ++n;
    }
    if (n > 0) time = static_cast<double>(sum / n);
  };
  take(ksStart, ligand.BeginCommon, ligand.FitBegin, ligand.InjectionBegin);
  take(ksStop, ligand.EndCommon, ligand.FitEnd, ligand.InjectionEnd);
}

}  // namespace

bool FlowCellPositions(const TExperiment& e, int flowCell, int& first, int& last) {
  // Both stay -1 when the stage is missing or no curve belongs to the flow cell.
  first = -1, last = -1;
  if (!e.StageExists(stKinetics)) return false;
  const TCurveSet& set = e.Stage(stKinetics);
  bool model = false;
  // Positions between first and last are not checked for their flow cell. A raw curve beyond
  // Kinetics counts as having no model.
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[Index(c)];
    if (e.CurveInfo[Index(raw)].FlowCell != flowCell) continue;
    if (first < 0) first = c;
    last = c;
    model |= Index(raw) < e.Kinetics.size() && e.Kinetics[Index(raw)].model != 0;
  }
  return first >= 0 && model;
}

FlowCellFitOutcome FitFlowCell(TExperiment& e, int flowCell, const FlowCellFitOptions& options,
                               const FitProgress& progress, const std::function<void(std::string_view)>& status) {
  FlowCellFitOutcome out;
  int first, last;
  // Flow cell 0, an index past Ligands, and a ligand with model 0 all return with ran still false.
  if (flowCell < 1 || Index(flowCell) >= e.Ligands.size() || e.Ligands[Index(flowCell)].Model == 0 ||
      !FlowCellPositions(e, flowCell, first, last))
    return out;
  out.ran = true;
  auto say = [&](std::string_view text) {
    if (status) status(text);
  };
  say("Estimating");
  // Values worked out for another window, other concentrations or other
  // curves are no start: all but those the user typed are estimated again.
  if (KineticValuesStale(e, flowCell)) MarkUntypedForEstimate(e, flowCell);
  EstimateKinetics(e, flowCell);
  std::vector<int> curves;
  // The raw curves are collected once for RatesAtLimits, because the positions do not change
  // between attempts.
  for (int pos = first; pos <= last; ++pos) curves.push_back(e.Stage(stKinetics).SourceCurve[Index(pos)]);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    say("Starting");
    out.attempts = attempt;
    // The fit changes the experiment's records in place, so a second attempt starts from the first
    // attempt's results after Perturb.
    out.code = RunKineticFit(first, last, e.Stage(stKinetics), progress, options.control, e.KineticRecords());
    WriteFittedTexts(e, first, last);
    TakeInjectionTimes(e, flowCell, first, last);
    StampKineticInputs(e, flowCell);
    out.limits = RatesAtLimits(e.Kinetics, curves, options.control.rateUpperLimit);
    if (out.code == frOk) {
      e.Ligands[Index(flowCell)].FitDone = 1;
      return out;
    }
    e.Ligands[Index(flowCell)].FitDone = 0;
    // Here the code and limits of the failed attempt are returned with FitDone 0.
    if (!options.restartIfStalled || attempt == 2 || out.code == frUserBreak) return out;
    Perturb(e, first, last);
  }
  return out;
}

}  // namespace kelvaris
