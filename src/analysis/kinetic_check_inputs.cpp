/*
 * Builds, from the kinetic records and the fit's curve arrays, the plain numbers the fit checks
 * take: one curve's residuals and baseline, one set's rates and time windows, the parameters
 * judged for limits and correlation, and a covariance over them. kCheckedSlots ties names to slots
 * both ways: KineticCheckedParameters names parameters from it and KineticKnownCovariance finds
 * the slots back through KineticCheckedSlot, so a name outside the table gets no covariance.
 * CovarianceParameters names the entries of the fit's own covariance instead, one per column.
 */
#include "analysis/kinetic_check_inputs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "analysis/fit_limits.h"
#include "analysis/fit_parameters.h"
#include "analysis/fit_status.h"

namespace kelvaris {

namespace {

struct NamedSlot {
  int slot;
  const char* name;
};
// Table order is the order of the checked parameters.
constexpr NamedSlot kCheckedSlots[] = {{ksKm, "km"}, {ksKa, "ka"}, {ksKd, "kd"}, {ksRmax, "Rmax"}, {ksJump, "bulk"}};

bool ModelUses(int model, int slot) {
  switch (slot) {
    case ksKm: return model == 3;
    case ksKd: return model >= 1 && model < kKineticModels;
    // Slots other than km and kd need model 2 or above and are then left to ModelUsesSlot.
    default: return model >= 2 && ModelUsesSlot(model, slot);
  }
}

const TCurveKinetics* RecordAt(const KineticFitCurves& curves, int position, std::span<const TCurveKinetics> records) {
  // Checked against the shorter of the two arrays so both can be indexed at this position.
  if (position < 0 || static_cast<std::size_t>(position) >= std::min(curves.rawCurve.size(), curves.pointCounts.size()))
    return nullptr;
  const int raw = curves.rawCurve[static_cast<std::size_t>(position)];
  if (raw < 0 || static_cast<std::size_t>(raw) >= records.size()) return nullptr;
  return &records[static_cast<std::size_t>(raw)];
}

}  // namespace

int KineticCheckedSlot(std::string_view name) {
  for (const NamedSlot& s : kCheckedSlots)
    if (name == s.name) return s.slot;
  return -1;
}

int KineticCurveCheckData(const KineticFitCurves& curves, int position, std::span<const TCurveKinetics> records,
                          CurveCheckData& out) {
  const TCurveKinetics* record = RecordAt(curves, position, records);
  // Times and responses must also reach this position, or the curve is reported as a bad array.
  if (!record || static_cast<std::size_t>(position) >= std::min(curves.times.size(), curves.responses.size()))
    return frBadArray;
  const std::size_t p = static_cast<std::size_t>(position);
  out = {curves.rawCurve[p], {}, {}};
  // A copy, so the evaluation leaves the caller's records as they were.
  TCurveKinetics model = *record;  // the evaluation writes nothing the caller keeps
  const double begin = model.slot[ksStart].value;
  // Model 1 fits only the dissociation, so its residuals start at the injection end; the others
  // start at the injection begin. With begin 100 s and end 220 s, model 2 keeps t >= 100 and model
  // 1 keeps t >= 220, while the baseline is t < 100 for both.
  const double start = model.slot[model.model == 1 ? ksStop : ksStart].value;
  const double *t = curves.times[p], *y = curves.responses[p];
  std::vector<double> times;
  // A negative point count reads as no points.
  for (int i = 0; i < std::max(curves.pointCounts[p], 0); ++i) {
    if (t[i] < begin) out.baseline.push_back(y[i]);
    if (t[i] >= start) {
      times.push_back(t[i]);
      out.residuals.push_back(y[i]);
    }
  }
  std::vector<double> values(times.size());
  // Residuals hold the responses until the model values are subtracted below; a nonzero evaluation
  // code is returned as it is.
  if (!times.empty())
    if (const int code = EvaluateModel(model, times.data(), values.data(), static_cast<int>(times.size()))) return code;
  for (std::size_t i = 0; i < values.size(); ++i) out.residuals[i] -= values[i];
  return frOk;
}

// The first position with a record supplies the model, rates, km and its error and the sampling
// interval; the highest concentration and the dissociation window are the largest over all
// positions.
KineticCheckInput KineticSetCheckInput(const KineticFitCurves& curves, std::span<const int> positions,
                                       std::span<const TCurveKinetics> records) {
  KineticCheckInput in;
  bool leader = true;
  for (int position : positions) {
    const TCurveKinetics* r = RecordAt(curves, position, records);
    if (!r || static_cast<std::size_t>(position) >= curves.times.size()) continue;
    const std::size_t p = static_cast<std::size_t>(position);
    const int n = curves.pointCounts[p];
    const double* t = curves.times[p];
    if (leader) {
      leader = false;
      in.curve = curves.rawCurve[p];
      in.model = r->model;
      in.ka = r->slot[ksKa].value, in.kd = r->slot[ksKd].value, in.rmax = r->slot[ksRmax].value;
      in.km = r->slot[ksKm].value, in.kmError = r->slot[ksKm].error;
      // Mean spacing: 301 points from 0 to 300 s give 1 s.
      if (n >= 2) in.sampleInterval = (t[n - 1] - t[0]) / (n - 1);
    }
    in.highestConcentration = std::max(in.highestConcentration, r->slot[ksConc].value);
    // Last time minus injection end: 600 s and 220 s give a 380 s window.
    if (n >= 1) in.dissociationWindow = std::max(in.dissociationWindow, t[n - 1] - r->slot[ksStop].value);
  }
  return in;
}

std::vector<CheckedParameter> KineticCheckedParameters(std::span<const TCurveKinetics> records, int curve,
                                                       double rateUpperLimit) {
  if (curve < 0 || static_cast<std::size_t>(curve) >= records.size()) return {};
  const TCurveKinetics& record = records[static_cast<std::size_t>(curve)];
  // Only this curve is scanned, so only its own rates can be flagged.
  const int own[] = {curve};
  const std::vector<RateAtLimit> limits = RatesAtLimits(records, own, rateUpperLimit);
  std::vector<CheckedParameter> parameters;
  for (const NamedSlot& s : kCheckedSlots) {
    const KineticParameter& p = record.slot[s.slot];
    if (!ModelUses(record.model, s.slot) || !p.fit || FollowsLink(record, s.slot, curve)) continue;
    CheckedParameter c{s.name, p.value};
    for (const RateAtLimit& l : limits)
      if (l.slot == s.slot) c.limit = l.upper ? lsUpper : lsLower;
    parameters.push_back(std::move(c));
  }
  return parameters;
}

// NaN marks an unknown entry, which the correlation check passes over; a variance is filled in
// only for an error above 0.
std::vector<double> KineticKnownCovariance(const TCurveKinetics& record, std::span<const CheckedParameter> parameters) {
  const std::size_t m = parameters.size();
  std::vector<double> covariance(m * m, NAN);
  for (std::size_t i = 0; i < m; ++i) {
    const int a = KineticCheckedSlot(parameters[i].name);
    if (a < 0) continue;
    const double error = record.slot[a].error;
    if (error > 0) covariance[i * m + i] = error * error;
    for (std::size_t j = 0; j < m; ++j) {
      const int b = KineticCheckedSlot(parameters[j].name);
      const auto pair = [&](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
      // ka–kd is always taken, even when 0; the two pairs below only when not 0.
      if (pair(ksKa, ksKd)) covariance[i * m + j] = record.kaKdCovariance;
      // These two are not kept in method files: 0 there means unknown.
      if (pair(ksKa, ksRmax) && record.kaRmaxCovariance != 0) covariance[i * m + j] = record.kaRmaxCovariance;
      if (pair(ksKd, ksJump) && record.kdBulkCovariance != 0) covariance[i * m + j] = record.kdBulkCovariance;
    }
  }
  return covariance;
}

std::vector<CheckedParameter> CovarianceParameters(const KineticFitCovariance& covariance,
                                                   std::span<const TCurveKinetics> records, double rateUpperLimit) {
  // Indexed by slot number.
  static constexpr const char* kNames[kKineticSlots] = {"C",  "km", "ka",  "kd",  "Rmax",  "tb",   "te",
                                                         "bulk", "R0", "ka2", "kd2", "Rmax2", "drift"};
  // Two-step models read ka, kd and Rmax as the first step's, picked by the slot's offset from
  // ksKa.
  static constexpr const char* kFirstSteps[] = {"ka1", "kd1", "Rmax1"};
  const std::size_t n = std::min(covariance.slots.size(), covariance.curves.size());
  std::vector<CheckedParameter> parameters;
  for (std::size_t j = 0; j < n; ++j) {
    const int slot = covariance.slots[j], curve = covariance.curves[j];
    if (slot < 0 || slot >= kKineticSlots || curve < 0 || static_cast<std::size_t>(curve) >= records.size()) {
      // An unusable entry keeps its place so the list stays aligned with the covariance columns.
      parameters.push_back({"?"});
      continue;
    }
    const TCurveKinetics& r = records[static_cast<std::size_t>(curve)];
    const bool twoStep = r.model == kmHeterogeneous || r.model == kmBivalent || r.model == kmTwoState;
    CheckedParameter p{twoStep && slot >= ksKa && slot <= ksRmax ? kFirstSteps[slot - ksKa] : kNames[slot],
                       r.slot[slot].value};
    // A slot fitted on several curves is told apart by a 1-based curve number: kd of raw curves 0
    // and 2 becomes "kd of curve 1" and "kd of curve 3".
    if (std::count(covariance.slots.begin(), covariance.slots.end(), slot) > 1)
      p.name += " of curve " + std::to_string(curve + 1);
    // The limit here comes from the value alone, not from RatesAtLimits.
    if (slot == ksKm || slot == ksKa || slot == ksKd)
      p.limit = p.value <= 0 ? lsLower : p.value >= rateUpperLimit ? lsUpper : lsFree;
    parameters.push_back(std::move(p));
  }
  return parameters;
}

}  // namespace kelvaris
