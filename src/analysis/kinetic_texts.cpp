#include "analysis/kinetic_texts.h"

#include <cmath>
#include <cstring>

#include "model/experiment.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

// Both rates inside their limits.
bool RatesMeasured(double ka, double kd, double rateUpperLimit) {
  return ka > 0 && kd > 0 && ka < rateUpperLimit && kd < rateUpperLimit;
}

}  // namespace

KineticKD KineticKDOf(const TCurveKinetics& r, double rateUpperLimit) {
  const double ka = r.slot[ksKa].value, kd = r.slot[ksKd].value;
  if (!RatesMeasured(ka, kd, rateUpperLimit)) return {};
  const double sa = r.slot[ksKa].error, sd = r.slot[ksKd].error;
  double variance = sd * sd / (ka * ka) + kd * kd * sa * sa / (ka * ka * ka * ka) -
                    2 * kd * r.kaKdCovariance / (ka * ka * ka);
  if (!(variance > 0)) variance = 0;
  return {true, kd / ka, std::sqrt(variance)};
}

std::string KineticKDText(const TCurveKinetics& r, bool noUnits, bool mass, double rateUpperLimit) {
  if (!(r.slot[ksKa].value > 0)) return "";
  const KineticKD k = KineticKDOf(r, rateUpperLimit);
  if (!k.known) return kKDNotDetermined;
  if (mass) {
    if (k.sigma > 0) return noUnits ? FormatMassScientificWithError(k.sigma, k.value) : FormatMassWithError(k.sigma, k.value);
    return noUnits ? FormatMassExponent(k.value) : FormatMass(k.value);
  }
  if (k.sigma > 0) return noUnits ? FormatScientificWithError(k.sigma, k.value) : FormatMolarWithError(k.sigma, k.value);
  return noUnits ? FormatMolarExponent(k.value) : FormatMolar(k.value);
}

bool KineticInMass(const TExperiment& e, int raw) {
  return raw >= 0 && raw < static_cast<int>(e.CurveInfo.size()) && e.CurveInfo[static_cast<std::size_t>(raw)].MassConcentration;
}

std::string ParameterText(const TCurveKinetics& r, int slot, bool mass) {
  if (slot < 0 || slot >= kKineticSlots) return "";
  const KineticParameter& p = r.slot[slot];
  std::string text(p.text, strnlen(p.text, sizeof p.text));
  const char* unit = !mass ? "" : slot == ksKa ? " L/g/s" : slot == ksKm ? " RU L/g/s" : "";
  // A text typed with its unit keeps it once.
  if (*unit == 0 || text.empty() || text.ends_with(unit)) return text;
  return text + unit;
}

std::string HalfLifeText(const TCurveKinetics& r) {
  const double kd = r.slot[ksKd].value;
  return kd > 0 ? FormatShortestWithError(0, std::log(2.0) / kd) : "";
}

double ResidualSum::Value() const { return dof >= 1 ? std::sqrt(ssr / dof) : std::sqrt(ssr); }

std::string ResidualSum::Text() const { return FormatFixedDigits(Value(), 6, 3); }

}  // namespace kelvaris
