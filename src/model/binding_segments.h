// The closed-form pieces the binding models are chained from: each solves
// one model exactly over one segment of constant concentration (an injection,
// or buffer between and after them) from any state at the segment's start.
// EvaluateClosedFormBinding (binding_models.h) walks the schedule with them.
#pragma once

#include <array>
#include <cmath>

namespace kelvaris::binding {

// (e^x − 1)/x, 1 at 0, without the cancellation of the plain quotient.
inline double Phi1(double x) { return x == 0 ? 1.0 : std::expm1(x) / x; }

// The first and second divided differences of exp: exp[a, b] and
// exp[0, a, b], accurate also when the points come together.
double ExpDividedDifference(double a, double b);
double ExpDividedDifference2(double a, double b);

// A + B <-> AB at concentration c: dR/dt = c·ka·(rmax − R) − kd·R, i.e. R
// relaxes towards c·ka·rmax/kobs at kobs = c·ka + kd. Written as decay plus
// the integrated input so that kobs = 0 and far decays need no special case.
struct OneToOneSegment {
  double kobs, input;
  OneToOneSegment(double ka, double kd, double rmax, double c) : kobs(c * ka + kd), input(c * ka * rmax) {}
  double At(double r0, double dt) const {
    const double x = -kobs * dt;
    // One exponential a point: expm1 where 1 − e^x would cancel, exp where
    // 1 + expm1 would lose a far decay.
    if (x > -0.7) {
      const double m = std::expm1(x);
      return r0 * (1 + m) + (x == 0 ? input * dt : input * dt * m / x);
    }
    const double e = std::exp(x);
    return r0 * e + input * (1 - e) / kobs;
  }
};

// The 1:1 interaction with analyte brought to the surface at km:
//   dR/dt = km·(c·ka·(rmax − R) − kd·R) / (km + ka·(rmax − R)).
// Its implicit solution is inverted with Lambert W; `failed` is set when W
// cannot be evaluated and `fault` when the rates allow no solution.
class MassTransportSegment {
 public:
  MassTransportSegment(double km, double ka, double kd, double rmax, double c);
  double At(double r0, double dt);
  bool failed = false, fault = false;

 private:
  enum class Kind { Constant, Exponential, LambertW } kind_;
  double req_ = 0, d_ = 0, h_ = 0, ka_ = 0;
  double previousW_ = NAN;  // W at the previous time, where Halley starts
};

// A + B <-> AB <-> AB*: a linear system z' = A·z + b in z = (AB, AB*),
// solved through the eigenvalues of the 2x2 matrix A.
class TwoStateSegment {
 public:
  using State = std::array<double, 2>;
  TwoStateSegment(double ka1, double kd1, double rmax, double ka2, double kd2, double c);
  State At(const State& z0, double dt) const;

 private:
  State Oscillating(const State& z0, double dt) const;
  double a11_, a12_, a21_, a22_, b1_;
  double near_ = 0, far_ = 0;         // real eigenvalues, the one nearer 0 first
  double halfTrace_ = 0, omega_ = 0;  // complex pair s ± iω, only for rates below 0
  bool complex_ = false;
};

}  // namespace kelvaris::binding
