// The Kinetics stage (stage 11): the processed sensorgrams of every flow
// cell with a kinetic model, ordered by flow cell and analyte, and the
// kinetic records set up for the fit. Within a flow cell and analyte the
// first curve with a model leads: the later ones follow its km, ka, kd and
// Rmax, and by default the injection times are the flow cell's.
#pragma once

#include <string>

namespace kelvaris {

class TExperiment;

inline constexpr const char* kKineticsFailedText =
    "An error occurred while updating the Kinetics.\nThe Kinetics function has been turned off.";

struct KineticStageSettings {
  int AnalyteCount = 0;          // rows of the analyte table
  bool ShowZeroConc = false;     // "Show zero conc curves": blanks take part
  bool UserInjectionEnd = false; // the solvent page's "Inj end" box was set by the user
  double InjectionEnd = 0;       // its value
};

struct KineticStageResult {
  // The stage failed: the caller shows kKineticsFailedText (caption "Error",
  // exclamation icon) and selects "None"; every flow cell's model is 0.
  bool Failed = false;
};

// Builds stage 11 from its source and sets up the records of its curves
// (concentration, model, leaders' links, common injection times and default
// fit flags). Frees stage 11 when no flow cell has a model.
KineticStageResult RunKineticStage(TExperiment& e, const KineticStageSettings& s);

// The flow cell's injection times reach its stage 11 curves again: with
// "All" the flow cell's time, fit flag and the leader as link target,
// otherwise the curve's own time.
void ApplyCommonTimes(TExperiment& e, int flowCell);

// The raw curve that leads curve `raw`'s flow cell and analyte in stage 11
// (the first one with a model); the curve itself when there is none.
int KineticLeader(const TExperiment& e, int raw);

}  // namespace kelvaris
