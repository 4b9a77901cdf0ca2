#include "model/binding_models.h"

namespace kelvaris {

// Not written yet: refuses.
int EvaluateBivalentBinding(const BindingRates&, std::span<const BindingInjection>, const double*, double*, int) {
  return 10;
}

}  // namespace kelvaris
