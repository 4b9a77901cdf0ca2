#include "analysis/kinetic_texts.h"

#include <cmath>
#include <cstring>

#include "model/experiment.h"
#include "model/numbers.h"

namespace kelvaris {

KineticKD KineticKDOf(const TCurveKinetics& r) {
  const double ka = r.slot[ksKa].value, kd = r.slot[ksKd].value;
  if (!(ka > 0)) return {};
  const double sa = r.slot[ksKa].error, sd = r.slot[ksKd].error;
  double variance = sd * sd / (ka * ka) + kd * kd * sa * sa / (ka * ka * ka * ka) -
                    2 * kd * r.kaKdCovariance / (ka * ka * ka);
  if (!(variance > 0)) variance = 0;
  return {true, kd / ka, std::sqrt(variance)};
}

std::string KineticKDText(const TCurveKinetics& r, bool noUnits, bool mass) {
  const KineticKD k = KineticKDOf(r);
  if (!k.known) return "";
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
