// The bivalent system's stepper, the only code that sees Boost.Odeint.
// This header and its unit stay C++17: Boost 1.74's uBLAS, which rosenbrock4
// stores its states and Jacobian in, calls std::allocator members that C++20
// removed, so binding_ode_stepper.cpp is compiled as C++17 (CMakeLists.txt).
#pragma once

#include <memory>

namespace kelvaris {

struct OdeTolerance {
  double relative = 1e-10;
  double absolute = 1e-12;  // times rmax1, in RU: the states start at 0, where only this one bounds the error
};

struct BivalentOdeRates {
  double ka1, kd1, rmax1, ka2, kd2;
};

// One integrator for a whole evaluation: its vectors and matrices are made
// once and reused by every segment and step. The state (AB, AB2) starts at 0.
class BivalentStepper {
 public:
  BivalentStepper(const BivalentOdeRates& rates, const OdeTolerance& tolerance);
  ~BivalentStepper();
  BivalentStepper(const BivalentStepper&) = delete;
  BivalentStepper& operator=(const BivalentStepper&) = delete;

  // Integrates from `start` to exactly `end` with analyte at `c` (M)
  // flowing, writing AB + AB2 + `bulk` at every time in (start, end] from
  // times[i] on and advancing i; stops early once i reaches n. False when
  // the integration fails or the state stops being finite.
  bool Advance(double start, double end, double c, double bulk, const double* times, double* values, int n,
               int& i);

 private:
  struct Workspace;
  std::unique_ptr<Workspace> w_;
};

}  // namespace kelvaris
