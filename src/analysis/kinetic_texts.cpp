#include "analysis/kinetic_texts.h"

#include <cmath>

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

std::string KineticKDText(const TCurveKinetics& r, bool noUnits, double rateUpperLimit) {
  if (!(r.slot[ksKa].value > 0)) return "";
  const KineticKD k = KineticKDOf(r, rateUpperLimit);
  if (!k.known) return kKDNotDetermined;
  if (k.sigma > 0) return noUnits ? FormatScientificWithError(k.sigma, k.value) : FormatMolarWithError(k.sigma, k.value);
  return noUnits ? FormatMolarExponent(k.value) : FormatMolar(k.value);
}

std::string HalfLifeText(const TCurveKinetics& r) {
  const double kd = r.slot[ksKd].value;
  return kd > 0 ? FormatShortestWithError(0, std::log(2.0) / kd) : "";
}

double ResidualSum::Value() const { return dof >= 1 ? std::sqrt(ssr / dof) : std::sqrt(ssr); }

std::string ResidualSum::Text() const { return FormatFixedDigits(Value(), 6, 3); }

}  // namespace kelvaris
