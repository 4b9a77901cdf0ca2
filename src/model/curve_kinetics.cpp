/*
 * Implements the kinetic record's helpers: slot masks say which parameters each model reads, short
 * names map to slots and back, a concentration-unit change rescales the association constants, and
 * EvaluateModel picks an evaluator from a table indexed by model number. The two-step and drift
 * models become a one-injection schedule passed to EvaluateBinding, which checks it and chooses
 * closed form or integration.
 */
#include "model/curve_kinetics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "model/binding_models.h"
#include "model/kinetic_models.h"
#include "model/numbers.h"

namespace kelvaris {

void KineticParameter::SetText(std::string_view shown) {
  // Truncates to 63 characters so text[n] stays inside the 64-byte buffer; an empty view writes
  // only the terminator.
  const std::size_t n = std::min(shown.size(), sizeof text - 1);
  if (n > 0) std::memcpy(text, shown.data(), n);
  text[n] = '\0';
}

namespace {

constexpr unsigned Bit(int slot) { return 1u << slot; }
constexpr unsigned kTimesAndJump = Bit(ksStart) | Bit(ksStop) | Bit(ksJump);
constexpr unsigned kOneToOne = Bit(ksKa) | Bit(ksKd) | Bit(ksRmax) | kTimesAndJump;
// The two-step models read the 1:1 slots as ka1, kd1 and rmax1 plus the second rates; the
// heterogeneous one also adds rmax2.
constexpr unsigned kTwoStep = kOneToOne | Bit(ksKa2) | Bit(ksKd2);

// By model number: the slots each model reads.
constexpr unsigned kModelSlots[kKineticModels] = {
    0,
    Bit(ksKd) | Bit(ksA0) | kTimesAndJump,
    kOneToOne,
    kOneToOne | Bit(ksKm),
    kTwoStep | Bit(ksRmax2),
    kTwoStep,
    kTwoStep,
    kOneToOne | Bit(ksDrift),
};

}  // namespace

bool ModelUsesSlot(int model, int slot) {
  // An out-of-range model or slot reads as unused rather than indexing past the table.
  if (model < 0 || model >= kKineticModels || slot < 0 || slot >= kKineticSlots) return false;
  return (kModelSlots[model] & Bit(slot)) != 0;
}

const char* KineticSlotName(int model, int slot) {
  static const char* const kNames[kKineticSlots] = {"",   "km", "ka",   "kd",  "rmax", "tb",   "te",
                                                    "bulk", "a0", "ka2", "kd2", "rmax2", "drift"};
  static const char* const kFirstSteps[] = {"ka1", "kd1", "rmax1"};
  if (slot < 0 || slot >= kKineticSlots) return "";
  // Only models 4 to 6 rename ka, kd and rmax; e.g. slot 2 is "ka1" under model 5 but "ka" under
  // model 7.
  const bool twoStep = model == kmHeterogeneous || model == kmBivalent || model == kmTwoState;
  if (twoStep && slot >= ksKa && slot <= ksRmax) return kFirstSteps[slot - ksKa];
  return kNames[slot];
}

int KineticSlotNamed(int model, std::string_view name) {
  // Starting at ksKm skips the concentration, whose name is empty, so an empty name gives -1.
  for (int slot = ksKm; slot < kKineticSlots; ++slot)
    if (name == KineticSlotName(model, slot)) return slot;
  return -1;
}

double BindingCapacity(const TCurveKinetics& record) {
  const double rmax = record.slot[ksRmax].value;
  return record.model == kmHeterogeneous ? rmax + record.slot[ksRmax2].value : rmax;
}

void RescaleConcentrationUnit(TCurveKinetics& record, double factor) {
  // A factor that is not positive, not finite or exactly 1 leaves the record untouched; NaN fails
  // the first test.
  if (!(factor > 0) || !std::isfinite(factor) || factor == 1) return;
  for (int slot : {ksKa, ksKm, ksKa2}) {
    // Only the heterogeneous model's second site binds the analyte itself.
    if (slot == ksKa2 && record.model != kmHeterogeneous) continue;
    KineticParameter& p = record.slot[slot];
    p.value *= factor;
    p.error *= factor;
    // Text is rewritten only where some was shown, so a blank cell stays blank.
    if (p.text[0] != '\0') p.SetText(FormatShortestWithError(p.error, p.value));
  }
  // Covariances with ka scale once, as ka does; kdBulkCovariance holds no ka and stays.
  record.kaKdCovariance *= factor;
  record.kaRmaxCovariance *= factor;
}

namespace {

int EvaluateNoModel(const TCurveKinetics&, const double*, double* values, int n) {
  for (int i = 0; i < n; ++i) values[i] = 0;
  return 0;
}

// The two-step models and the drifting 1:1 over the record's one injection.
template <BindingModel kModel>
int EvaluateBindingModel(const TCurveKinetics& r, const double* times, double* values, int n) {
  BindingRates rates;
  rates.ka1 = r.slot[ksKa].value, rates.kd1 = r.slot[ksKd].value, rates.rmax1 = r.slot[ksRmax].value;
  rates.ka2 = r.slot[ksKa2].value, rates.kd2 = r.slot[ksKd2].value, rates.rmax2 = r.slot[ksRmax2].value;
  rates.drift = r.slot[ksDrift].value;
  rates.bulk = r.slot[ksJump].value;
  const BindingInjection injection{r.slot[ksStart].value, r.slot[ksStop].value, r.slot[ksConc].value};
  return EvaluateBinding(kModel, rates, std::span<const BindingInjection>(&injection, 1), times, values, n);
}

using ModelEvaluation = int (*)(const TCurveKinetics&, const double*, double*, int);

// By model number.
constexpr ModelEvaluation kModels[] = {EvaluateNoModel,
                                       EvaluateKdOnly,
                                       EvaluateOneToOne,
                                       EvaluateMassTransport,
                                       EvaluateBindingModel<BindingModel::Heterogeneous>,
                                       EvaluateBindingModel<BindingModel::Bivalent>,
                                       EvaluateBindingModel<BindingModel::TwoState>,
                                       EvaluateBindingModel<BindingModel::Drift>};
// Keeps the table's length equal to the model count, so EvaluateModel's bound check covers every
// number.
static_assert(std::size(kModels) == kKineticModels);

}  // namespace

int EvaluateModel(TCurveKinetics& record, const double* times, double* values, int n) {
  if (n < 1) return 0;
  if (!times || !values) return 10;
  if (record.model < 0 || record.model >= static_cast<int>(std::size(kModels))) return 10;  // "Math error"
  return kModels[record.model](record, times, values, n);
}

}  // namespace kelvaris
