// The kinetic record of one raw curve: thirteen parameter slots and the
// results of the last fit. The kinetics page owns one per raw curve; the
// fit engine, the model evaluation and the graphs read them.
#pragma once

#include <string_view>

namespace kelvaris {

struct KineticParameter {
  double value = 0;
  double error = 0;       // standard error of the last fit that reached the covariance step, else 0
  int linkTarget = 0;     // raw curve whose same slot this one follows
  unsigned char fit = 0;  // nonzero: fitted
  unsigned char linked = 0;        // nonzero: the value is copied from the link target before every evaluation
  unsigned char fitSetByUser = 0;  // Fix or Float changed the fit flag
  unsigned char linkSet = 0;       // the user assigned the link
  unsigned char estimate = 0;      // Estimate is to compute a starting value
  unsigned char typed = 0;         // the value is one the user typed, not an estimate's or a fit's
  char text[64] = {};     // as shown in the tables, zero-terminated

  // Stores at most 63 characters of `shown`, always zero-terminated.
  void SetText(std::string_view shown);
};

// The slots, in order.
enum KineticSlot : int {
  ksConc = 0,   // analyte concentration C (M); never fitted
  ksKm = 1,     // mass-transport coefficient
  ksKa = 2,     // association rate constant, 1/(M·s)
  ksKd = 3,     // dissociation rate constant, 1/s
  ksRmax = 4,   // RU
  ksStart = 5,  // injection begin, s
  ksStop = 6,   // injection end, s
  ksJump = 7,   // bulk refractive-index jump, RU
  ksA0 = 8,     // response at the start of dissociation, RU
  // The second rates and amplitude of the two-step models (4 to 6) and the
  // drift of model 7; those models read ksKa, ksKd and ksRmax as ka1, kd1
  // and rmax1. ka2 is 1/(M·s) for model 4, 1/(RU·s) for 5 and 1/s for 6.
  ksKa2 = 9,
  ksKd2 = 10,    // 1/s
  ksRmax2 = 11,  // RU
  ksDrift = 12,  // RU/s
  kKineticSlots = 13,
};

// The models by number; the numbers are those of method files.
enum KineticModelNumber : int {
  kmNone = 0,
  kmKdOnly = 1,
  kmOneToOne = 2,
  kmMassTransport = 3,
  kmHeterogeneous = 4,
  kmBivalent = 5,
  kmTwoState = 6,
  kmDrift = 7,
  kKineticModels = 8,
};

// A slot's short name under a model, as the JSON summary and the intervals
// name it: "km" "ka" "kd" "rmax" "tb" "te" "bulk" "a0" for the first models
// and model 7 (with "drift"); the two-step models number their steps, "ka1"
// "kd1" "rmax1" "ka2" "kd2" "rmax2". "" for the concentration or no slot.
const char* KineticSlotName(int model, int slot);
// The slot such a name stands for under a model, -1 for none.
int KineticSlotNamed(int model, std::string_view name);

// Whether a model reads a slot as a parameter of its own (not counting the
// concentration): the slots a table, a fit and a file list for it.
bool ModelUsesSlot(int model, int slot);

struct TCurveKinetics {
  KineticParameter slot[kKineticSlots];
  double kaKdCovariance = 0;        // from the last completed fit, else 0
  // The same for ka–Rmax and kd–bulk jump, the pairs the checks of a fit
  // look for correlations in; not kept in method files.
  double kaRmaxCovariance = 0;
  double kdBulkCovariance = 0;
  double residualSumOfSquares = 0;  // of this curve at the values the last fit or residual statistics left
  int model = 0;  // KineticModelNumber
  int tableRow = 0;           // row in the kinetic parameter table; 0 when not listed
  int pointsUsed = 0;         // points at or after the fit start in the last residual statistics
  int ownFreeParameters = 0;  // free parameters of this curve in the last residual statistics

  // Once a value changes outside a fit, no covariance of the fit holds.
  void ForgetCovariances() { kaKdCovariance = kaRmaxCovariance = kdBulkCovariance = 0; }
};

// The surface's binding capacity, RU: Rmax, with the heterogeneous model's
// second site added; what "percent of Rmax" is a percentage of.
double BindingCapacity(const TCurveKinetics& record);

// ka and km (and ka2 of the heterogeneous model) are per concentration unit: when the curve's concentrations are
// divided by `factor` (a mass per volume made molar by its analyte's MW, or
// an MW changed), they and their errors are multiplied by it, so that the
// curve's model, kd and KD in the new unit stay as they were. Texts that
// show a value are written anew.
void RescaleConcentrationUnit(TCurveKinetics& record, double factor);

// The record's model at n times (kinetic_models.h); 0 on success, else a fit
// result code: 6 when a Lambert W term failed, 10 for an arithmetic fault or
// an unknown model. Model 0 is 0 everywhere; n < 1 does nothing.
int EvaluateModel(TCurveKinetics& record, const double* times, double* values, int n);

}  // namespace kelvaris
