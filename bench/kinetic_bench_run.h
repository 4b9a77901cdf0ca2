// A noisy global 1:1 or mass-transport run the kinetic benches fit: 8
// concentrations (1 nM doubling) of one analyte sharing ka, kd and Rmax
// (and km), 400 s sampled evenly, injection 20..200 s, starting values 20 %
// off the true ones.
#pragma once

#include <vector>

#include "analysis/kinetic_model.h"

namespace kelvaris::bench {

inline constexpr double kTb = 20, kTe = 200;

struct KineticBenchRun {
  std::vector<TCurveKinetics> records;
  std::vector<double> times, responses;
  std::vector<const double*> timePtr, responsePtr;
  std::vector<int> counts, raw;
};

// `model` 2 (ka kd) or 3 (km ka kd); `curves` x `points`.
KineticBenchRun MakeKineticBenchRun(int model, int curves, int points);

}  // namespace kelvaris::bench
