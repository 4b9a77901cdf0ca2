// The binding models over a schedule of injections: one injection for a
// multi-cycle curve, several of rising concentration for a single-cycle one,
// the bound state carried from each injection into the next. Each model
// gives 0 at and before the first injection's begin; during each injection
// (begin < t <= end) analyte at its concentration flows and the bulk jump is
// added; between and after the injections buffer flows.
//
//   OneToOne       A + B <-> AB (ka1, kd1, rmax1); R = AB
//   MassTransport  the same with analyte brought to the surface at km,
//                  as EvaluateMassTransport (kinetic_models.h) models it
//   Heterogeneous  two independent 1:1 sites: (ka1, kd1, rmax1) and
//                  (ka2, kd2, rmax2); R = AB1 + AB2
//   Bivalent       A + B <-> AB (ka1 1/(M·s), kd1 1/s),
//                  AB + B <-> AB2 (ka2 1/(RU·s), kd2 1/s), with
//                  B = rmax1 − AB − 2·AB2 free sites in RU:
//                    dAB/dt  = ka1·C·B − kd1·AB − ka2·AB·B + kd2·AB2
//                    dAB2/dt = ka2·AB·B − kd2·AB2
//                  R = AB + AB2
//   TwoState       A + B <-> AB (ka1 1/(M·s), kd1 1/s), AB <-> AB* (ka2 1/s,
//                  kd2 1/s), B = rmax1 − AB − AB*; R = AB + AB*
//   Drift          1:1 plus drift·(t − begin of the first injection) after it
//
// C is the injection's concentration while it flows and 0 otherwise.
#pragma once

#include <span>

namespace kelvaris {

// One injection: analyte at `concentration` (M) from `begin` to `end` (s).
struct BindingInjection {
  double begin = 0;
  double end = 0;
  double concentration = 0;
};

struct BindingRates {
  double ka1 = 0, kd1 = 0, rmax1 = 0;
  double ka2 = 0, kd2 = 0, rmax2 = 0;  // units by model, see above
  double km = 0;                       // RU/(M·s), MassTransport only
  double drift = 0;                    // RU/s, Drift only
  double bulk = 0;                     // RU, added during every injection
};

enum class BindingModel { OneToOne, MassTransport, Heterogeneous, Bivalent, TwoState, Drift };

// The model's responses at n times, which must not decrease; the schedule's
// injections in order, none overlapping the next. Returns 0, 6 (a Lambert W
// term could not be evaluated) or 10 (times out of order, a schedule that
// overlaps, an integration that failed, a response that is not finite).
int EvaluateBinding(BindingModel model, const BindingRates& rates, std::span<const BindingInjection> schedule,
                    const double* times, double* values, int n);

// The models EvaluateBinding dispatches to, with its checks done.
int EvaluateClosedFormBinding(BindingModel model, const BindingRates& rates,
                              std::span<const BindingInjection> schedule, const double* times, double* values,
                              int n);
int EvaluateBivalentBinding(const BindingRates& rates, std::span<const BindingInjection> schedule,
                            const double* times, double* values, int n);

}  // namespace kelvaris
