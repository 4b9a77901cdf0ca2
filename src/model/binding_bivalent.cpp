// The bivalent analyte model, integrated with Boost.Odeint's rosenbrock4.
//
// Why Boost.Odeint and not SUNDIALS CVODE: both solve this stiff 2-state
// system (ka2·B can be large against the kd's), but Debian's libsundials-dev
// depends on MPI, PETSc, hypre and gfortran, a heavy install and three more
// libraries to link, while Boost.Odeint is header-only and already beside
// the compiler. rosenbrock4 is L-stable (stiffness costs no small steps), of
// order 4 with an embedded error estimate, and its continuous output gives
// the responses at any time inside a step, so the step count follows the
// tolerance, not the 2 000 points of a curve. With 2 states its analytic
// Jacobian and 2×2 solve are cheap, and a one-step method restarts at an
// injection's edge without history to rebuild. The stepper lives in
// binding_ode_stepper.cpp, compiled as C++17 (see there why).
#include <algorithm>
#include <cmath>

#include "model/binding_models.h"
#include "model/binding_ode.h"

namespace kelvaris {

namespace {

constexpr int kMathError = 10;

}  // namespace

int IntegrateBivalentBinding(const BindingRates& rates, std::span<const BindingInjection> schedule,
                             const double* times, double* values, int n, const OdeTolerance& tolerance) {
  int i = 0;
  double t = schedule.front().begin;
  for (; i < n && times[i] <= t; ++i) values[i] = 0;
  BivalentStepper stepper({rates.ka1, rates.kd1, rates.rmax1, rates.ka2, rates.kd2}, tolerance);
  for (std::size_t k = 0; k < schedule.size() && i < n; ++k) {
    const BindingInjection& injection = schedule[k];
    if (!stepper.Advance(t, injection.end, injection.concentration, rates.bulk, times, values, n, i))
      return kMathError;
    t = std::max(t, injection.end);
    const double bufferEnd = k + 1 < schedule.size() ? schedule[k + 1].begin : times[n - 1];
    if (!stepper.Advance(t, bufferEnd, 0, 0, times, values, n, i)) return kMathError;
    t = std::max(t, bufferEnd);
  }
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(values[k])) return kMathError;
  return 0;
}

int EvaluateBivalentBinding(const BindingRates& rates, std::span<const BindingInjection> schedule,
                            const double* times, double* values, int n) {
  return IntegrateBivalentBinding(rates, schedule, times, values, n, OdeTolerance{});
}

}  // namespace kelvaris
