// The zip export: one archive holding "Sprint.XML", which describes the
// regions of interest (ROIs) and the analysis cycles, and "data.txt", whose
// ";"-separated tokens hold a header of two tokens per curve and then rows
// of one (time, response) pair per curve. In overlay mode every ROI gives a
// curve per cycle (ROIs x cycles curves, cycle by cycle); otherwise a ROI is
// one curve running through all cycles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/raw_run.h"

namespace kelvaris {

struct TRoi {
  int id = 0;
  int index = 0;
  bool background = true;
  std::string name;
  bool selected = true;
  bool enabled = true;
  int refRoiId = 0;
};

struct TAnalysisCycle {
  int id = 0;
  bool selected = true;
  double concentration = 0;  // M
  std::string title;
};

// A description may name at most this many ROIs and cycles: no instrument
// has more spots, and a run no more injections.
constexpr std::size_t kMaxZipRois = 9999;
constexpr std::size_t kMaxZipCycles = 100000;

// The most text a member may inflate to: 16 times the archive (numbers in
// text pack about 3 to 6 times) and 4 MiB whatever the archive's size.
// Larger members are refused before they are read.
constexpr std::uint64_t kMemberBytesPerArchiveByte = 16;
constexpr std::uint64_t kMemberBytesForAnyArchive = 4 << 20;
std::uint64_t MemberLimit(std::size_t archiveBytes);

// What one read of an export finds; lives for that read.
class TSprintZip {
 public:
  std::vector<TRoi> rois;
  std::vector<TAnalysisCycle> cycles;
  std::string name;
  bool overlay = false;
  bool calibrated = true;
  long long pointsPerCurve = 0;  // rows of data.txt read
  std::string refRoiMode;
  std::string version;

  long long curveCount = 0;
  // The pairs of every curve data.txt holds, counted before any curve is
  // sized; empty when data.txt cannot hold every curve's header.
  std::vector<long long> pairsOfCurve;

  // Reads the description and counts the pairs.
  bool Read(std::string_view archive, ReadMessage& message);
  // Reads data.txt again, appending every curve's pairs to curve c of a
  // set sized for pairsOfCurve.
  bool ReadPairs(std::string_view archive, TCurveSet& set, ReadMessage& message) const;
};

// A number written as the general 15-digit format writes it: fixed for
// 0.00001 up to 15 integer digits, otherwise scientific without exponent
// padding (1E-7, 2.5E-8); trailing zeros dropped, the locale's separator.
std::string FormatGeneral15(double value);

// The sample table of an export: one cell per curve, every curve its own
// analyte named after its ROI (and cycle title in overlay mode).
InjectionListLayout LayoutZipSamples(const TSprintZip& sprint);

bool ReadZipExport(std::string_view archive, RawRun& run, ReadMessage& message, const ReadProgress& progress);

}  // namespace kelvaris
