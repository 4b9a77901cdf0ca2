#include "model/curve_kinetics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "model/kinetic_models.h"
#include "model/numbers.h"

namespace kelvaris {

void KineticParameter::SetText(std::string_view shown) {
  const std::size_t n = std::min(shown.size(), sizeof text - 1);
  if (n > 0) std::memcpy(text, shown.data(), n);
  text[n] = '\0';
}

void RescaleConcentrationUnit(TCurveKinetics& record, double factor) {
  if (!(factor > 0) || !std::isfinite(factor) || factor == 1) return;
  for (int slot : {ksKa, ksKm}) {
    KineticParameter& p = record.slot[slot];
    p.value *= factor;
    p.error *= factor;
    if (p.text[0] != '\0') p.SetText(FormatShortestWithError(p.error, p.value));
  }
  record.kaKdCovariance *= factor;
  record.kaRmaxCovariance *= factor;
}

namespace {

int EvaluateNoModel(const TCurveKinetics&, const double*, double* values, int n) {
  for (int i = 0; i < n; ++i) values[i] = 0;
  return 0;
}

using ModelEvaluation = int (*)(const TCurveKinetics&, const double*, double*, int);

// By model number.
constexpr ModelEvaluation kModels[] = {EvaluateNoModel, EvaluateKdOnly, EvaluateOneToOne, EvaluateMassTransport};

}  // namespace

int EvaluateModel(TCurveKinetics& record, const double* times, double* values, int n) {
  if (n < 1) return 0;
  if (!times || !values) return 10;
  if (record.model < 0 || record.model >= static_cast<int>(std::size(kModels))) return 10;  // "Math error"
  return kModels[record.model](record, times, values, n);
}

}  // namespace kelvaris
