// One run of a batch: a method's settings applied to a run file, the chain
// and the fits the method switches on, and the run's rows of the result
// table.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/results_table.h"

namespace kelvaris {

struct BatchRunResult {
  std::vector<ResultRow> rows;
  bool failed = false;  // unreadable, a fit failed, or nothing fitted
};

// Loads `methodPath` without its data, then `runPath` with "Clear method"
// off as the Load command does, and runs the kinetic fit of every flow cell
// whose model is set (the affinity fits run with the chain). The run-file
// column holds `runPath` as given. Messages go to `err` as "run: caption:
// text". Rows: one per flow cell and analyte with a fit switched on; a run
// that cannot be read, or where no flow cell has a fit, gives one row
// without a flow cell. With `withIntervals` the intervals of every fit are
// computed after it, as the Intervals buttons do, and fill the rows'
// interval cells; the fits' quality checks then join the warnings. A
// `timeLimit` >= 0 (seconds) stops each interval computation that runs
// longer, as its Stop would; the rows of that fit say so in the warnings.
BatchRunResult AnalyseBatchRun(const std::string& methodPath, const std::string& runPath, std::ostream& err,
                               bool withIntervals = false, double timeLimit = -1);

}  // namespace kelvaris
