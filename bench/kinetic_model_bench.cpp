// The kinetic models in a global fit: 8 concentrations of one analyte
// sharing ka, kd and Rmax (and km), 2 000 points each, fitted from starting
// values 20 % off, beside scipy's least_squares on the same points when
// python3-scipy is there. Goals: the 1:1 fit no slower than scipy's, the
// mass-transport fit within 3 times the 1:1 fit.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "analysis/fit_status.h"
#include "analysis/kinetic_fit.h"
#include "bench.h"
#include "kinetic_bench_run.h"

namespace kelvaris::bench {

namespace {

// scipy's time on the same points and start, or a negative number.
double ScipyMs(const KineticBenchRun& run, int model, int points, int& evaluations) {
  if (std::system("/usr/bin/python3 -c 'import scipy' 2>/dev/null") != 0) return -1;
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kelvaris_kinetic_bench.txt";
  {
    std::ofstream out(file);
    out.precision(17);
    out << model << " " << kTb << " " << kTe << "\n";
    for (std::size_t c = 0; c < run.records.size(); ++c) {
      out << run.records[c].slot[ksConc].value;
      for (int i = 0; i < points; ++i) out << " " << run.timePtr[c][i] << " " << run.responsePtr[c][i];
      out << "\n";
    }
    const TCurveKinetics& r = run.records[0];
    if (model == 3) out << r.slot[ksKm].value << " ";
    out << r.slot[ksKa].value << " " << r.slot[ksKd].value << " " << r.slot[ksRmax].value << "\n";
  }
  const std::string command =
      "/usr/bin/python3 " KELVARIS_BENCH_DIR "/kinetic_scipy_bench.py " + file.string() + " 2>/dev/null";
  double ms = -1;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    if (std::fscanf(p, "%lf %d", &ms, &evaluations) != 2) ms = -1;
    pclose(p);
  }
  std::filesystem::remove(file);
  return ms;
}

}  // namespace

int KineticModelBench(int curves, int points) {
  int code = 0;
  double oneToOneMs = 0;
  for (int model : {2, 3}) {
    double best = 1e30;
    int result = 0, iterations = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      KineticBenchRun run = MakeKineticBenchRun(model, curves, points);
      const KineticFitCurves data{run.timePtr, run.responsePtr, run.counts, run.raw};
      const FitProgress progress = [&](int a, int b, double, double) {
        if (b == -3 || b == -4) iterations = a;
        return 0;
      };
      const auto t0 = std::chrono::steady_clock::now();
      result = RunKineticFit(0, curves - 1, data, progress, FitControl{}, run.records);
      best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (result != 0) {
      std::cerr << "the " << (model == 2 ? "1:1" : "mass-transport") << " fit ended with " << FitStatusText(result)
                << "\n";
      code = 1;
      continue;
    }
    if (model == 2) oneToOneMs = best;
    int evaluations = 0;
    const double scipy = ScipyMs(MakeKineticBenchRun(model, curves, points), model, points, evaluations);
    std::printf("kinetic %s fit %d curves x %d points (%d iterations): %.1f ms", model == 2 ? "1:1" : "km ka kd",
                curves, points, iterations, best);
    if (scipy >= 0)
      std::printf("; scipy least_squares %.1f ms (%d evaluations)", scipy, evaluations);
    else
      std::printf("; scipy not installed (python3-scipy)");
    if (model == 3) std::printf("; %.1f x the 1:1 fit", best / oneToOneMs);
    std::printf("\n");
  }
  return code;
}

}  // namespace kelvaris::bench
