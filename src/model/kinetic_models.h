// The kinetic binding models: the response of one injection of analyte at
// concentration C from the injection begin tb to its end te (association),
// then buffer (dissociation). Before and at tb every model gives 0.
//   1  kd only: the dissociation of a response R0 that stood at te
//   2  ka, kd: the 1:1 interaction
//   3  km, ka, kd: the 1:1 interaction limited by mass transport
// EvaluateModel (curve_kinetics.h) picks one of these by the record's model.
#pragma once

#include "model/curve_kinetics.h"

namespace kelvaris {

// exp(x) within [-700, 700]; 1e300 above and 0 below, so that a model far
// outside sensible values stays finite.
double SafeExp(double x);

// The principal branch W0 of the Lambert W function (W e^W = x). Below -1/e,
// or when the Halley iteration does not settle in double nor in extended
// precision, sets `error` and returns 0.
double LambertW(double x, bool& error);

// The models' responses at n times; 0, 6 (a Lambert W term could not be
// evaluated; the responses are still written) or 10 (a zero denominator or a
// response that is not finite).
int EvaluateKdOnly(const TCurveKinetics& record, const double* times, double* values, int n);
int EvaluateOneToOne(const TCurveKinetics& record, const double* times, double* values, int n);
int EvaluateMassTransport(const TCurveKinetics& record, const double* times, double* values, int n);

}  // namespace kelvaris
