/*
 * Checks a binding evaluation's inputs and routes it: bad arrays or order give 10, an empty
 * schedule gives zeros, the bivalent model goes to the integrator and the others to the
 * closed-form chain.
 */
#include "model/binding_models.h"

#include <cstddef>

namespace kelvaris {

namespace {

constexpr int kMathError = 10;

// The negated comparisons make a NaN time or edge fail; injections may touch, e.g. [0,60] then
// [60,120].
bool InOrder(std::span<const BindingInjection> schedule, const double* times, int n) {
  for (std::size_t k = 0; k < schedule.size(); ++k) {
    const BindingInjection& j = schedule[k];
    if (!(j.begin <= j.end)) return false;
    if (k + 1 < schedule.size() && !(j.end <= schedule[k + 1].begin)) return false;
  }
  for (int i = 1; i < n; ++i)
    if (!(times[i - 1] <= times[i])) return false;
  return true;
}

}  // namespace

int EvaluateBinding(BindingModel model, const BindingRates& rates, std::span<const BindingInjection> schedule,
                    const double* times, double* values, int n) {
  if (n < 1) return 0;
  if (!times || !values || !InOrder(schedule, times, n)) return kMathError;
  if (schedule.empty()) {
    for (int i = 0; i < n; ++i) values[i] = 0;
    return 0;
  }
  if (model == BindingModel::Bivalent) return EvaluateBivalentBinding(rates, schedule, times, values, n);
  return EvaluateClosedFormBinding(model, rates, schedule, times, values, n);
}

}  // namespace kelvaris
