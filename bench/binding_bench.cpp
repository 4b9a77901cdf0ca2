// The closed-form binding models over a single-cycle schedule of five
// injections of rising concentration, 8 curves x 2 000 points, beside the
// one-injection 1:1 model on the same points. Goal: each chained model
// within a few times the one-injection 1:1 evaluation, so that a fit over a
// single-cycle run costs about what a multi-cycle one does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <vector>

#include "model/binding_models.h"
#include "model/curve_kinetics.h"
#include "model/kinetic_models.h"

namespace kelvaris::bench {

namespace {

constexpr int kRepeats = 20;

// The best of three runs of `evaluateAll` repeated kRepeats times, per run
// of every curve, in ms.
template <class F>
double BestMs(F evaluateAll) {
  double best = 1e30;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < kRepeats; ++r) evaluateAll();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, ms / kRepeats);
  }
  return best;
}

}  // namespace

int BindingClosedFormBench(int curves, int points) {
  const double step = 1200.0 / points;
  std::vector<double> times(points), values(points);
  for (int i = 0; i < points; ++i) times[i] = i * step;
  std::vector<BindingInjection> schedule;
  for (int k = 0; k < 5; ++k) schedule.push_back({100 + 180.0 * k, 160 + 180.0 * k, 6.25e-9 * (1 << k)});
  // Each curve its own rates, as in a fit with local constants.
  auto ratesOf = [](int curve) {
    return BindingRates{.ka1 = 2e5 * (1 + 0.1 * curve), .kd1 = 5e-3, .rmax1 = 80, .ka2 = 4e-3, .kd2 = 1e-3,
                        .rmax2 = 30, .km = 1e7, .drift = 0.01, .bulk = 3};
  };
  int code = 0;
  std::printf("binding %d curves x %d points, 5 injections:", curves, points);
  const struct {
    BindingModel model;
    const char* name;
  } models[] = {{BindingModel::OneToOne, "1:1"},           {BindingModel::MassTransport, "mass transport"},
                {BindingModel::Heterogeneous, "heterogeneous"}, {BindingModel::TwoState, "two-state"},
                {BindingModel::Drift, "drift"}};
  for (const auto& m : models) {
    const double ms = BestMs([&] {
      for (int c = 0; c < curves; ++c)
        code |= EvaluateBinding(m.model, ratesOf(c), schedule, times.data(), values.data(), points) != 0;
    });
    std::printf(" %s %.3f ms;", m.name, ms);
  }
  TCurveKinetics record;
  record.slot[ksConc].value = 100e-9;
  record.slot[ksKd].value = 5e-3;
  record.slot[ksRmax].value = 80;
  record.slot[ksStart].value = 100;
  record.slot[ksStop].value = 880;
  record.slot[ksJump].value = 3;
  const double ms = BestMs([&] {
    for (int c = 0; c < curves; ++c) {
      record.slot[ksKa].value = ratesOf(c).ka1;
      code |= EvaluateOneToOne(record, times.data(), values.data(), points) != 0;
    }
  });
  std::printf(" one-injection 1:1 %.3f ms\n", ms);
  if (code) std::cerr << "a binding model refused its values\n";
  return code;
}

}  // namespace kelvaris::bench
