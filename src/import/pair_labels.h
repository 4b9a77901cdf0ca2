// The curve labels of a pair-column header as instruments write them: the
// program's own "201231a Fc=2 - 7_X", "Fc=1-13_X", "Fc=2-1-13_X",
// "Run 1; Ch 1; Fc 2-1; Cy 4; sample_1; Conc 18 µM_X",
// "Cycle: 5  CD16  2 nM_X", and the model curves another program fitted,
// "Fitted Cycle: 5 ..." or "... fitted curve_X".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/raw_run.h"

namespace kelvaris {

struct PairLabel {
  // The first number after "Fc" ("Fc=2", "Fc 2", "Fc 2-1" and "Fc=2-1-13"
  // all name flow cell 2); 0 when "Fc" stands without digits. Capped just
  // above any plausible flow cell so the caller can refuse it.
  std::optional<long long> flowCell;
  // "Cy 4" or "Cycle: 5"; otherwise the last number of an "Fc=" group of
  // two numbers or more ("Fc=2 - 7", "Fc=1-13", "Fc=2-1-13").
  std::optional<long long> cycle;
  // The sample's name, when the label gives one beside the known parts.
  std::string sample;
  // mol/L, only when the number carries a molar unit ("18 µM", "2 nM").
  std::optional<double> concentration;
  // The same as the sample table takes it, in the label's digits: "18uM".
  std::string concentrationText;
  // A label that is nothing but a decimal number ("9.375000", as curve
  // sets that name each pair by its concentration alone write it): the
  // number as written, without a unit. It goes into the sample table as it
  // is, where the user names its unit once for all the cells (Units...).
  std::string unitlessConcentration;
  bool fitted = false;  // a model curve, not data
};

// Flow-cell numbers above this are refused: no instrument has that many,
// and the ligand list would have to grow to cover them.
constexpr int kMaxLabelledFlowCell = 9999;

// Reads one X or Y label (its "_X" or "_Y" end may be there or not).
PairLabel ReadPairLabel(std::string_view label);

// The labels of a column line, split at `separator`, with blanks around
// each trimmed; a separator at the end of the line makes no label.
std::vector<std::string_view> SplitColumnLine(std::string_view line, char separator);

// How curves without a cycle in their labels are numbered.
enum class UnlabelledCycles {
  KeepPrevious,  // the cycle of the curve before (the first: cycle 0)
  CurveNumber,   // only when no label names a cycle: injection c + 1
};

// Gives every curve of the run its flow cell, injection, concentration and
// hidden flag from its labels (curve c has labels 2c and 2c + 1; the Y
// label decides, the X label stands in when the Y label says nothing).
// Injections are the ranks of the data curves' cycles by first appearance;
// fitted curves become hidden injections numbered after them. A data curve
// whose label names a sample and a concentration enters both into the
// sample table (run.samples), and one whose label is a bare number enters
// that number for the first analyte ("Analyte 1"). False when a flow cell exceeds `maxFlowCell`.
bool ApplyPairLabels(const std::vector<std::string_view>& labels, RawRun& run, UnlabelledCycles unlabelled,
                     long long maxFlowCell);

}  // namespace kelvaris
