// The layout of the Bound stage (stage 9), which the Bound stage fills and
// the affinity analysis reads. Stage 9 is a table in the curve-set layout:
// curve c is one sample injection on one flow cell (an entry) and its nine
// points are values:
//
//   slot  Response                        Time                      PointFlags
//   0     mean response in the window R   concentration (M)         points averaged
//   1     largest R of the group (>= 0)   KD estimate of group (M)  injection
//   2     SD of the responses about R     0                         analyte
//   3     0                               log10 concentration       flow cell
//   4     sum of the responses            0                         0
//   5     sum of the squared responses    0                         0
//   6     half of slot 1 (Rmax/2)         copy of the KD estimate   0
//   7, 8  0 (left to the affinity fit)    0                         0
//
// An entry's group: the entries of the same analyte and flow cell. PointCount
// is 9, SourceCurve the raw curve.
#pragma once

namespace kelvaris {

inline constexpr int kBoundSlots = 9;

}  // namespace kelvaris
