// Rules 3 to 6 of the fit checks for one kinetic set (fit_checks.h).
#include <cmath>
#include <numbers>

#include "analysis/fit_check_format.h"
#include "analysis/fit_checks.h"

namespace kelvaris {

namespace {

// Rule 3 compares the fraction of the response lost over the dissociation window with
// kLeastDissociationDecay. The negated test below also returns when kd or the window is NaN.
void CheckDissociation(const KineticCheckInput& in, std::vector<FitFinding>& found) {
  if (!(in.kd >= 0 && in.dissociationWindow > 0)) return;
  // Computes decay = 1 − exp(−kd·window) with expm1, which keeps precision when kd·window is tiny.
  // For example, kd = 1e-5 and a 600 s window give about 0.006, shown as 0.6%.
  const double decay = -std::expm1(-in.kd * in.dissociationWindow);
  if (!(decay < kLeastDissociationDecay)) return;
  found.push_back({"dissociation-too-slow", fcSlowDissociation, {"kd"}, in.curve, decay,
                   WithLabel(in.label, "the dissociation decays " + CheckNumber(100 * decay) + "% in " +
                                           CheckNumber(in.dissociationWindow) + " s (< " +
                                           CheckNumber(100 * kLeastDissociationDecay) +
                                           "%): kd is too slow to measure in this window")});
}

void CheckAssociationSpeed(const KineticCheckInput& in, std::vector<FitFinding>& found) {
  // Computes kobs = ka·C + kd at the highest concentration. For example, ka = 1e6, C = 1e-6 and kd
  // = 0.01 give 1.01/s, so the half-time ln2/kobs is about 0.69 s.
  const double rate = in.ka * in.highestConcentration + in.kd;
  // Models below 2 are skipped. A rate or sample interval that is zero, negative or NaN also ends
  // the check.
  if (in.model < 2 || !(rate > 0 && in.sampleInterval > 0)) return;
  const double halfTime = std::numbers::ln2 / rate;
  const double least = kLeastHalfTimeInSamples * in.sampleInterval;
  if (!(halfTime < least)) return;
  found.push_back({"binding-too-fast", fcFastBinding, {"ka", "kd"}, in.curve, halfTime,
                   WithLabel(in.label, "the association half-time " + CheckNumber(halfTime) +
                                           " s is below two sample intervals (" + CheckNumber(least) +
                                           " s): the binding is too fast for the sampling")});
}

void CheckTransport(const KineticCheckInput& in, std::vector<FitFinding>& found) {
  if (in.model == 2) {
    // Model 2 has no fitted km, so the flux ratio is taken against the assumed transport
    // coefficient.
    const double ratio = in.ka * in.rmax / kAssumedTransportCoefficient;
    if (!(ratio > kFluxRatioLimit)) return;
    found.push_back({"mass-transport", fcMassTransport, {"ka", "Rmax"}, in.curve, ratio,
                     WithLabel(in.label, "ka·Rmax/km = " + CheckNumber(ratio) + " > " +
                                             CheckNumber(kFluxRatioLimit) + " for km = " +
                                             CheckNumber(kAssumedTransportCoefficient) +
                                             ": mass transport may limit the binding; try the model with km")});
    // Returns here so that model 2 never reaches the km rule.
    return;
  }
  if (in.model != 3) return;
  // A km at or below 0, or NaN, gets an infinite relative error and is always reported.
  const double relative = in.km > 0 ? in.kmError / in.km : INFINITY;
  // An open interval is reported whatever the relative error.
  if (!in.kmOpen && !(relative > kKmRelativeErrorLimit)) return;
  const std::string why = in.kmOpen ? "its interval is open"
                                    : "its standard error is " + CheckNumber(100 * relative) + "% of it (> " +
                                          CheckNumber(100 * kKmRelativeErrorLimit) + "%)";
  found.push_back({"km-undetermined", fcMassTransport, {"km"}, in.curve, relative,
                   WithLabel(in.label, "km is not determined by the data: " + why)});
}

}  // namespace

std::vector<FitFinding> CheckKinetics(const KineticCheckInput& in) {
  std::vector<FitFinding> found;
  CheckDissociation(in, found);
  CheckAssociationSpeed(in, found);
  CheckTransport(in, found);
  // The saturation rule gets KD = kd/ka only when ka is positive. Its texts are then given the
  // set's label.
  if (in.model >= 2 && in.ka > 0)
    for (FitFinding& f : CheckSaturation("KD", "Rmax", in.kd / in.ka, in.highestConcentration, in.curve)) {
      f.text = WithLabel(in.label, f.text);
      found.push_back(std::move(f));
    }
  return found;
}

}  // namespace kelvaris
