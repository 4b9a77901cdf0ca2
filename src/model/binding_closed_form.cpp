#include "model/binding_models.h"

namespace kelvaris {

// Not written yet: every model refuses.
int EvaluateClosedFormBinding(BindingModel, const BindingRates&, std::span<const BindingInjection>, const double*,
                              double*, int) {
  return 10;
}

}  // namespace kelvaris
