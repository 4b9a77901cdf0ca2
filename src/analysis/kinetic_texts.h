// The texts the Kinetics page and the result tables show for a kinetic fit.
#pragma once

#include <span>
#include <string>

#include "model/curve_kinetics.h"

namespace kelvaris {

class TExperiment;

// The default rate upper limit of the fit, 1/(M·s) and 1/s.
constexpr double kDefaultRateUpperLimit = 1e10;

// KD = kd / ka and its standard error from those of ka and kd and their
// covariance; unknown when ka is not above 0, and when kd is 0 or either
// rate stands at the rate upper limit (a rate at a limit is no measurement,
// and neither is a KD made from it).
struct KineticKD {
  bool known = false;
  double value = 0;
  double sigma = 0;
};
// For the two-step models it is the first step's kd1/ka1 (the table's KD1),
// but for the two-state model, whose overall KD is kd1/ka1 · kd2/(ka2 + kd2).
KineticKD KineticKDOf(const TCurveKinetics& record, double rateUpperLimit = kDefaultRateUpperLimit);

// KD = kd / ka with its uncertainty from those of ka and kd and their
// covariance: "460(30)nM", or "4.6(3)e-7" with noUnits; without an
// uncertainty the KD as a concentration ("460nM", "4.60e-7" with noUnits).
// With `mass` (the curve's concentration is a mass per volume in g/L) the KD
// is in that unit and always says so: "46(3)ug/ml", "4.6(3)e-5 g/ml".
// Empty when ka is not above 0; kKDNotDetermined when the KD is unknown
// because a rate stands at a limit.
std::string KineticKDText(const TCurveKinetics& record, bool noUnits, bool mass = false,
                          double rateUpperLimit = kDefaultRateUpperLimit);
inline constexpr const char* kKDNotDetermined = "n.d.";

// Whether raw curve `raw` has its concentration, and so its ka, km and KD,
// in g/L.
bool KineticInMass(const TExperiment& e, int raw);

// A parameter's text as the tables show it. The tables leave the molar
// units of ka (1/(M s)) and km (RU/(M s)) unwritten; for a concentration in
// g/L they write theirs: "2.1(1)e3 L/g/s", "4(1)e6 RU L/g/s".
std::string ParameterText(const TCurveKinetics& record, int slot, bool mass);

// The half-life of the dissociation, ln 2 / kd, for the kd-only model;
// empty when kd is not above 0.
std::string HalfLifeText(const TCurveKinetics& record);

// The residual standard deviation of curves fitted together: sqrt(SSR /
// dof) over their residual statistics, or sqrt(SSR) without a degree of
// freedom; six significant digits, three decimals.
struct ResidualSum {
  double ssr = 0;
  int dof = 0;
  void Add(const TCurveKinetics& r) { ssr += r.residualSumOfSquares, dof += r.pointsUsed - r.ownFreeParameters; }
  void Add(const ResidualSum& s) { ssr += s.ssr, dof += s.dof; }
  double Value() const;
  std::string Text() const;
};

}  // namespace kelvaris
