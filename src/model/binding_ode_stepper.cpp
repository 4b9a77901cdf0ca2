#include "model/binding_ode_stepper.h"

#include <boost/numeric/odeint/stepper/rosenbrock4.hpp>
#include <boost/numeric/odeint/stepper/rosenbrock4_controller.hpp>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kelvaris {

namespace {

namespace odeint = boost::numeric::odeint;
using State = boost::numeric::ublas::vector<double>;
using Matrix = boost::numeric::ublas::matrix<double>;
using Stepper = odeint::rosenbrock4<double>;

// Far beyond what a sensorgram needs at any tolerance here: reaching it
// means the rates make the system unsolvable.
constexpr int kMaxStepsPerSegment = 200000;

// The rates and the concentration flowing now; states are AB and AB2 (RU).
struct Flow {
  BivalentOdeRates r;
  double c = 0;
};

struct Derivative {
  const Flow* f;
  void operator()(const State& x, State& dxdt, double) const {
    const BivalentOdeRates& r = f->r;
    const double free = r.rmax1 - x[0] - 2 * x[1];
    const double bridging = r.ka2 * x[0] * free - r.kd2 * x[1];
    dxdt[0] = r.ka1 * f->c * free - r.kd1 * x[0] - bridging;
    dxdt[1] = bridging;
  }
};

struct Jacobian {
  const Flow* f;
  void operator()(const State& x, Matrix& j, double, State& dfdt) const {
    const BivalentOdeRates& r = f->r;
    const double free = r.rmax1 - x[0] - 2 * x[1];
    const double dBridgeDab = r.ka2 * (free - x[0]);
    const double dBridgeDab2 = -2 * r.ka2 * x[0] - r.kd2;
    j(0, 0) = -r.ka1 * f->c - r.kd1 - dBridgeDab;
    j(0, 1) = -2 * r.ka1 * f->c - dBridgeDab2;
    j(1, 0) = dBridgeDab;
    j(1, 1) = dBridgeDab2;
    dfdt[0] = dfdt[1] = 0;
  }
};

// The step-size history belongs to the segment it was learnt in: a new
// injection or the buffer after it starts afresh.
class SegmentController : public odeint::rosenbrock4_controller<Stepper> {
 public:
  SegmentController(double atol, double rtol) : odeint::rosenbrock4_controller<Stepper>(atol, rtol) {}
  void Restart() {
    m_first_step = true;
    m_last_rejected = false;
    m_err_old = m_dt_old = 0;
  }
};

}  // namespace

struct BivalentStepper::Workspace {
  Workspace(const BivalentOdeRates& r, const OdeTolerance& tol)
      : flow{r}, controller(tol.absolute * std::max(std::fabs(r.rmax1), 1e-300), tol.relative),
        x(2, 0.0), next(2, 0.0), at(2, 0.0) {}

  // A first step far below the fastest rate's time scale; the controller
  // grows it within a few steps.
  double FirstStep(double length) const {
    const double fastest = flow.r.ka1 * flow.c + flow.r.kd1 + flow.r.ka2 * flow.r.rmax1 + flow.r.kd2;
    return fastest > 0 && std::isfinite(fastest) ? std::min(length, 1e-4 / fastest) : length;
  }

  Flow flow;
  SegmentController controller;
  State x, next, at;
};

BivalentStepper::BivalentStepper(const BivalentOdeRates& rates, const OdeTolerance& tolerance)
    : w_(std::make_unique<Workspace>(rates, tolerance)) {}

BivalentStepper::~BivalentStepper() = default;

bool BivalentStepper::Advance(double start, double end, double c, double bulk, const double* times, double* values,
                              int n, int& i) {
  if (!(end > start)) return true;
  Workspace& w = *w_;
  w.flow.c = c;
  w.controller.Restart();
  const std::pair<Derivative, Jacobian> system{Derivative{&w.flow}, Jacobian{&w.flow}};
  double t = start, dt = w.FirstStep(end - start);
  for (int steps = 0; t < end && i < n; ++steps) {
    if (steps > kMaxStepsPerSegment || !(dt > 0) || !std::isfinite(dt)) return false;
    const bool landing = t + dt >= end;
    if (landing) dt = end - t;
    const double from = t;
    if (w.controller.try_step(system, w.x, t, w.next, dt) != odeint::success) continue;
    if (landing) t = end;  // the edge itself, not a sum that rounded near it
    if (!std::isfinite(w.next[0]) || !std::isfinite(w.next[1])) return false;
    w.controller.stepper().prepare_dense_output();
    for (; i < n && times[i] <= t; ++i) {
      w.controller.stepper().calc_state(times[i], w.at, w.x, from, w.next, t);
      values[i] = w.at[0] + w.at[1] + bulk;
    }
    w.x.swap(w.next);
  }
  return true;
}

}  // namespace kelvaris
