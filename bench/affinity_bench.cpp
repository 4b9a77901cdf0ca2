// Affinity speed: the stage built from the Bound stage and every flow cell
// fitted, 4 flow cells x 3 analytes x 12 concentrations, 20 raw points per
// injection in the bound window, with noise so that the fit takes its
// usual number of steps.
#include "affinity_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "analysis/affinity_entries.h"
#include "analysis/affinity_stage.h"
#include "model/experiment.h"
#include "processing/bound_stage.h"
#include "processing/data_stage.h"

namespace kelvaris::bench {

namespace {

// With 40 samples at t = 0..39, the bound window 10..29 holds 20 of them per curve, and there are
// 4 × 3 × 12 = 144 curves in all.
constexpr int kCells = 4, kAnalytes = 3, kConcentrations = 12, kPoints = 40;

// Responses of 0 before 10 s and on the isotherm, with noise, after.
bool MakeRun(TExperiment& e) {
  // If allocation fails, the run is abandoned before any curve is written.
  const int curves = kCells * kAnalytes * kConcentrations;
  if (!e.AllocateStage(stRaw, curves, kPoints)) return false;
  TCurveSet& raw = e.Stage(stRaw);
  // The fixed seed and the linear congruential step below make every build produce the same noise,
  // so timings stay comparable.
  unsigned noise = 1;
  int c = 0;
  for (int cell = 1; cell <= kCells; ++cell)
    for (int analyte = 1; analyte <= kAnalytes; ++analyte)
      for (int i = 0; i < kConcentrations; ++i, ++c) {
        // Concentration rises 2.5-fold per step from 1 nM (i = 11 gives about 23.8 µM). kd is 10
        // nM, 100 nM and 1 µM for analytes 1, 2 and 3.
        const double conc = 1e-9 * std::pow(2.5, i), kd = 1e-8 * std::pow(10.0, analyte - 1);
        // One-site isotherm whose plateau grows with the cell, 45 to 60; for example, cell 2 at
        // conc = kd gives 50 × 0.5 = 25.
        const double bound = (40.0 + 5 * cell) * conc / (kd + conc);
        raw.PointCount[c] = 0;
        for (int t = 0; t < kPoints; ++t) {
          noise = noise * 1103515245u + 12345u;
          // Samples before t = 10 are exactly zero; later ones get noise of ±0.25 from bits 8..23
          // of the generator.
          const double r = t < 10 ? 0 : bound + 0.5 * (static_cast<double>((noise >> 8) & 0xFFFF) / 65535.0 - 0.5);
          raw.Append(c, t, r, 0, t);
        }
        // CurveInfo is indexed by the same c as the curve, and injections are numbered from 1.
        TCurveInfo& info = e.CurveInfo[static_cast<std::size_t>(c)];
        info.FlowCell = cell;
        info.Injection = c + 1;
        info.Analyte = analyte;
        info.Concentration = conc;
        info.AffinityFlags = afKd1Fitted;
      }
  // Ligands are indexed by flow cell 1..kCells, so the list is extended before FitOn is written.
  e.ExtendLigands(kCells);
  for (int cell = 1; cell <= kCells; ++cell) e.Ligands[static_cast<std::size_t>(cell)].FitOn = 1;
  e.DataLoaded = true;
  e.Switches.Bound = true;
  e.WindowSet[stBound] = true;
  if (!RunDataStage(e)) return false;
  // The window "10".."29" matches the samples that carry the isotherm.
  const BoundResult bound = BoundStage(e, {"10", "29", 0, kAnalytes, false});
  return !bound.Failed && !bound.SwitchedOff;
}

}  // namespace

int AffinityBench() {
  TExperiment e;
  if (!MakeRun(e)) {
    std::cerr << "affinity: the run could not be built\n";
    return 1;
  }
  double best = 1e30;
  AffinityResult result;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto t0 = std::chrono::steady_clock::now();
    // Only the last attempt's result is kept and checked below.
    result = RunAffinityStage(e, {1, kAnalytes, false, 0});
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // A failure, or a warning on any flow cell, prints its text and exits 1 without printing a time.
  for (int cell = 1; cell <= kCells; ++cell)
    if (result.Failed || !result.Warnings[static_cast<std::size_t>(cell)].empty()) {
      std::cerr << "affinity: " << (result.Failed ? result.Message : result.Warnings[static_cast<std::size_t>(cell)])
                << "\n";
      return 1;
    }
  std::printf("affinity: %d flow cells x %d analytes x %d concentrations, one site: %.2f ms\n", kCells, kAnalytes,
              kConcentrations, best);
  return 0;
}

}  // namespace kelvaris::bench
