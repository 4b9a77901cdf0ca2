/*
 * Builds the synthetic global run that the kinetic benches fit. Each curve gets evenly spaced
 * times, then model responses from EvaluateModel on the true constants, then deterministic noise.
 * Its record is then moved to starting values 1.2 times the true ones. Times and responses for all
 * curves sit in two contiguous buffers, and timePtr and responsePtr point into them, so those
 * buffers are sized once before any pointer is taken.
 */
#include "kinetic_bench_run.h"

#include <cmath>
#include <cstddef>

namespace kelvaris::bench {

namespace {

TCurveKinetics Record(int model, double c) {
  TCurveKinetics r;
  r.model = model;
  r.slot[ksConc].value = c;
  r.slot[ksKm].value = 3e8;
  r.slot[ksKa].value = 2e5;
  r.slot[ksKd].value = 5e-3;
  r.slot[ksRmax].value = 40;
  r.slot[ksStart].value = kTb;
  r.slot[ksStop].value = kTe;
  return r;
}

}  // namespace

KineticBenchRun MakeKineticBenchRun(int model, int curves, int points) {
  KineticBenchRun run;
  // The points span 400 s; for example, 2000 points give a 0.2 s step, so the last time is 399.8
  // s.
  const double step = 400.0 / points;
  unsigned noise = 1;
  run.times.resize(static_cast<std::size_t>(curves) * points);
  run.responses.resize(run.times.size());
  for (int c = 0; c < curves; ++c) {
    // Concentration starts at 1 nM and doubles per curve, so curve 7 gets 128 nM.
    TCurveKinetics r = Record(model, 1e-9 * std::pow(2.0, c));
    double* t = run.times.data() + static_cast<std::size_t>(c) * points;
    double* y = run.responses.data() + static_cast<std::size_t>(c) * points;
    for (int i = 0; i < points; ++i) t[i] = i * step;
    EvaluateModel(r, t, y, points);
    for (int i = 0; i < points; ++i) {
      noise = noise * 1103515245u + 12345u;
      // Bits 8..23 of the generator scaled to 0..1 and centred give noise within ±0.1 on each
      // response.
      y[i] += 0.2 * (static_cast<double>((noise >> 8) & 0xFFFF) / 65535.0 - 0.5);
    }
    // The 1.2 factor is applied only after EvaluateModel, so the data carries the true constants
    // and the fit starts 20 % off. km is fitted only for model 3, and every curve after the first
    // is marked linked.
    for (int slot : {ksKm, ksKa, ksKd, ksRmax}) {
      r.slot[slot].value *= 1.2;
      r.slot[slot].fit = slot != ksKm || model == 3;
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

}  // namespace kelvaris::bench
