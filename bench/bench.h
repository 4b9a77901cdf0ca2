// The benchmarks of kelvaris-bench; each prints one line and returns the
// process exit code.
#pragma once

#include "synthetic_run.h"

namespace kelvaris::bench {

// Loading a generated headerless file through the Load operation, in MB/s.
int LoadBench(const synth::RunShape& shape);
// Loading many small files chosen at once, in s, with a quarter of them
// beside it to show the growth.
int ManyFilesBench(int files);
// Loading the real 1.5 MB compound document of the tests, in ms.
int CompoundBench();
// The chain from stage 0 with Zero, Crop (averaging into 1 s bins) and
// despike on, in ms.
int ChainBench(const synth::RunShape& shape);
// Drawing a graph of a whole stage on the screen, in ms.
int PlotBench(const synth::RunShape& shape);
// A multi-curve kinetic fit with shared rate constants, in ms.
int FitBench(int curves, int points);
// Global fits of the 1:1 and mass-transport models, beside scipy.
int KineticModelBench(int curves, int points);
// The profile intervals of a 1:1 global fit, in ms and in times the fit's own.
int IntervalBench(int curves, int points);
// A method with affinity and 1:1 kinetics replayed over generated runs, in
// runs per second on one core.
int BatchBench(int runs, int curves, int points);
// Saving and loading a method with its curves in binary and as text, in s.
int MethodBench(const synth::RunShape& shape);

}  // namespace kelvaris::bench
