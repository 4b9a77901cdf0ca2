// Counts the stage allocations an experiment refused, for tests that run
// stages without a window to show the refusal.
#pragma once

#include "model/experiment.h"

namespace kelvaris::test {

struct AllocationRefusals : ExperimentListener {
  explicit AllocationRefusals(TExperiment& e) { e.SetListener(this); }
  void AllocationRefused() override { ++count; }
  int count = 0;
};

}  // namespace kelvaris::test
