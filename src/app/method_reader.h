// Reading a method's text part into the window: each setting and section
// is applied as soon as it is read, in the file's order, so that a line
// finds what the lines before it did (the data file loaded, the grids
// sized, the analytes named).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "methodfile/method_intervals.h"

namespace kelvaris {

class TMainForm;

struct MethodReadRequest {
  std::string path;         // of the method; an empty "Source:" stands for it
  bool dataLoaded = false;  // the curves the method carries are loaded
  // Loads the data file a "Data file:" line names; false when it did not load.
  std::function<bool(const std::string& written)> loadDataFile;
  // Takes the status texts of the fits the method restored, per flow cell.
  std::function<void(std::vector<std::string> status)> keepKineticStatus;
  // Takes the intervals the method held for its fits.
  std::function<void(std::vector<MethodFitIntervals> intervals)> keepIntervals;
};

// False when the data file the method names could not be loaded.
bool ReadMethodText(TMainForm& form, std::string_view text, const MethodReadRequest& request);

}  // namespace kelvaris
