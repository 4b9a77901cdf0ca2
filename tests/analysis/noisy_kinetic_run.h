// Three injections of one analyte on flow cell 1 (0.5, 1 and 2 uM), a point
// a second from 0 to 300 s, injected from 10 to 110 s, carried into the
// Kinetics stage. With noise, the uniform sequence of
// tools/kinetic_reference_fit.py rounded to 0.001 RU as it does, so that
// the scipy references of the fit and of its intervals hold for these points.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "analysis/kinetic_stage.h"
#include "model/experiment.h"
#include "processing/stage_test_run.h"

namespace kelvaris::test {

constexpr double kInjectedConcentrations[] = {0.5e-6, 1e-6, 2e-6};

struct KineticTruth {
  int model;
  double km, ka, kd, rmax;
};

inline double SimulateKinetic(const KineticTruth& truth, double c, double t) {
  TCurveKinetics r;
  r.model = truth.model;
  r.slot[ksConc].value = c;
  r.slot[ksKm].value = truth.km;
  r.slot[ksKa].value = truth.ka;
  r.slot[ksKd].value = truth.kd;
  r.slot[ksRmax].value = truth.rmax;
  r.slot[ksStart].value = 10;
  r.slot[ksStop].value = 110;
  double v = 0;
  EvaluateModel(r, &t, &v, 1);
  return v;
}

inline void LoadKineticRun(TExperiment& e, const KineticTruth& truth, bool noisy) {
  std::vector<std::vector<double>> data(3, std::vector<double>(301));
  unsigned long long state = 7;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i <= 300; ++i) {
      state = (state * 1103515245ULL + 12345ULL) % 2147483648ULL;
      const double v = SimulateKinetic(truth, kInjectedConcentrations[c], i);
      data[c][i] = noisy ? std::nearbyint((v + (state / 2147483648.0 - 0.5)) * 1000) / 1000 : v;
    }
  std::vector<RunCurve> run;
  for (int c = 0; c < 3; ++c) {
    const std::vector<double> d = data[c];
    run.push_back({1, c + 1, kInjectedConcentrations[c], 1, [d](double t) { return d[static_cast<std::size_t>(t)]; },
                   301});
  }
  LoadRun(e, run);
  TLigand& l = e.Ligands[1];
  l.Model = truth.model;
  l.InjectionBegin = 10;
  l.InjectionEnd = 110;
  l.TimesSet = 1;
  ASSERT_FALSE(RunKineticStage(e, {1, false, false, 0}).Failed);
}

// Starting values of the first curve's record as the user types them: kept
// however the inputs change.
inline void TypeKineticStart(TExperiment& e, double km, double ka, double kd, double rmax) {
  const std::pair<int, double> values[] = {{ksKm, km}, {ksKa, ka}, {ksKd, kd}, {ksRmax, rmax}};
  for (const auto& [slot, value] : values) {
    e.KineticRecords()[0].slot[slot].value = value;
    e.KineticRecords()[0].slot[slot].typed = 1;
  }
}

}  // namespace kelvaris::test
