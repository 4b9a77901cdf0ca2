// Profile intervals of a 1:1 global fit: 8 concentrations of one analyte
// sharing ka, kd and Rmax, 2 000 points each. Goal: all the intervals (ka,
// Rmax, kd and KD) within 20 times the fit's own time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include "analysis/fit_status.h"
#include "analysis/kinetic_intervals.h"
#include "bench.h"

namespace kelvaris::bench {

namespace {

struct Run {
  std::vector<TCurveKinetics> records;
  std::vector<double> times, responses;
  std::vector<const double*> timePtr, responsePtr;
  std::vector<int> counts, raw;
};

Run MakeRun(int curves, int points) {
  Run run;
  const double step = 400.0 / points;
  unsigned noise = 1;
  run.times.resize(static_cast<std::size_t>(curves) * points);
  run.responses.resize(run.times.size());
  for (int c = 0; c < curves; ++c) {
    TCurveKinetics r;
    r.model = 2;
    r.slot[ksConc].value = 1e-9 * std::pow(2.0, c);
    r.slot[ksKa].value = 2e5;
    r.slot[ksKd].value = 5e-3;
    r.slot[ksRmax].value = 40;
    r.slot[ksStart].value = 20;
    r.slot[ksStop].value = 200;
    double* t = run.times.data() + static_cast<std::size_t>(c) * points;
    double* y = run.responses.data() + static_cast<std::size_t>(c) * points;
    for (int i = 0; i < points; ++i) t[i] = i * step;
    EvaluateModel(r, t, y, points);
    for (int i = 0; i < points; ++i) {
      noise = noise * 1103515245u + 12345u;
      y[i] += 0.2 * (static_cast<double>((noise >> 8) & 0xFFFF) / 65535.0 - 0.5);
    }
    for (int slot : {ksKa, ksKd, ksRmax}) {
      r.slot[slot].value *= 1.2;
      r.slot[slot].fit = 1;
      r.slot[slot].linked = c > 0;
    }
    run.records.push_back(r);
    run.timePtr.push_back(t);
    run.responsePtr.push_back(y);
    run.counts.push_back(points);
    run.raw.push_back(c);
  }
  return run;
}

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int IntervalBench(int curves, int points) {
  double fitMs = 1e30, intervalMs = 1e30;
  FitIntervals last;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Run run = MakeRun(curves, points);
    const KineticFitCurves data{run.timePtr, run.responsePtr, run.counts, run.raw};
    auto t0 = std::chrono::steady_clock::now();
    if (const int code = RunKineticFit(0, curves - 1, data, {}, FitControl{}, run.records)) {
      std::cerr << "the fit ended with " << FitStatusText(code) << "\n";
      return 1;
    }
    fitMs = std::min(fitMs, Ms(t0));
    t0 = std::chrono::steady_clock::now();
    last = KineticIntervals(0, curves - 1, data, FitControl{}, run.records, {});
    intervalMs = std::min(intervalMs, Ms(t0));
  }
  if (!last.complete) {
    std::cerr << "the intervals could not be computed\n";
    return 1;
  }
  std::printf("intervals of a 1:1 fit %d curves x %d points (%zu parameters): %.1f ms, fit %.1f ms: %.1f x (goal <= 20 x)\n",
              curves, points, last.parameters.size(), intervalMs, fitMs, intervalMs / fitMs);
  return 0;
}

}  // namespace kelvaris::bench
