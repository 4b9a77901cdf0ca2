// Speed goals, run with `make bench`:
//   kelvaris-bench [load|compound|chain|plot|fit|models|bivalent|binding|intervals|affinity|batch|method] [--curves N] [--points M]
// Without a name every benchmark runs, each with its own default shape.
#include <iostream>
#include <string>

#include "affinity_bench.h"
#include "bench.h"

using namespace kelvaris;

namespace kelvaris::bench {
// The bivalent model's evaluation against the 1:1 model's and scipy's.
int BivalentBench(int curves, int points);
// The closed-form binding models over a single-cycle schedule (binding_bench.cpp).
int BindingClosedFormBench(int curves, int points);
}  // namespace kelvaris::bench

int main(int argc, char** argv) {
  std::string only;
  int curves = 0, points = 0;
  // Names and options may come in any order, and a later name replaces an earlier one.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A --curves or --points with no value after it falls to the usage error. std::stoi throws on
    // a non-numeric value.
    if ((a == "--curves" || a == "--points") && i + 1 < argc) {
      (a == "--curves" ? curves : points) = std::stoi(argv[++i]);
    } else if (a == "load" || a == "compound" || a == "chain" || a == "plot" || a == "fit" || a == "models" ||
               a == "bivalent" || a == "binding" || a == "affinity" || a == "intervals" || a == "batch" || a == "method" || a == "many-files") {
      only = a;
    } else {
      std::cerr << "usage: kelvaris-bench [load|many-files|compound|chain|plot|fit|models|bivalent|binding|intervals|affinity|batch|method] [--curves N] [--points M]\n";
      return 2;
    }
  }
  // Zero means unset, so unset curves default to 96 and unset points to each bench's own figure;
  // the time step is always 0.1.
  auto shape = [&](int defaultPoints) {
    synth::RunShape s;
    s.curves = curves > 0 ? curves : 96;
    s.points = points > 0 ? points : defaultPoints;
    s.step = 0.1;
    return s;
  };
  // Exit codes are OR-ed, so any failing benchmark makes the exit nonzero; exit 2 means bad usage.
  int code = 0;
  if (only.empty() || only == "load") code |= bench::LoadBench(shape(100000));
  if (only.empty() || only == "many-files") code |= bench::ManyFilesBench(1600);
  if (only.empty() || only == "compound") code |= bench::CompoundBench();
  if (only.empty() || only == "chain") code |= bench::ChainBench(shape(20000));
  if (only.empty() || only == "plot") code |= bench::PlotBench(shape(100000));
  // The fit-style benches default to 8 curves × 2000 points instead of the shape lambda's 96
  // curves.
  if (only.empty() || only == "fit") code |= bench::FitBench(curves > 0 ? curves : 8, points > 0 ? points : 2000);
  if (only.empty() || only == "models")
    code |= bench::KineticModelBench(curves > 0 ? curves : 8, points > 0 ? points : 2000);
  if (only.empty() || only == "bivalent")
    code |= bench::BivalentBench(curves > 0 ? curves : 8, points > 0 ? points : 2000);
  if (only.empty() || only == "binding")
    code |= bench::BindingClosedFormBench(curves > 0 ? curves : 8, points > 0 ? points : 2000);
  if (only.empty() || only == "intervals")
    code |= bench::IntervalBench(curves > 0 ? curves : 8, points > 0 ? points : 2000);
  if (only.empty() || only == "affinity") code |= bench::AffinityBench();
  // The batch always replays 100 runs, with 16 curves per run unless --curves is given.
  if (only.empty() || only == "batch") code |= bench::BatchBench(100, curves > 0 ? curves : 16, points > 0 ? points : 2000);
  if (only.empty() || only == "method") code |= bench::MethodBench(shape(20000));
  return code;
}
