#include <cmath>

#include "model/binding_segments.h"
#include "model/kinetic_models.h"

namespace kelvaris::binding {

namespace {

constexpr double kBranchPoint = -0.36787944117144233;  // −1/e

// Halley's iteration for W0 from a start near the answer; false when it
// does not settle. A step below 1e-6 (relative) is the last: the error
// after it is of the order of its cube.
bool HalleyFrom(double x, double& w) {
  for (int i = 0; i < 20; ++i) {
    const double ew = std::exp(w);
    const double f = w * ew - x;
    if (f == 0) return true;
    const double step = f / (ew * (w + 1) - f * (w + 2) / (2 * (w + 1)));
    w -= step;
    if (std::fabs(step) < 1e-6 * (std::fabs(w) + 1)) return std::isfinite(w) && w >= -1;
  }
  return false;
}

// W0(e^L) for L large enough that e^L overflows: w + ln w = L by Newton
// from w = L − ln L, which is already within ln L / L.
double LambertWOfExp(double logX) {
  double w = logX - std::log(logX);
  for (int i = 0; i < 8; ++i) {
    const double step = (w + std::log(w) - logX) / (1 + 1 / w);
    w -= step;
    if (std::fabs(step) < 1e-16 * w) break;
  }
  return w;
}

}  // namespace

MassTransportSegment::MassTransportSegment(double km, double ka, double kd, double rmax, double c) : ka_(ka) {
  const double p = c * ka, kobs = p + kd;
  kind_ = Kind::Constant;
  // No transport, or neither binding nor release: nothing changes.
  if (km == 0 || kobs == 0) {
    fault = kobs == 0 && p != 0;  // only rates below 0 get here
    return;
  }
  req_ = p * rmax / kobs;
  // The denominator km + ka·(rmax − R) written about the equilibrium:
  // d + ka·u with u = req − R, and du/dt = −km·kobs·u/(d + ka·u).
  d_ = km + ka * rmax * kd / kobs;
  if (d_ == 0) {
    fault = true;
    return;
  }
  h_ = km * kobs / d_;
  kind_ = ka == 0 ? Kind::Exponential : Kind::LambertW;
}

double MassTransportSegment::At(double r0, double dt) {
  if (dt == 0 || kind_ == Kind::Constant) return r0;
  if (kind_ == Kind::Exponential) return req_ + (r0 - req_) * std::exp(-h_ * dt);
  // With y = ka·u/d: y·e^y = y0·e^y0·e^(−h·dt), so y = W0(...); y0 >= −1
  // holds whenever R <= rmax.
  const double y0 = ka_ * (req_ - r0) / d_;
  if (y0 == 0) return req_;
  if (y0 < -1) {
    failed = true;
    return 0;
  }
  const double exponent = y0 - h_ * dt;
  double y;
  if (y0 > 0 && exponent > 600) {
    y = LambertWOfExp(std::log(y0) + exponent);
  } else {
    const double x = y0 * std::exp(exponent);
    y = previousW_;
    if (x == 0) {
      y = 0;
    } else if (!(std::isfinite(y) && y > -0.9 && x >= kBranchPoint && HalleyFrom(x, y))) {
      bool error = false;
      y = LambertW(x, error);
      failed |= error;
    }
    previousW_ = y;
  }
  return req_ - d_ * y / ka_;
}

}  // namespace kelvaris::binding
