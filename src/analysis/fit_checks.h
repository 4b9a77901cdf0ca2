// The quality checks of a fit: documented rules, each with its number,
// that say when a fitted value cannot be believed as it stands. They work
// on plain numbers (values, covariance, residuals, times), so that the
// affinity and the kinetic fits feed them alike, and each returns a list of
// findings; an empty list means the rule has nothing to say. docs/fit_checks.md
// describes the rules for the user.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/kinetic_estimate.h"
#include "analysis/marquardt_step.h"

namespace kelvaris {

// The rules, in the order the help lists them.
enum FitCheckRule : int {
  fcLimits = 1,            // a parameter at its limit, or with an open interval
  fcCorrelation = 2,       // two parameters the data cannot tell apart
  fcSlowDissociation = 3,  // too little decay in the dissociation window
  fcFastBinding = 4,       // association faster than the sampling
  fcMassTransport = 5,     // transport may limit the binding, or km is undetermined
  fcShortOfKD = 6,         // the concentrations never approach KD
  fcResiduals = 7,         // residuals with a shape, or larger than the noise
};

// The numbers of the rules.
inline constexpr double kCorrelationLimit = 0.99;      // |correlation| above this: not told apart
inline constexpr double kLeastDissociationDecay = 0.05; // 1 − exp(−kd·window) below this: too slow
inline constexpr double kLeastHalfTimeInSamples = 2;    // association half-time below this many samples
inline constexpr double kFluxRatioLimit = 1;            // ka·Rmax/km above this: transport limited
// The km (RU/(M·s)) a fit without km is measured against. Such a fit has
// measured none, so it takes the starting value Estimate gives km
// (kinetic_estimate.h): the ratio then says whether the mass-transport
// model, started as it would be, had a transport step to find.
inline constexpr double kAssumedTransportCoefficient = kStartingTransportCoefficient;
// A fitted km whose standard error exceeds its value: the interval of one
// standard error reaches 0, so the data allow any transport rate.
inline constexpr double kKmRelativeErrorLimit = 1;
inline constexpr double kLeastSaturation = 0.5;   // C_max/(C_max + KD) below this: Rmax extrapolated
inline constexpr double kRunsLevel = 0.01;        // runs test, one-sided
inline constexpr int kLeastRunsResiduals = 10;    // fewer signed residuals tell nothing at 1 %
// The residual SD against the baseline's noise. A model that follows the
// data leaves residuals of the noise's size (ratio near 1); the noise
// measured on a few baseline points scatters by a third at most, and the
// noise under flow of analyte is somewhat larger than in buffer, so 2 would
// flag sound fits. Above 3 the model misses something the noise cannot
// explain.
inline constexpr double kResidualNoiseRatioLimit = 3;
inline constexpr int kLeastBaselinePoints = 5;

struct FitFinding {
  // Stable key: "parameter-at-limit", "interval-open", "parameters-correlated",
  // "dissociation-too-slow", "binding-too-fast", "mass-transport",
  // "km-undetermined", "short-of-kd", "residual-runs", "residual-noise".
  std::string id;
  int rule = 0;
  std::vector<std::string> parameters;  // the parameters concerned, by name
  int curve = -1;                       // the curve concerned, -1 for the whole fit
  double value = 0;                     // the number the rule computed
  std::string text;                     // the warning shown
};

// A fitted parameter as the first two rules see it.
struct CheckedParameter {
  std::string name;  // as the tables show it: "ka", "KD1", "Rmax"
  double value = 0;
  LimitSide limit = lsFree;  // where the fit stopped it
  bool lowerOpen = false;    // its interval never closes below
  bool upperOpen = false;    // ... or above
};

// Rule 1: one finding per parameter at a limit ("parameter-at-limit",
// value: the limit) and per parameter with an open interval
// ("interval-open", value: the parameter).
std::vector<FitFinding> CheckLimits(std::span<const CheckedParameter> parameters);

// Rule 2: every pair whose |correlation| exceeds kCorrelationLimit.
// `covariance` is M × M, row-major, over `parameters`; an entry that is not
// finite is unknown, and a pair with an unknown or non-positive variance is
// passed over.
std::vector<FitFinding> CheckCorrelations(std::span<const CheckedParameter> parameters,
                                          std::span<const double> covariance);

// One set of curves sharing ka, kd and Rmax (a flow cell's analyte).
struct KineticCheckInput {
  std::string label;  // leads the texts when not empty: "Fc 2, analyte 1"
  int curve = -1;     // the leading curve, for the findings
  int model = 2;      // 1 kd only, 2 ka and kd, 3 km, ka and kd
  double ka = 0, kd = 0, rmax = 0;
  double km = 0, kmError = 0;  // the fitted km and its standard error (model 3)
  bool kmOpen = false;         // km's interval is open on a side
  double highestConcentration = 0;  // M
  double dissociationWindow = 0;    // s, the longest from the injection end to the last point
  double sampleInterval = 0;        // s, between neighbouring points
};

// Rules 3 to 6 for a kinetic set.
std::vector<FitFinding> CheckKinetics(const KineticCheckInput& in);

// Rule 6 for an isotherm site: KD and the Rmax it extrapolates, by name.
std::vector<FitFinding> CheckSaturation(std::string_view kdName, std::string_view rmaxName, double kd,
                                        double highestConcentration, int curve = -1);

// One curve's residuals in time order and its baseline before the injection.
struct CurveResidualInput {
  std::string label;  // "Fc 2 curve 3"
  int curve = -1;
  std::span<const double> residuals;
  std::span<const double> baseline;  // responses before the injection, in time order
};

// The noise of a baseline from the differences of neighbouring points,
// sqrt(Σ(yᵢ₊₁ − yᵢ)² / (2(n − 1))): a slow drift, which the fit does not
// have to follow before the injection, barely adds to it. 0 for fewer than
// two points.
double BaselineNoise(std::span<const double> baseline);

// Rule 7: the runs test on the residual signs and the residual SD (root
// mean square) against the baseline noise.
std::vector<FitFinding> CheckResiduals(const CurveResidualInput& in);

}  // namespace kelvaris
