// The settings a method file holds as plain values, and the one table of
// its keys that the writer and the reader both go by: the key as the file
// spells it, how many of its first characters the reader compares, the kind
// of value and how a number is written.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/blank_mode.h"
#include "model/instrument_kind.h"

namespace kelvaris {

// No instrument has more injections in a column or columns in a plate; a
// grid beyond this would only cost memory.
inline constexpr int kMaxGridSide = 4096;

// A stage window as its two boxes hold it.
struct MethodWindow {
  std::string start, stop;
  bool read = true;  // false: the line held fewer than two values
};

// The values of the setting lines; an empty optional is a line the file
// does not have (the writer leaves it out, the reader met none).
struct MethodSettings {
  std::string stamp;          // the time stamp on the second line
  bool textEscapes = false;   // every text of the file is escaped
  std::optional<std::string> dataFile;  // "Source:" when the curves are embedded, else "Data file:"
  bool dataEmbedded = false;
  std::optional<Instrument> instrumentKind;
  std::optional<int> ligandCount;       // entries of the ligand list, entry 0 included
  std::optional<std::string> injectionEnd, stockConcentration, dilution;
  std::optional<int> rowCount;          // of the sample table, written when not 10
  std::optional<double> temperature;    // °C, written when not 20
  std::optional<double> flowRate;       // µl/min, written when above 0
  // s each flow cell's signal lags the first's, as the data file stated;
  // written when the file stated any.
  std::optional<std::map<int, double>> flowCellDelays;
  std::optional<MethodWindow> zero, crop, align, bound;  // s
  std::optional<std::string> cropAverage;  // s, a whole number or "0"
  std::optional<int> referenceFlowCell;
  std::optional<MethodWindow> solvent;     // s
  int solventDegree = 2;                   // of the DMSO calibration: 1 linear, 2 quadratic
  std::optional<std::string> solventFile;  // the standards' file
  std::optional<BlankMode> blankMode;
  std::optional<bool> despike, allPoints;
  std::optional<int> selectedAnalyte, selectedFlowCell;
  std::optional<std::string> scale;        // older files: scale and divide by weight at once
  std::optional<std::string> multiply;
  std::optional<bool> divideByWeight;
  std::optional<std::array<bool, 7>> resultGraphs;  // L A T C D M R
  std::optional<std::string> fitControl1, fitControl2;  // the lines as the fit control writes them
  std::optional<std::vector<int>> fitOptions;           // up to three switches
};

// Every key the reader knows, in the order the writer writes them.
enum class MethodKey {
  TextEscapes, Source, DataFile, Instrument, NumLigand, InjectionEnd, StockConc, Dilution, RowCount,
  Temperature, FlowRate, Delays, Rows, Cols, Grid, Zero, Crop, Average, Align, TimeZero, Reference, Solvent,
  SolventFile, Standards, Rejected, Blank, Exclude, Spike, ShowAll, SelAnalyte, SelFc, Ligand, LigandWeight,
  FcColor, Analytes, Compounds, Scale, Multiply, Divide, ResultGraphs, ResultProps, PointLabels, Bound,
  Affinity, Percent, Kinetics, KineticStatus, FitControl1, FitControl2, FitOptions, KineticParameter,
  KinParam, Intervals, Hide,
};

enum class MethodValueType {
  Text,     // the rest of the line, escaped when the file's texts are
  Int,      // a whole number
  Fixed,    // a number with `decimals` decimals
  Window,   // two values, TAB-separated (", " before version 1.10)
  Switch,   // "1" or "0"; read as on when above 0
  Own,      // a value of its own form, read and written here
  Section,  // lines the window's reader and writer handle themselves
};

struct MethodKeyEntry {
  MethodKey id;
  const char* key;      // as the file spells it
  std::size_t match;    // leading characters of `key` the reader compares
  MethodValueType type;
  int decimals;         // of a Fixed value
  const char* before;   // written before the key
  const char* after;    // written after the value
  std::optional<std::string> MethodSettings::*text = nullptr;
  std::optional<int> MethodSettings::*integer = nullptr;
  std::optional<double> MethodSettings::*number = nullptr;
  std::optional<MethodWindow> MethodSettings::*window = nullptr;
  std::optional<bool> MethodSettings::*flag = nullptr;
};

// The table, in writing order.
const std::vector<MethodKeyEntry>& MethodKeys();
const MethodKeyEntry& MethodKeyOf(MethodKey id);

// The entry whose key the line begins with (compared over its `match`
// characters); of two that match, the longer key ("DMSOSource" before
// "DMSO", "FitOptions" before "Fit"). Null for a line of no key.
const MethodKeyEntry* FindMethodKey(std::string_view line);

// A value read from a setting line's text (after the colon and blank) into
// `settings`; false, changing nothing, when the value cannot be read. A
// Section key reads nothing here. `version` decides the window separator.
bool ReadMethodSetting(const MethodKeyEntry& entry, std::string_view line, std::string_view value, int version,
                       MethodSettings& settings);

// Writes a method's text, escaping its texts when asked, and notes any text
// that would need escaping.
class MethodTextWriter {
 public:
  explicit MethodTextWriter(std::string& out) : out_(out) {}
  std::string& Out() { return out_; }
  void Line(std::string_view text) { out_ += text; }
  // A text as the file holds it.
  std::string Text(const std::string& text);
  bool Escapes() const { return escapes_; }
  void SetEscapes(bool escapes) { escapes_ = escapes; }
  bool NeedsEscapes() const { return needsEscapes_; }

 private:
  std::string& out_;
  bool escapes_ = false;       // the texts are written escaped
  bool needsEscapes_ = false;  // a text holds a control character
};

// The line of a setting the structure holds, with what goes before and
// after it; nothing when it holds none. A Section key writes nothing here.
void WriteMethodSetting(MethodTextWriter& w, const MethodKeyEntry& entry, const MethodSettings& settings);

}  // namespace kelvaris
