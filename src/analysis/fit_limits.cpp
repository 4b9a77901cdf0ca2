/*
 * Finds the rate constants km, ka and kd that a kinetic fit left at 0 or at the rate upper limit,
 * and words them as notes after the fit's status text. RatesAtLimits gathers them from the
 * records, RateLimitNote words one, and FitStatusWithLimits joins them to the status with "; ".
 * LimitNotesOf and StatusSaysConverged read such a status back by that same separator, taking its
 * first occurrence, so they rely on the plain status text holding none.
 */
#include "analysis/fit_limits.h"

#include <algorithm>

#include "analysis/fit_status.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

constexpr std::string_view kNoteSeparator = "; ";

bool ModelUsesRate(int model, int slot) {
  switch (slot) {
    case ksKm: return model == 3;
    // ka and kd belong to every model from their first up to kKineticModels, the newer ones
    // included; km only to model 3.
    case ksKa: return model >= 2 && model < kKineticModels;
    case ksKd: return model >= 1 && model < kKineticModels;
    default: return false;
  }
}

const char* RateName(int slot) {
  switch (slot) {
    case ksKm: return "km";
    case ksKa: return "ka";
    default: return "kd";
  }
}

// What a rate at a limit tells about the data.
const char* Meaning(int slot, bool upper) {
  switch (slot) {
    case ksKm: return upper ? "mass transport does not limit the binding" : "the binding is limited by mass transport alone";
    case ksKa: return upper ? "the association is too fast to measure" : "no association is seen";
    default: return upper ? "the dissociation is too fast to measure" : "the dissociation is too slow to measure in this window";
  }
}

}  // namespace

std::vector<RateAtLimit> RatesAtLimits(std::span<const TCurveKinetics> records, std::span<const int> curves,
                                       double rateUpperLimit) {
  std::vector<RateAtLimit> out;
  // Slot, then side, then curve: the break below stops at the first listed curve for a slot and
  // side, so kd at 0 on curves 3 and 5 yields one entry, for curve 3.
  for (int slot : {ksKm, ksKa, ksKd})
    for (bool upper : {false, true})
      for (int curve : curves) {
        if (curve < 0 || static_cast<std::size_t>(curve) >= records.size()) continue;
        const TCurveKinetics& r = records[static_cast<std::size_t>(curve)];
        const KineticParameter& p = r.slot[slot];
        // A slot linked to its own curve still counts as this curve's own parameter.
        if (!ModelUsesRate(r.model, slot) || !p.fit || (p.linked && p.linkTarget != curve)) continue;
        // The lower side is tested as <= 0, the value a constrained rate is clamped to.
        if (upper ? p.value >= rateUpperLimit : p.value <= 0) {
          out.push_back({curve, slot, upper});
          break;
        }
      }
  return out;
}

std::string RateLimitNote(const RateAtLimit& limit, double rateUpperLimit) {
  const std::string bound = limit.upper ? FormatShortestWithError(0, rateUpperLimit) : "0";
  return std::string(RateName(limit.slot)) + " at its limit " + bound + ": " + Meaning(limit.slot, limit.upper);
}

std::string FitStatusWithLimits(int code, std::span<const RateAtLimit> limits, double rateUpperLimit) {
  std::string text(FitStatusText(code));
  for (const RateAtLimit& limit : limits) text += std::string(kNoteSeparator) + RateLimitNote(limit, rateUpperLimit);
  return text;
}

std::string LimitNotesOf(const std::string& status) {
  const std::size_t at = status.find(kNoteSeparator);
  return at == std::string::npos ? std::string() : status.substr(at + kNoteSeparator.size());
}

bool StatusSaysConverged(const std::string& status) {
  const std::string_view ok = FitStatusText(frOk);
  // Converged means the OK text alone or followed directly by notes.
  return status == ok || status.starts_with(std::string(ok) + std::string(kNoteSeparator));
}

}  // namespace kelvaris
