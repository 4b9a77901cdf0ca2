/*
 * Converts fit intervals between the window's held form and the method file's form, copying the
 * counts, the SSR minimum, the level and each parameter with its open or closed bounds field by
 * field. MethodIntervalsFromForm walks the ligand list by index, used as the flow cell, and emits
 * the affinity block before the kinetic block. HeldIntervalsOf reverses this, skipping blocks that
 * have no parameters.
 */
#include "app/method_intervals_form.h"

#include "app/main_form.h"

namespace kelvaris {

MethodFitIntervals MethodIntervalsOf(MethodFitKind kind, int flowCell, const FitIntervals& iv) {
  MethodFitIntervals out{kind, flowCell, iv.complete, iv.points, iv.free, iv.ssrMin, iv.level, {}};
  for (const ParameterInterval& p : iv.parameters)
    out.parameters.push_back({p.name, p.owner, p.value, {p.lower.value, p.lower.open}, {p.upper.value, p.upper.open}});
  return out;
}

FitIntervals FitIntervalsOf(const MethodFitIntervals& iv) {
  FitIntervals out;
  out.ssrMin = iv.ssrMin;
  out.level = iv.level;
  out.points = iv.points;
  out.free = iv.free;
  out.complete = iv.complete;
  for (const MethodParameterInterval& p : iv.parameters)
    out.parameters.push_back({p.name, p.owner, p.value, {p.lower.value, p.lower.open}, {p.upper.value, p.upper.open}});
  return out;
}

std::vector<MethodFitIntervals> MethodIntervalsFromForm(const TMainForm& form) {
  std::vector<MethodFitIntervals> blocks;
  const std::vector<TLigand>& ligands = form.Experiment.Ligands;
  for (std::size_t f = 0; f < ligands.size(); ++f) {
    const int cell = static_cast<int>(f);
    // A block is written only when intervals are held and the fit is live. For example, held
    // kinetic intervals on a cell whose Model is 0 are dropped.
    if (const FitIntervals* held = form.HeldAffinityIntervals().Of(cell); held && ligands[f].FitOn)
      blocks.push_back(MethodIntervalsOf(MethodFitKind::Affinity, cell, *held));
    if (const FitIntervals* held = form.HeldKineticIntervals().Of(cell); held && ligands[f].Model != 0)
      blocks.push_back(MethodIntervalsOf(MethodFitKind::Kinetics, cell, *held));
  }
  return blocks;
}

HeldFitIntervals HeldIntervalsOf(const std::vector<MethodFitIntervals>& blocks) {
  HeldFitIntervals held;
  for (const MethodFitIntervals& block : blocks)
    if (!block.parameters.empty())
      (block.kind == MethodFitKind::Affinity ? held.affinity : held.kinetics).Keep(block.flowCell, FitIntervalsOf(block));
  return held;
}

}  // namespace kelvaris
