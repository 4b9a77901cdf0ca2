#include "analysis/kinetic_texts.h"

#include <cmath>

#include "model/numbers.h"

namespace kelvaris {

std::string KineticKDText(const TCurveKinetics& r, bool noUnits) {
  const double ka = r.slot[ksKa].value, kd = r.slot[ksKd].value;
  if (!(ka > 0)) return "";
  const double sa = r.slot[ksKa].error, sd = r.slot[ksKd].error;
  const double kD = kd / ka;
  double variance = sd * sd / (ka * ka) + kd * kd * sa * sa / (ka * ka * ka * ka) -
                    2 * kd * r.kaKdCovariance / (ka * ka * ka);
  if (!(variance > 0)) variance = 0;
  const double sigma = std::sqrt(variance);
  if (sigma > 0) return noUnits ? FormatScientificWithError(sigma, kD) : FormatMolarWithError(sigma, kD);
  return noUnits ? FormatMolarExponent(kD) : FormatMolar(kD);
}

std::string HalfLifeText(const TCurveKinetics& r) {
  const double kd = r.slot[ksKd].value;
  return kd > 0 ? FormatShortestWithError(0, std::log(2.0) / kd) : "";
}

double ResidualSum::Value() const { return dof >= 1 ? std::sqrt(ssr / dof) : std::sqrt(ssr); }

std::string ResidualSum::Text() const { return FormatFixedDigits(Value(), 6, 3); }

}  // namespace kelvaris
