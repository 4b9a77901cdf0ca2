// Profile intervals of a 1:1 global fit: 8 concentrations of one analyte
// sharing ka, kd and Rmax, 2 000 points each. Goal: all the intervals (ka,
// Rmax, kd and KD) within 20 times the fit's own time. Beside it, when
// python3-scipy is there, an independent profile of the same points with
// scipy (bench/interval_scipy_bench.py): its time, and how far its bounds
// are from ours.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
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

// The order in which the scipy script prints its bounds.
constexpr std::array<const char*, 4> kProfiled = {"ka", "kd", "rmax", "KD"};

struct ScipyProfile {
  double ms = -1;  // negative: not run
  std::vector<double> bounds;  // lower and upper per kProfiled name, NaN for an open side
};

// The run's points and starting values, as the scipy script reads them.
void WritePoints(const KineticBenchRun& run, int points, const std::filesystem::path& file) {
  std::ofstream out(file);
  out.precision(17);
  out << 2 << " " << kTb << " " << kTe << "\n";
  for (std::size_t c = 0; c < run.records.size(); ++c) {
    out << run.records[c].slot[ksConc].value;
    for (int i = 0; i < points; ++i) out << " " << run.timePtr[c][i] << " " << run.responsePtr[c][i];
    out << "\n";
  }
  const TCurveKinetics& r = run.records[0];
  out << r.slot[ksKa].value << " " << r.slot[ksKd].value << " " << r.slot[ksRmax].value << "\n";
}

ScipyProfile RunScipy(const KineticBenchRun& run, int points) {
  ScipyProfile out;
  if (std::system("/usr/bin/python3 -c 'import scipy' 2>/dev/null") != 0) return out;
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kelvaris_interval_bench.txt";
  WritePoints(run, points, file);
  const std::string command =
      "/usr/bin/python3 " KELVARIS_BENCH_DIR "/interval_scipy_bench.py " + file.string() + " 2>/dev/null";
  if (std::FILE* p = popen(command.c_str(), "r")) {
    double ms = 0;
    if (std::fscanf(p, "%lf", &ms) == 1) {
      char word[64];
      while (out.bounds.size() < 2 * kProfiled.size() && std::fscanf(p, "%63s", word) == 1)
        out.bounds.push_back(std::strtod(word, nullptr));
      if (out.bounds.size() == 2 * kProfiled.size()) out.ms = ms;
    }
    pclose(p);
  }
  std::filesystem::remove(file);
  return out;
}

// The largest relative difference between our bounds and scipy's; +inf
// when a side is open in one and not the other, or a parameter is missing.
double LargestDifference(const FitIntervals& ours, const std::vector<double>& scipy) {
  double largest = 0;
  for (std::size_t k = 0; k < kProfiled.size(); ++k) {
    const auto p = std::find_if(ours.parameters.begin(), ours.parameters.end(),
                                [&](const ParameterInterval& q) { return q.name == kProfiled[k]; });
    if (p == ours.parameters.end()) return INFINITY;
    const IntervalSide* sides[] = {&p->lower, &p->upper};
    for (int s = 0; s < 2; ++s) {
      const double theirs = scipy[2 * k + static_cast<std::size_t>(s)];
      if (sides[s]->open || std::isnan(theirs)) {
        if (sides[s]->open != std::isnan(theirs)) return INFINITY;
        continue;
      }
      largest = std::max(largest, std::abs(sides[s]->value - theirs) / std::abs(theirs));
    }
  }
  return largest;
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
  std::printf("intervals of a 1:1 fit %d curves x %d points (%zu parameters): %.1f ms, fit %.1f ms: %.1f x (goal <= 20 x)",
              curves, points, last.parameters.size(), intervalMs, fitMs, intervalMs / fitMs);
  const ScipyProfile scipy = RunScipy(MakeKineticBenchRun(2, curves, points), points);
  if (scipy.ms >= 0) {
    const double difference = LargestDifference(last, scipy.bounds);
    std::printf("; scipy profile %.1f ms, ", scipy.ms);
    if (std::isinf(difference))
      std::printf("an interval open on one side only in one of them\n");
    else
      std::printf("bounds %s scipy's: largest relative difference %.1e\n", difference <= 1e-5 ? "agree with" : "differ from",
                  difference);
  } else if (std::system("/usr/bin/python3 -c 'import scipy' 2>/dev/null") != 0)
    std::printf("; scipy not installed (python3-scipy)\n");
  else
    std::printf("; the scipy profile failed\n");
  return 0;
}

}  // namespace kelvaris::bench
