// The bivalent model's integration with its tolerances open, so that a test
// can show the responses do not move when they are tightened.
// EvaluateBivalentBinding (binding_models.h) uses the defaults.
#pragma once

#include <span>

#include "model/binding_models.h"
#include "model/binding_ode_stepper.h"

namespace kelvaris {

// As EvaluateBivalentBinding: the schedule and times already checked by
// EvaluateBinding, a non-empty schedule. Returns 0 or 10.
int IntegrateBivalentBinding(const BindingRates& rates, std::span<const BindingInjection> schedule,
                             const double* times, double* values, int n, const OdeTolerance& tolerance);

}  // namespace kelvaris
