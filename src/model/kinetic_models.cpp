#include "model/kinetic_models.h"

#include <algorithm>
#include <cmath>

namespace kelvaris {

namespace {

// The closed forms lose nothing in double precision, and extended
// precision made every exponential several times slower.
using Real = double;

constexpr int kOk = 0, kWCalcFailed = 6, kMathError = 10;

Real SafeExpL(Real x) {
  if (x > 700) return 1e300;
  if (x < -700) return 0;
  return std::exp(x);
}

// Halley's iteration for W0 from w; false when 20 steps do not settle. A
// step below `early` (relative) is the last: Halley's error after it is of
// the order of its cube.
template <class T>
bool HalleySteps(T x, T& w, T early = 0) {
  for (int i = 0; i < 20; ++i) {
    const T ew = std::exp(w);
    const T f = w * ew - x;
    if (f == 0) return true;  // exact, also at the branch point -1/e
    const T step = f / (ew * (w + 1) - f * (w + 2) / (2 * (w + 1)));
    w -= step;
    if (std::fabs(step) < std::max(T(4e-16), early) * (std::fabs(w) + 1)) return std::isfinite(w);
  }
  return false;
}

// The same from the usual starting value.
template <class T>
bool HalleyLambertW(T x, T& w) {
  const T e = std::exp(T(1));
  if (x >= 1) {
    w = std::log(x);
  } else {
    const T p = std::sqrt(2 * (e * x + 1));
    w = p - 1 - p * p / 3 + T(11) / 72 * p * p * p;
  }
  if (x > 3) w -= std::log(w);
  return HalleySteps(x, w);
}

// W0 starting from the W of a nearby argument (the previous time of a
// curve) when there is one away from the branch point: a step or two
// instead of four or five.
double LambertWNear(double x, double& previous, bool& error) {
  double w = previous;
  // The start keeps Halley on the principal branch (W0 >= -1).
  if (!(std::isfinite(w) && w > -0.9 && x >= -0.36787944117144233 && x != 0 && HalleySteps(x, w, 1e-6) && w >= -1))
    w = LambertW(x, error);
  previous = w;
  return w;
}

struct Window {
  Real tb, te, bulk;
};

Window InjectionOf(const TCurveKinetics& r) {
  return {r.slot[ksStart].value, r.slot[ksStop].value, r.slot[ksJump].value};
}

// Writes one response; a value that is not finite is an arithmetic fault.
bool Put(double* out, Real value) {
  *out = static_cast<double>(value);
  return std::isfinite(*out);
}

// Models 2 and 3 without usable constants: the bulk jump during the
// injection alone.
int BulkOnly(const Window& w, const double* times, double* values, int n) {
  for (int i = 0; i < n; ++i) values[i] = times[i] > w.tb && times[i] <= w.te ? static_cast<double>(w.bulk) : 0;
  return kOk;
}

}  // namespace

double SafeExp(double x) { return static_cast<double>(SafeExpL(x)); }

double LambertW(double x, bool& error) {
  if (x < -0.36787944117144233) {
    error = true;
    return 0;
  }
  if (x == 0) return 0;
  double w;
  if (HalleyLambertW<double>(x, w)) return w;
  long double wl;
  if (HalleyLambertW<long double>(x, wl)) return static_cast<double>(wl);
  error = true;
  return 0;
}

int EvaluateKdOnly(const TCurveKinetics& r, const double* times, double* values, int n) {
  const Window w = InjectionOf(r);
  const Real kd = r.slot[ksKd].value, r0 = r.slot[ksA0].value;
  bool finite = true;
  for (int i = 0; i < n; ++i) {
    const Real t = times[i];
    Real v = 0;
    if (t > w.te) {
      // A plain exponential, limited so that far into the dissociation the
      // response is R0 e^-100 rather than 0.
      Real x = kd * (t - w.te);
      if (x > 100) x = 100;
      if (x < -100) x = -100;
      v = r0 * std::exp(-x);
    } else if (t > w.tb) {
      v = r0 + w.bulk;
    }
    finite &= Put(values + i, v);
  }
  return finite ? kOk : kMathError;
}

int EvaluateOneToOne(const TCurveKinetics& r, const double* times, double* values, int n) {
  const Window w = InjectionOf(r);
  const Real c = r.slot[ksConc].value, ka = r.slot[ksKa].value, kd = r.slot[ksKd].value, rmax = r.slot[ksRmax].value;
  const Real kobs = c * ka + kd;
  if (!(kobs > 0 && c > 0 && ka > 0 && rmax > 0)) return BulkOnly(w, times, values, n);
  const Real req = c * ka * rmax / kobs;
  const Real atEnd = req * (1 - SafeExpL(-kobs * (w.te - w.tb)));
  bool finite = true;
  for (int i = 0; i < n; ++i) {
    const Real t = times[i];
    Real v = 0;
    if (t > w.te)
      v = atEnd * SafeExpL(-kd * (t - w.te));
    else if (t > w.tb)
      v = req * (1 - SafeExpL(-kobs * (t - w.tb))) + w.bulk;
    finite &= Put(values + i, v);
  }
  return finite ? kOk : kMathError;
}

int EvaluateMassTransport(const TCurveKinetics& r, const double* times, double* values, int n) {
  const Window w = InjectionOf(r);
  const Real c = r.slot[ksConc].value, km = r.slot[ksKm].value, ka = r.slot[ksKa].value, kd = r.slot[ksKd].value,
             rmax = r.slot[ksRmax].value;
  const Real kobs = c * ka + kd;
  if (!(kobs > 0 && c > 0 && ka > 0 && km > 0 && rmax > 0)) return BulkOnly(w, times, values, n);
  const Real req = rmax * c * ka / kobs;
  const Real dtot = kobs * km + ka * kd * rmax;
  if (dtot == 0) return kMathError;
  const Real tau = c * ka * ka * rmax / dtot;
  if (tau == 0) return kMathError;
  const Real h = kobs * kobs * km / dtot;
  const Real f = ka * rmax + km;
  if (f == 0) return kMathError;
  const Real kf = km / f, capacity = f / ka;
  if (capacity == 0) return kMathError;

  bool wFailed = false;
  double associationW = NAN, dissociationW = NAN;  // at the previous time
  auto association = [&](Real t) {
    return req * (1 - LambertWNear(tau * SafeExpL(tau - h * (t - w.tb)), associationW, wFailed) / tau);
  };
  // The response at te, needed only by points of the dissociation.
  Real atEnd = 0;
  bool atEndKnown = false;
  bool finite = true;
  for (int i = 0; i < n; ++i) {
    const Real t = times[i];
    Real v = 0;
    if (t > w.te && !atEndKnown) {
      atEnd = association(w.te);
      atEndKnown = true;
    }
    if (t > w.te)
      v = -capacity *
          LambertWNear(-(atEnd / capacity) * SafeExpL(-(kf * kd * (t - w.te) + atEnd / capacity)), dissociationW, wFailed);
    else if (t > w.tb)
      v = association(t) + w.bulk;
    finite &= Put(values + i, v);
  }
  if (!finite) return kMathError;
  return wFailed ? kWCalcFailed : kOk;
}

}  // namespace kelvaris
