// The sections of a method file as plain data: the blocks of lines that
// follow a key of the Section kind (the sample grid, the standards, the
// analytes, the fits...), with their writing and reading. A method is its
// settings and its sections; the window fills them and applies them, the
// text comes and goes here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "methodfile/method_intervals.h"
#include "methodfile/method_settings.h"
#include "methodfile/method_text.h"
#include "model/curve_kinetics.h"

namespace kelvaris {

// A cell of the sample grid. Read back, `bracketed` marks a cell hidden by
// its brackets (a "---" cell is hidden only where it has an analyte cell),
// and `unclosed` a "(" without its ")": the cell is emptied and its
// analyte cell left as it was.
struct MethodGridCell {
  std::string text;
  bool hidden = false;
  bool bracketed = false;
  bool unclosed = false;
};

// A cell of the injections' analyte grid; a blocked one holds no analyte.
struct MethodAnalyteCell {
  std::string text;
  bool blocked = false;
};

struct MethodSampleGrid {
  std::optional<int> rows, cols;  // the "Rows" and "Cols" lines
  bool cellsRead = false;         // a "Grid:" line was met
  std::vector<std::vector<MethodGridCell>> cells;  // [row - 1][col - 1]
};

// A manual injection time of a raw curve; NaN when the line's time could
// not be read (the curve's time stays).
struct MethodTimeZero {
  int curve = 0;  // from 0; the file counts from 1
  double time = 0;
};

struct MethodStandard {
  double response = 0;
  bool rejected = false;  // written with a '*'
};

struct MethodStandards {
  bool present = false;
  std::vector<std::vector<MethodStandard>> flowCells;  // per ligand list entry
  std::optional<std::vector<int>> rejectedCurves;      // the "Rejected:" block
};

// A "Ligand:", "LigMW:" or "FcColor:" line of a ligand list entry; no text
// when the line ends after the entry's number.
struct MethodLigandLine {
  int entry = 0;
  std::optional<std::string> text;
  std::optional<int> colour;  // of a "FcColor:" line
};

struct MethodAnalyte {
  double weight = 0;          // g/mol, 0 for none
  std::string name;
  std::optional<int> colour;  // colour index | colour mode (16, 32, 48); none without a TAB
};

struct MethodAnalytes {
  int count = 0;  // 0: no "Analytes:" line
  // A row that could not be read is left out as empty.
  std::vector<std::optional<MethodAnalyte>> rows;
  std::vector<std::vector<MethodAnalyteCell>> injections;  // [row - 1][col - 1]
};

// A row of the bound table. Read back, only the rows marked "X" are kept
// and only their numbers.
struct MethodBoundRow {
  int point = 0, injection = 0, flowCell = 0;
  std::string name;
  double concentration = 0, response = 0;
  bool excluded = false;
};

struct MethodAffinitySite {
  double kd = 0, rmax = 0, kdError = 0, rmaxError = 0;
  bool local = false, fitted = false;
  std::optional<double> percent, percentError;  // %Bound, when the flow cell calculates it
};

struct MethodAffinityAnalyte {
  std::string name;
  std::vector<int> points;  // from 1; none: the analyte has no points in the fit
  std::optional<MethodAffinitySite> site1, site2;
};

// A "Fit<n>:" block of one flow cell.
struct MethodAffinityFit {
  int flowCell = 0;
  bool rmaxGiven = false;  // the line holds a value after "Rmax"
  double rmax = 0;         // NaN when that value cannot be read
  bool rmaxFitted = false, normalized = false;
  std::vector<MethodAffinityAnalyte> analytes;
};

struct MethodPercent {
  int flowCell = 0;
  std::string drug, protein;
};

struct MethodKineticsLine {
  int flowCell = 0;
  int model = 0;
  std::optional<int> switches;  // times set, fit done, begin, end, begin common, end common
  double end = 0, begin = 0;    // NaN when not read
};

struct MethodKineticStatus {
  int flowCell = 0;
  std::string text;
};

// A kinetic parameter line ("KinConc" ... "KinA0", slot from 0) or a
// "KinParam" line (slot -1) as the reader met it: the record it belongs to
// reads the value itself, over what the record holds.
struct MethodKineticLine {
  int slot = -1;
  int curve = -1;  // -1: no curve, the line changes nothing
  std::string value;
};

struct MethodKineticRecord {
  int curve = 0;
  TCurveKinetics record;
};

struct MethodSections {
  MethodSampleGrid grid;
  std::vector<MethodTimeZero> timeZeros;
  MethodStandards standards;
  std::vector<int> blankExclusions;  // raw curves left out of the blanks
  std::vector<MethodLigandLine> ligandNames, ligandSecondNames, ligandColours;
  MethodAnalytes analytes;
  std::vector<std::string> resultProps;  // each graph's property record as it writes itself
  std::vector<std::pair<int, int>> pointLabels;  // raw curve, label bits
  bool boundTable = false;                       // the Bound stage has curves
  std::vector<MethodBoundRow> boundRows;
  std::vector<MethodAffinityFit> fits;
  std::vector<MethodPercent> percents;
  std::vector<MethodKineticsLine> kinetics;
  std::vector<MethodKineticStatus> kineticStatuses;
  std::vector<MethodKineticRecord> kineticRecords;  // written
  std::vector<MethodKineticLine> kineticLines;      // read
  std::vector<MethodFitIntervals> intervals;        // the fits' intervals held when written
  std::vector<int> hidden;                          // raw curves of hidden injections
};

struct MethodFile {
  MethodSettings settings;
  MethodSections sections;
};

// The text part up to the curves: the header, the time stamp and every key
// in the table's order. A text with a control character would break the
// lines: the part is then written again with every text escaped, which the
// line after the time stamp announces (`file.settings.textEscapes`).
std::string MethodTextPartOf(MethodFile& file);

// The "Hide:" lines before the curves; nothing when none is hidden.
void WriteHiddenCurves(std::string& out, const std::vector<int>& hidden);

// What the reading of a method asks of what it is read into, and where it
// hands each line on as soon as it is read: a later line may depend on
// what an earlier one did (a data file loaded, a table sized).
class MethodReadTarget {
 public:
  virtual ~MethodReadTarget() = default;
  // A setting just read into `file.settings`.
  virtual void Setting(MethodKey key, const MethodFile& file) = 0;
  // A section just read: the last of its kind in `file.sections` (for
  // Bound, the exclusions of the bound table).
  virtual void Section(MethodKey key, const MethodFile& file) = 0;
  // The property records of `count` result graphs from the scanner's
  // position; the target reads them on.
  virtual void ResultProps(int count, MethodScanner& scan) = 0;
  // The target's curves are loaded (lines about curves count).
  virtual bool DataLoaded() const = 0;
  // The analytes of the analyte table, and the sample grid's row and
  // column counts (its headers included), as they stand.
  virtual int AnalyteCount() const = 0;
  virtual int GridRowCount() const = 0;
  virtual int GridColCount() const = 0;
};

// Reads every line of a method's text part (a method is never refused for
// its content) into `file`, handing each on to `target`. Every number that
// sizes something is checked first; a value that cannot be read is left
// out.
void ReadMethodTextPart(std::string_view text, MethodFile& file, MethodReadTarget& target);

// The text part read into the structure alone, as into a target whose
// curves are loaded (`dataLoaded`) and whose tables take the sizes the
// file gives them.
MethodFile ParseMethodTextPart(std::string_view text, bool dataLoaded = true);

}  // namespace kelvaris
