#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "model/binding_models.h"
#include "model/binding_segments.h"

namespace kelvaris {

namespace {

using binding::MassTransportSegment;
using binding::OneToOneSegment;
using binding::TwoStateSegment;
using Pair = std::array<double, 2>;

constexpr int kOk = 0, kWCalcFailed = 6, kMathError = 10;

struct HeterogeneousSegment {
  OneToOneSegment first, second;
  Pair At(const Pair& z0, double dt) const { return {first.At(z0[0], dt), second.At(z0[1], dt)}; }
};

double Response(double r) { return r; }
double Response(const Pair& z) { return z[0] + z[1]; }

template <class Segment>
int Status(const Segment&) {
  return kOk;
}
int Status(const MassTransportSegment& s) { return s.fault ? kMathError : s.failed ? kWCalcFailed : kOk; }

// Walks the schedule segment by segment: each injection, then the buffer
// up to the next begin (or for ever after the last), each from the state
// the one before left. `enter(c)` gives the segment's solution at
// concentration c. The state at a segment's end is computed only when a
// later time needs it.
template <class State, class Enter>
int Chain(Enter enter, std::span<const BindingInjection> schedule, double bulk, double drift, const double* times,
          double* values, int n) {
  const double first = schedule.front().begin;
  int i = 0;
  for (; i < n && times[i] <= first; ++i) values[i] = 0;
  State state{};
  int status = kOk;
  bool finite = true;
  auto run = [&](auto segment, double start, double end, double added) {
    for (; i < n && times[i] <= end; ++i) {
      values[i] = Response(segment.At(state, times[i] - start)) + added + drift * (times[i] - first);
      finite &= std::isfinite(values[i]);
    }
    if (i < n) state = segment.At(state, end - start);
    status = std::max(status, Status(segment));
  };
  for (std::size_t k = 0; k < schedule.size() && i < n; ++k) {
    const BindingInjection& injection = schedule[k];
    run(enter(injection.concentration), injection.begin, injection.end, bulk);
    const double next =
        k + 1 < schedule.size() ? schedule[k + 1].begin : std::numeric_limits<double>::infinity();
    if (i < n) run(enter(0.0), injection.end, next, 0.0);
  }
  // Only a time that is not a number is left over.
  for (; i < n; ++i) {
    values[i] = 0;
    finite = false;
  }
  return finite ? status : kMathError;
}

}  // namespace

int EvaluateClosedFormBinding(BindingModel model, const BindingRates& r, std::span<const BindingInjection> schedule,
                              const double* times, double* values, int n) {
  if (n < 1) return kOk;
  if (schedule.empty()) return kMathError;
  auto oneToOne = [&](double c) { return OneToOneSegment(r.ka1, r.kd1, r.rmax1, c); };
  switch (model) {
    case BindingModel::OneToOne:
      return Chain<double>(oneToOne, schedule, r.bulk, 0.0, times, values, n);
    case BindingModel::Drift:
      return Chain<double>(oneToOne, schedule, r.bulk, r.drift, times, values, n);
    case BindingModel::MassTransport: {
      auto enter = [&](double c) { return MassTransportSegment(r.km, r.ka1, r.kd1, r.rmax1, c); };
      return Chain<double>(enter, schedule, r.bulk, 0.0, times, values, n);
    }
    case BindingModel::Heterogeneous: {
      auto enter = [&](double c) {
        return HeterogeneousSegment{oneToOne(c), OneToOneSegment(r.ka2, r.kd2, r.rmax2, c)};
      };
      return Chain<Pair>(enter, schedule, r.bulk, 0.0, times, values, n);
    }
    case BindingModel::TwoState: {
      auto enter = [&](double c) { return TwoStateSegment(r.ka1, r.kd1, r.rmax1, r.ka2, r.kd2, c); };
      return Chain<Pair>(enter, schedule, r.bulk, 0.0, times, values, n);
    }
    default:
      return kMathError;
  }
}

}  // namespace kelvaris
