/*
 * Turns a fitted kinetic record into the texts the tables show: KD with its error, parameters with
 * mass units, the half-life and the residual standard deviation. KD errors come from first-order
 * propagation of the rate errors.
 */
#include "analysis/kinetic_texts.h"

#include <cmath>
#include <cstring>

#include "model/experiment.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

// Both rates inside their limits.
bool RatesMeasured(double ka, double kd, double rateUpperLimit) {
  // Strict tests: a rate equal to 0 or to the limit counts as not measured.
  return ka > 0 && kd > 0 && ka < rateUpperLimit && kd < rateUpperLimit;
}

// The two-state model's overall KD = kd1/ka1 · kd2/(ka2 + kd2): the
// second state holds a share of the complex away from dissociating. Its
// error adds that of the share, the second rates taken as independent.
KineticKD TwoStateKD(const TCurveKinetics& r, double kd1OverKa1, double variance) {
  const double ka2 = r.slot[ksKa2].value, kd2 = r.slot[ksKd2].value;
  // ka2 may be 0, which makes the share 1; kd2 must be positive, and NaN fails both tests.
  if (!(ka2 >= 0) || !(kd2 > 0)) return {};
  // With ka2 3 and kd2 1 the share is 1 / 4 = 0.25.
  const double share = kd2 / (ka2 + kd2);
  // d share/d ka2 = -kd2/(ka2+kd2)², d share/d kd2 = ka2/(ka2+kd2)²; relative to the share.
  const double sum = ka2 + kd2;
  // The partial derivatives each divided by the share, so that ra and rd are relative errors.
  const double ra = r.slot[ksKa2].error / sum, rd = r.slot[ksKd2].error * ka2 / (kd2 * sum);
  // The variance of kd1/ka1 is absolute, so dividing by its square makes it relative before the
  // relative errors are added.
  const double relative = variance / (kd1OverKa1 * kd1OverKa1) + ra * ra + rd * rd;
  const double value = kd1OverKa1 * share;
  // A relative variance that is not finite and positive gives sigma 0, and the text then shows no
  // error.
  return {true, value, std::isfinite(relative) && relative > 0 ? value * std::sqrt(relative) : 0};
}

}  // namespace

KineticKD KineticKDOf(const TCurveKinetics& r, double rateUpperLimit) {
  const double ka = r.slot[ksKa].value, kd = r.slot[ksKd].value;
  if (!RatesMeasured(ka, kd, rateUpperLimit)) return {};
  const double sa = r.slot[ksKa].error, sd = r.slot[ksKd].error;
  // With ∂KD/∂kd = 1/ka and ∂KD/∂ka = -kd/ka², the cross term is 2 · (1/ka) · (-kd/ka²) · cov.
  double variance = sd * sd / (ka * ka) + kd * kd * sa * sa / (ka * ka * ka * ka) -
                    2 * kd * r.kaKdCovariance / (ka * ka * ka);
  // A negative or NaN variance becomes 0, so sigma is 0 rather than NaN.
  if (!(variance > 0)) variance = 0;
  if (r.model == kmTwoState) return TwoStateKD(r, kd / ka, variance);
  return {true, kd / ka, std::sqrt(variance)};
}

std::string KineticKDText(const TCurveKinetics& r, bool noUnits, bool mass, double rateUpperLimit) {
  // Checked before the KD, so a ka not above 0 gives an empty text rather than n.d.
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
  // strnlen stops at the buffer size even when the text has no terminator.
  std::string text(p.text, strnlen(p.text, sizeof p.text));
  // ka2 is per concentration only in the heterogeneous model.
  const bool perConcentration = slot == ksKa || (slot == ksKa2 && r.model == kmHeterogeneous);
  const char* unit = !mass ? "" : perConcentration ? " L/g/s" : slot == ksKm ? " RU L/g/s" : "";
  // A text typed with its unit keeps it once.
  if (*unit == 0 || text.empty() || text.ends_with(unit)) return text;
  // "2.1e3" becomes "2.1e3 L/g/s", while "2.1e3 L/g/s" is returned unchanged above.
  return text + unit;
}

std::string HalfLifeText(const TCurveKinetics& r) {
  const double kd = r.slot[ksKd].value;
  // With kd 0.01 the half-life is 0.693 / 0.01 ≈ 69.3.
  return kd > 0 ? FormatShortestWithError(0, std::log(2.0) / kd) : "";
}

// With ssr 8 and dof 2 the value is sqrt(4) = 2; with dof 0 or below it is sqrt(8).
double ResidualSum::Value() const { return dof >= 1 ? std::sqrt(ssr / dof) : std::sqrt(ssr); }

std::string ResidualSum::Text() const { return FormatFixedDigits(Value(), 6, 3); }

}  // namespace kelvaris
