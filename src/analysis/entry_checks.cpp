/*
 * Gathers the fit-check findings of one result. For a kinetic curve it reads the kinetics stage's
 * fit arrays, builds the checked parameters from the kinetic records, and marks the open sides of
 * their intervals. It then appends findings in a fixed order: limits, correlations, the analyte's
 * curve set, then residuals. For an affinity analyte it checks the intervals of the named
 * parameters and then adds the saturation checks. FindingTexts flattens any list of findings to
 * its texts.
 */
#include "analysis/entry_checks.h"

#include <algorithm>

#include "analysis/affinity_check_inputs.h"
#include "analysis/interval_texts.h"
#include "analysis/kinetic_check_inputs.h"
#include "analysis/kinetic_fit.h"
#include "model/experiment.h"

namespace kelvaris {

namespace {

// Moves each finding of `more` onto the end of `to`, keeping their order.
void Append(std::vector<FitFinding>& to, std::vector<FitFinding> more) {
  for (FitFinding& f : more) to.push_back(std::move(f));
}

// The positions of the curves of `position`'s flow cell and analyte that
// have a model, `position` first.
std::vector<int> AnalyteSet(const TExperiment& e, const TCurveSet& set, int position) {
  const auto infoOf = [&](int c) -> const TCurveInfo& { return e.CurveInfo[static_cast<std::size_t>(set.SourceCurve[static_cast<std::size_t>(c)])]; };
  const TCurveInfo& own = infoOf(position);
  // The curve at `position` is taken unconditionally; only the other curves must have a nonzero
  // model.
  std::vector<int> positions{position};
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[static_cast<std::size_t>(c)];
    // Skips `position` so it is not listed twice, and skips entries whose source curve has no
    // kinetic record.
    if (c == position || raw < 0 || static_cast<std::size_t>(raw) >= e.Kinetics.size()) continue;
    const TCurveInfo& info = infoOf(c);
    if (info.FlowCell == own.FlowCell && info.Analyte == own.Analyte && e.Kinetics[static_cast<std::size_t>(raw)].model != 0)
      positions.push_back(c);
  }
  return positions;
}

}  // namespace

std::vector<FitFinding> KineticCurveChecks(const TExperiment& e, int position, double rateUpperLimit,
                                           const FitIntervals* intervals) {
  // Any missing stage, out-of-range position, failed array build or source curve without a record
  // yields no findings rather than an error.
  if (!e.StageExists(stKinetics)) return {};
  const TCurveSet& set = e.Stage(stKinetics);
  StageFitArrays arrays;
  if (position < 0 || position >= set.CurveCount || !StageFitCurves(set, arrays)) return {};
  const int raw = set.SourceCurve[static_cast<std::size_t>(position)];
  if (raw < 0 || static_cast<std::size_t>(raw) >= e.Kinetics.size()) return {};
  const std::span<const TCurveKinetics> records = e.Kinetics;
  std::vector<CheckedParameter> parameters = KineticCheckedParameters(records, raw, rateUpperLimit);
  // The intervals go by the model's names for the slots ("ka1" under the
  // two-step models).
  const int model = records[static_cast<std::size_t>(raw)].model;
  for (CheckedParameter& p : parameters) {
    const int slot = KineticCheckedSlot(p.name);
    // The lookup uses `raw` itself, not a link owner. A parameter whose name maps to no slot, or
    // that has no interval, keeps the open flags it was built with.
    const ParameterInterval* i = intervals && slot >= 0 ? FindInterval(*intervals, KineticSlotName(model, slot), raw) : nullptr;
    if (!i) continue;
    p.lowerOpen = i->lower.open;
    p.upperOpen = i->upper.open;
  }
  std::vector<FitFinding> found = CheckLimits(parameters);
  Append(found, CheckCorrelations(parameters, KineticKnownCovariance(records[static_cast<std::size_t>(raw)], parameters)));
  const std::vector<int> positions = AnalyteSet(e, set, position);
  Append(found, CheckKinetics(KineticSetCheckInput(arrays.curves, positions, records)));
  CurveCheckData data;
  // Residuals are checked only when the curve's check data was built and the call returned 0.
  if (KineticCurveCheckData(arrays.curves, position, records, data) == 0) Append(found, CheckResiduals(data.Input("")));
  return found;
}

std::vector<FitFinding> AffinityEntryChecks(const TExperiment& e, int analyte, int flowCell,
                                            const FitIntervals* intervals) {
  std::vector<FitFinding> found;
  if (intervals) {
    // The names the tables give the fitted parameters.
    const std::pair<const char*, const char*> shown[] = {
        {"global_rmax", "global Rmax"}, {"kd", "KD1"}, {"rmax1", "Rmax1"}, {"kd2", "KD2"}, {"rmax2", "Rmax2"}};
    std::vector<CheckedParameter> parameters;
    for (const auto& [name, label] : shown)
      if (const ParameterInterval* i = FindInterval(*intervals, name, name == shown[0].first ? 0 : analyte))
        parameters.push_back({label, i->value, lsFree, i->lower.open, i->upper.open});
    found = CheckLimits(parameters);
  }
  Append(found, AffinitySaturationChecks(e, analyte, flowCell));
  return found;
}

std::vector<std::string> FindingTexts(const std::vector<FitFinding>& findings) {
  std::vector<std::string> texts;
  for (const FitFinding& f : findings) texts.push_back(f.text);
  return texts;
}

}  // namespace kelvaris
