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
#include "kinetic_bench_run.h"

namespace kelvaris::bench {

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int IntervalBench(int curves, int points) {
  double fitMs = 1e30, intervalMs = 1e30;
  FitIntervals last;
  for (int attempt = 0; attempt < 3; ++attempt) {
    KineticBenchRun run = MakeKineticBenchRun(2, curves, points);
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
