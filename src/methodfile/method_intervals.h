// The confidence intervals computed for a flow cell's fit, as a method file
// keeps them: a head line naming the fit, then one line per parameter.
//
//   Intervals: Kinetics<TAB>flow cell<TAB>lines<TAB>complete<TAB>points<TAB>free<TAB>SSR min<TAB>level
//   name<TAB>owner<TAB>value<TAB>lower<TAB>upper<TAB>lower open<TAB>upper open
//
// Numbers are written with every digit they need, so they read back
// exactly. A head line that cannot be read is left out with its block; a
// block ends at its count or at the first line that cannot be read as a
// parameter's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "methodfile/method_settings.h"
#include "methodfile/method_text.h"

namespace kelvaris {

enum class MethodFitKind { Affinity, Kinetics };

struct MethodIntervalSide {
  double value = 0;
  bool open = false;
};

struct MethodParameterInterval {
  std::string name;
  int owner = 0;
  double value = 0;
  MethodIntervalSide lower, upper;
};

struct MethodFitIntervals {
  MethodFitKind kind = MethodFitKind::Kinetics;
  int flowCell = 0;
  bool complete = false;
  int points = 0, free = 0;
  double ssrMin = 0, level = 0;
  std::vector<MethodParameterInterval> parameters;
};

// The block's lines, a blank line after them.
void WriteMethodIntervals(MethodTextWriter& w, const MethodFitIntervals& intervals);

// The head line's value (after "Intervals: "); false for one that cannot be
// read or names a flow cell past `maxFlowCell`. `count` is the number of
// parameter lines it announces.
bool ReadMethodIntervalsHead(std::string_view value, int maxFlowCell, MethodFitIntervals& intervals, int& count);

// One parameter line, its name unescaped when the file's texts are
// (`escaped`); false when it cannot be read.
bool ReadMethodIntervalLine(std::string_view line, bool escaped, MethodParameterInterval& parameter);

}  // namespace kelvaris
