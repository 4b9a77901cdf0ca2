// The layout of the Bound stage (stage 9), which the Bound stage fills and
// the affinity analysis, the pages, the exports and the summary read.
// Stage 9 is a table in the curve-set layout: curve c is one sample
// injection on one flow cell (an entry) and its nine points are values:
//
//   slot  Response                        Time                      PointFlags
//   0     mean response in the window R   concentration (M)         points averaged
//   1     largest R of the group (>= 0)   KD estimate of group (M)  injection
//   2     SD of the responses about R     0                         analyte
//   3     0                               log10 concentration       flow cell
//   4     sum of the responses            0                         0
//   5     sum of the squared responses    0                         0
//   6     half of slot 1 (Rmax/2)         copy of the KD estimate   0
//   7     0 (left to the affinity fit)    0 (left to the fit)       0
//   8     0                               0                         the point's labels
//
// An entry's group: the entries of the same analyte and flow cell. PointCount
// is 9, SourceCurve the raw curve. The affinity stage (stage 10) keeps the
// entries, the concentrations and the flag slots 0 to 3 where stage 9 has
// them, and its own labels in slot 8, so a binding graph reads either
// stage by these names.
#pragma once

namespace kelvaris {

inline constexpr int kBoundSlots = 9;

// Response slots of an entry.
enum BoundResponseSlot : int {
  brMean = 0,        // R
  brGroupTop = 1,    // the largest R of the group, the starting Rmax
  brSd = 2,          // SD about R
  brSum = 4,         // sum of the responses in the window
  brSumSquares = 5,  // sum of their squares
  brHalfTop = 6,     // brGroupTop / 2, the starting Rmax of a second site
  brFitSpare = 7,    // 0
};

// Time slots of an entry.
enum BoundTimeSlot : int {
  btConcentration = 0,     // M
  btKdEstimate = 1,        // the group's starting KD (M)
  btSpare = 2,             // 0
  btLogConcentration = 3,  // log10 of btConcentration
  btKdEstimateCopy = 6,    // the starting KD of a second site
  btFitSpare = 7,          // 0
};

// PointFlags slots of an entry.
enum BoundFlagSlot : int {
  bpPoints = 0,     // raw points averaged in the window
  bpInjection = 1,  // the sample row
  bpAnalyte = 2,    // 1-based
  bpFlowCell = 3,
  bpLabels = 8,     // the label bits a binding graph sets on the point
};

}  // namespace kelvaris
