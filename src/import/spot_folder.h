// The spot folder: one continuous run of several spots, kept in a folder as
//   "Spot file.txt"          a header line, then per spot its number and
//                            ligand name (TAB-separated)
//   "Kinetics_comments.txt"  the event log; its "Valve in Injection" lines
//                            are the injections, with clock time and
//                            "(name concentration)"
//   "KineticsData<k>.txt"    rows of time (min) and one response per spot
// The run is cut into cycles at the injection times; cycle j and spot s
// (from 1) give curve j * S + s - 1, its times relative to the injection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/file_source.h"
#include "import/raw_run.h"

namespace kelvaris {

// One injection event of the log.
struct InjectionRecord {
  double time = 0;  // s, clock time
  std::string name;
  std::string concentration;
  int analyte = -1;  // 0-based position of the name among the sorted names
};

// The injection records of an event log, in file order, and the analyte
// names sorted without regard to case (a name differing only in case from
// one already listed is not added again).
struct InjectionLog {
  std::vector<InjectionRecord> records;
  std::vector<std::string> names;
};
InjectionLog ReadInjectionLog(std::string_view text);

// Reads the folder of the selected file.
bool ReadSpotFolder(const std::string& path, const FileSource& files, RawRun& run, ReadMessage& message,
                    const ReadProgress& progress);

}  // namespace kelvaris
