// The Bound stage (stage 9): every sample curve reduced to its mean response
// in a time window (the amount bound) with its spread, and per analyte and
// flow cell the starting estimates the affinity fit needs. Its table's slots
// are laid out in model/bound_slots.h; CurveFlags are packed by
// PackBoundCurveFlags.
#pragma once

#include <string>
#include <string_view>

#include "model/bound_slots.h"
#include "model/flags.h"
#include "processing/stage_window.h"

namespace kelvaris {

class TExperiment;

inline constexpr const char* kNoPointsWarning = "No data points in selected interval.";
inline constexpr const char* kNoAnalytesWarning = "No analytes found. Check concentrations";
inline constexpr const char* kBoundFailedText =
    "An error occurred while calculating the amount bound.\nThe Bound function has been turned off.";

// The concentration of an injection (M): that of the first raw curve of the
// injection that is not a hidden injection; -2 (not used) when there is none.
// Reads the curve descriptions as they are (the caller keeps them current).
double SampleConcentration(const TExperiment& e, int injection);

// An entry's curve flags: bits 0-3 the colour, bits 4-5 h = (flow cell - 1)
// mod 4, bits 8-17 the source curve's flags in that range (exclusion from
// the fit, hiding, labels; not the display states), bits 18 and up the series (analyte - 1) * 4 + h.
// An analyte below 1 counts as 1; the series stops at the 14 bits it has.
inline constexpr TCurveFlags kBoundSourceFlagsMask = 0x3ff00;
inline constexpr int kBoundSeriesShift = 18;
inline constexpr int kBoundSeriesMax = 0x3fff;
TCurveFlags PackBoundCurveFlags(int colour, int flowCell, int analyte, TCurveFlags sourceFlags);
constexpr int BoundColour(TCurveFlags f) { return static_cast<int>(f & cfColourMask); }
constexpr int BoundCellPosition(TCurveFlags f) { return static_cast<int>((f >> 4) & 3); }
constexpr int BoundSeries(TCurveFlags f) { return static_cast<int>(f >> kBoundSeriesShift); }

struct BoundSettings {
  std::string_view StartText;     // the "Average from" box, s
  std::string_view StopText;      // the "to" box, s
  int ReferenceCell = 0;          // flow cell number, 0 for none
  int AnalyteCount = 0;           // rows of the analyte table
  bool ColourByFlowCell = false;  // entries take their flow cell's colour
};

struct BoundResult {
  // The two window boxes after sanitizing; set on every run with data.
  SettledWindow Window;
  std::string Warning;           // the warning panel's text; "" hides it
  bool SwitchedOff = false;      // no usable sample: the switch went off, "Calc" stays checked
  bool AffinityCleared = false;  // the caller sets the affinity page caption to "Affinity"
  // The stage failed: the caller shows Message (caption "Error",
  // exclamation icon) and unchecks "Calc". The switch is already off.
  bool Failed = false;
  std::string Message;
};

// Sanitizes the window (always, with data), then with the experiment's Bound
// switch on fills stage 9 from its source; with it off clears what the
// affinity analysis would otherwise show stale (ClearBoundResults).
BoundResult BoundStage(TExperiment& e, const BoundSettings& s);

// Zeroes the nine slots of every entry of stages 9 and 10, switches off
// every flow cell's affinity fit and zeroes every raw curve's BoundValue,
// BoundValue2 and AffinityFlags.
void ClearBoundResults(TExperiment& e);

}  // namespace kelvaris
