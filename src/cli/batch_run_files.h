// The runs a batch names. Several files can be one run: the numbered XML
// result documents of a run are read together whichever of them is named,
// so a run is analysed once, under the first file that names it.
#pragma once

#include <string>
#include <vector>

namespace kelvaris {

struct BatchRunFile {
  std::string path;                  // the first file naming the run, as given
  std::vector<std::string> members;  // later files naming the same run, as given
};

// The runs of `files` in the order they are first named.
std::vector<BatchRunFile> DistinctRuns(const std::vector<std::string>& files);

}  // namespace kelvaris
