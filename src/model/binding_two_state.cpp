#include <cmath>

#include "model/binding_segments.h"

namespace kelvaris::binding {

TwoStateSegment::TwoStateSegment(double ka1, double kd1, double rmax, double ka2, double kd2, double c) {
  const double p = c * ka1;
  // z' = A·z + b with the free sites B = rmax − AB − AB* written out.
  a11_ = -(p + kd1 + ka2);
  a12_ = kd2 - p;
  a21_ = ka2;
  a22_ = -kd2;
  b1_ = p * rmax;
  // The determinant from the rates: a sum of products, no cancellation.
  const double det = p * (kd2 + ka2) + kd1 * kd2;
  const double half = (a11_ + a22_) / 2, gap = (a11_ - a22_) / 2;
  const double disc = gap * gap + a12_ * a21_;
  if (disc < 0) {
    // Three states in a chain with rates >= 0 have real eigenvalues; a
    // complex pair needs a rate below 0, and then det = s² + ω² > 0.
    complex_ = true;
    halfTrace_ = half;
    omega_ = std::sqrt(-disc);
    return;
  }
  // The larger one without cancellation, the other from the product: the
  // pair keeps the characteristic polynomial even when they nearly meet.
  const double root = std::sqrt(disc);
  far_ = half <= 0 ? half - root : half + root;
  near_ = far_ != 0 ? det / far_ : 0;
}

TwoStateSegment::State TwoStateSegment::At(const State& z0, double dt) const {
  if (complex_) return Oscillating(z0, dt);
  // e^{A·dt} = e^{near·dt}·I + dt·exp[far·dt, near·dt]·M and
  // ∫0^dt e^{A·τ} dτ = dt·φ1(near·dt)·I + dt²·exp[0, far·dt, near·dt]·M
  // with M = A − near·I (Cayley–Hamilton): exact, also for equal
  // eigenvalues, and each divided difference is evaluated without cancelling.
  const double xs = near_ * dt, xf = far_ * dt;
  const double decay = std::exp(xs);
  const double d1 = dt * ExpDividedDifference(xf, xs);
  // Buffer brings no input: the second divided difference is not needed.
  const double d2 = b1_ == 0 ? 0 : dt * dt * ExpDividedDifference2(xf, xs);
  const double input = b1_ == 0 ? 0 : dt * Phi1(xs) * b1_;
  const double w0 = d1 * z0[0] + d2 * b1_, w1 = d1 * z0[1];
  return {decay * z0[0] + input + (a11_ - near_) * w0 + a12_ * w1, decay * z0[1] + a21_ * w0 + (a22_ - near_) * w1};
}

TwoStateSegment::State TwoStateSegment::Oscillating(const State& z0, double dt) const {
  const double det = halfTrace_ * halfTrace_ + omega_ * omega_;
  const State eq{-a22_ * b1_ / det, a21_ * b1_ / det};
  const double u0 = z0[0] - eq[0], u1 = z0[1] - eq[1];
  const double scale = std::exp(halfTrace_ * dt);
  const double cosine = scale * std::cos(omega_ * dt), sine = scale * std::sin(omega_ * dt) / omega_;
  return {eq[0] + cosine * u0 + sine * ((a11_ - halfTrace_) * u0 + a12_ * u1),
          eq[1] + cosine * u1 + sine * (a21_ * u0 + (a22_ - halfTrace_) * u1)};
}

}  // namespace kelvaris::binding
