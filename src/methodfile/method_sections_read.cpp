// Reading the text part of a method: each line by its key, a setting into
// the settings and a section with the lines it owns, each handed on to the
// target as soon as it is read.
#include <algorithm>
#include <cmath>
#include <limits>

#include "import/pair_labels.h"
#include "methodfile/method_sections.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

constexpr long long kMaxGridCells = 1 << 20;
// The table cells a method's counts may make, all their lines together:
// any method this many, and more only as far as its text holds a cell's
// token (a character and a separator) for each. A file of a few bytes
// asking for a million cells, or a line asking again and again, gets no
// more.
constexpr long long kCellsForAnyMethod = 1 << 16;
constexpr long long kTextBytesPerCell = 2;

constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();

bool Starts(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A leading whole number ("%d"); false without one.
bool LeadingInt(std::string_view text, int& n) {
  MethodScanner s(text);
  return s.ReadInt(n);
}

// The k-th word (from 0) of a line, words parted by blanks and TABs.
std::string_view Word(std::string_view text, int k) {
  MethodScanner s(text);
  std::string_view w;
  for (int i = 0; i <= k; ++i) {
    s.Skip(" \t");
    w = s.ReadUntil(" \t");
  }
  return w;
}

class SectionReader {
 public:
  SectionReader(std::string_view text, MethodFile& file, MethodReadTarget& target)
      : s_(text),
        file_(file),
        sections_(file.sections),
        target_(target),
        cellsLeft_(kCellsForAnyMethod + static_cast<long long>(text.size()) / kTextBytesPerCell) {}

  void Read() {
    std::string_view line;
    if (!s_.ReadLine(line)) return;
    version_ = MethodFileVersion(line);
    s_.ReadLine(line);
    file_.settings.stamp = std::string(line);
    while (s_.ReadLine(line))
      if (line.find(':') != std::string_view::npos) Line(line, MethodValue(line));
  }

 private:
  void Line(std::string_view line, std::string_view value) {
    const MethodKeyEntry* entry = FindMethodKey(line);
    if (!entry) return;
    if (entry->type == MethodValueType::Section) {
      if (Section(entry->id, line, value)) target_.Section(entry->id, file_);
      return;
    }
    if (!ReadMethodSetting(*entry, line, value, version_, file_.settings)) return;
    target_.Setting(entry->id, file_);
    if (entry->id == MethodKey::Bound && target_.DataLoaded()) {
      BoundExclusions();
      target_.Section(MethodKey::Bound, file_);
    }
  }

  // True when the section was read and goes to the target.
  bool Section(MethodKey id, std::string_view line, std::string_view value) {
    switch (id) {
      case MethodKey::Rows: return GridSide(value, true);
      case MethodKey::Cols: return GridSide(value, false);
      case MethodKey::Grid: SampleGrid(); return true;
      case MethodKey::TimeZero: return TimeZero(value);
      case MethodKey::Standards: return Standards(value);
      case MethodKey::Rejected: return target_.DataLoaded() && Rejected();
      case MethodKey::Exclude: return Exclude(value);
      case MethodKey::Ligand: return LigandName(value, sections_.ligandNames);
      case MethodKey::LigandWeight: return LigandName(value, sections_.ligandSecondNames);
      case MethodKey::FcColor: return LigandColour(value);
      case MethodKey::Kinetics: return KineticsLine(value);
      case MethodKey::KineticStatus: return KineticStatus(value);
      case MethodKey::KineticParameter:
      case MethodKey::KinParam: return KineticParameter(line, value);
      case MethodKey::Hide: return Hidden(value);
      case MethodKey::Intervals: return Intervals(value);
      case MethodKey::Analytes:
      case MethodKey::Compounds: return Analytes(value);
      case MethodKey::Affinity: return Affinity(line, value);
      case MethodKey::Percent: Percent(); return true;
      case MethodKey::PointLabels: return PointLabels(value);
      case MethodKey::ResultProps: return ResultProps(value);
      default: return false;
    }
  }

  // A text of the file as it was written.
  std::string Text(std::string_view value) const {
    return file_.settings.textEscapes ? UnescapeLineText(value) : std::string(value);
  }

  // Takes `cells` from what the method's counts may still make; false,
  // taking nothing, when that is not enough.
  bool SpendCells(long long cells) {
    if (cells > cellsLeft_) return false;
    cellsLeft_ -= cells;
    return true;
  }

  // "Rows" (`rows`) or "Cols": the grids' size, within bounds.
  bool GridSide(std::string_view value, bool rows) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 1 || n > kMaxGridSide) return false;
    const long long other = rows ? cols_ : rows_;
    const long long spent = rows ? static_cast<long long>(n + 1) * target_.GridColCount()
                                 : static_cast<long long>(target_.GridRowCount()) * (n + 1);
    if ((n + 1) * (other + 1) > kMaxGridCells || !SpendCells(spent)) return false;
    (rows ? rows_ : cols_) = n;
    (rows ? sections_.grid.rows : sections_.grid.cols) = n;
    return true;
  }

  // One grid cell's token: up to a separator, then the run of separators.
  std::string_view Token() {
    const std::string_view stops = version_ >= kTabSeparatedVersion ? "\t\n" : ",\n";
    const std::string_view token = s_.ReadUntil(stops);
    s_.Skip(stops);
    return token;
  }

  static MethodGridCell GridCell(std::string token) {
    if (token == "-" || token == " -" || Contains(token, "x")) token = " ---";
    const std::size_t open = token.find('(');
    if (open != std::string::npos) {
      const std::size_t close = token.find(')', open);
      if (close == std::string::npos) return {"", false, false, true};
      return {token.substr(open + 1, close - open - 1), true, true};
    }
    std::string text = token.empty() ? token : token.substr(1);
    const bool hidden = Contains(text, "---");
    return {std::move(text), hidden};
  }

  // The cells the grid holds now; a cell outside it reads no token.
  void SampleGrid() {
    const int cols = std::min(cols_, target_.GridColCount() - 1);
    const int rows = cols > 0 ? std::min(rows_, target_.GridRowCount() - 1) : 0;
    std::vector<std::vector<MethodGridCell>>& cells = sections_.grid.cells;
    cells.assign(static_cast<std::size_t>(std::max(rows, 0)), {});
    for (std::vector<MethodGridCell>& row : cells)
      for (int col = 1; col <= cols; ++col) row.push_back(GridCell(Text(Token())));
    sections_.grid.cellsRead = true;
  }

  bool TimeZero(std::string_view value) {
    int n = 0;
    if (!target_.DataLoaded() || !LeadingInt(value, n) || n < 1) return false;
    const std::size_t at = value.find_first_of("\t ", value.find_first_of("0123456789"));
    if (at == std::string_view::npos) return false;
    sections_.timeZeros.push_back({n - 1, ParseNumber(value.substr(at + 1), kUnread)});
    return true;
  }

  // The counts line, then as many values, each taking at least two
  // characters of what follows.
  bool Standards(std::string_view value) {
    const std::size_t room = (s_.Text().size() - s_.Position()) / 2 + 1;
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < value.size();) {
      if (value[i] < '0' || value[i] > '9') {
        ++i;
        continue;
      }
      std::size_t n = 0;
      for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) n = std::min(n * 10 + (value[i] - '0'), room + 1);
      if (n > room || counts.size() > static_cast<std::size_t>(kMaxLabelledFlowCell)) return false;
      counts.push_back(n);
    }
    if (counts.empty()) return false;
    MethodStandards& st = sections_.standards;
    st.present = true;
    st.flowCells.assign(counts.size(), {});
    for (std::size_t i = 0; i < counts.size(); ++i)
      for (std::size_t k = 0; k < counts[i]; ++k) {
        s_.Skip(" \t\n");
        std::string_view number = s_.ReadUntil(" \t\n");
        if (number.empty()) return true;
        const bool rejected = number.back() == '*';
        if (rejected) {
          number.remove_suffix(1);
          ++starred_;
        }
        s_.Get();  // the separator after the value
        st.flowCells[i].push_back({ParseNumber(number, 0), rejected});
      }
    return true;
  }

  // One curve for each starred standard read so far.
  bool Rejected() {
    std::vector<int>& curves = sections_.standards.rejectedCurves.emplace();
    for (int k = 0; k < starred_; ++k) {
      int n = 0;
      if (!s_.ReadInt(n)) break;
      s_.Skip("\n ");
      curves.push_back(n);
    }
    return true;
  }

  bool Exclude(std::string_view value) {
    int n = 0;
    if (!target_.DataLoaded() || !LeadingInt(value, n) || n < 0) return false;
    sections_.blankExclusions.push_back(n);
    return true;
  }

  static bool LigandEntry(std::string_view value, int& entry) {
    return LeadingInt(value, entry) && entry >= 0 && entry <= kMaxLabelledFlowCell;
  }

  bool LigandName(std::string_view value, std::vector<MethodLigandLine>& lines) {
    MethodLigandLine l;
    if (!LigandEntry(value, l.entry)) return false;
    const std::size_t digits = value.find_first_of("0123456789");
    const std::size_t at = value.find_first_not_of("0123456789", digits);
    if (at != std::string_view::npos && at + 1 < value.size()) l.text = Text(value.substr(at + 1));
    lines.push_back(std::move(l));
    return true;
  }

  bool LigandColour(std::string_view value) {
    MethodScanner s(value);
    MethodLigandLine l;
    int colour = 0;
    if (!s.ReadInt(l.entry) || l.entry < 0 || l.entry > kMaxLabelledFlowCell) return false;
    if (s.ReadInt(colour)) l.colour = colour;
    sections_.ligandColours.push_back(l);
    return true;
  }

  bool KineticsLine(std::string_view value) {
    MethodScanner s(value);
    MethodKineticsLine k;
    if (!s.ReadInt(k.flowCell) || k.flowCell < 0) return false;
    if (!s.ReadInt(k.model) || k.model < 0 || k.model >= kKineticModels) return false;
    int switches = 0;
    k.end = k.begin = kUnread;
    if (s.ReadInt(switches)) {
      k.switches = switches;
      s.Skip(" \t");
      k.end = ParseNumber(s.ReadUntil(" \t\n"), kUnread);
      s.Skip(" \t");
      k.begin = ParseNumber(s.ReadUntil(" \t\n"), kUnread);
    }
    sections_.kinetics.push_back(k);
    return true;
  }

  bool KineticStatus(std::string_view value) {
    MethodKineticStatus status;
    if (!ReadKineticStatusLine(value, status.flowCell, status.text) || status.flowCell < 0 ||
        status.flowCell > kMaxLabelledFlowCell)
      return false;
    sections_.kineticStatuses.push_back(std::move(status));
    return true;
  }

  // "KinConc" ... "KinA0" name a curve; "KinParam" belongs to the curve of
  // the parameter line before it.
  bool KineticParameter(std::string_view line, std::string_view value) {
    MethodKineticLine k;
    k.value = std::string(value);
    if (Starts(line, "KinParam")) {
      k.curve = lastKineticCurve_;
    } else {
      // "KinKa2" starts with "KinKa": the whole name before the colon picks
      // the slot.
      const std::string_view name = line.substr(0, line.find(':'));
      for (int slot = 0; slot < kKineticSlots; ++slot)
        if (name == kKineticParameterNames[slot]) k.slot = slot;
      if (k.slot < 0) return false;
      if (!LeadingInt(value, k.curve) || k.curve < 0) k.curve = -1;
      lastKineticCurve_ = k.curve;
    }
    sections_.kineticLines.push_back(std::move(k));
    return true;
  }

  // The head line, then its parameter lines up to the first that is not
  // one, which is left for the loop: a count larger than the block reads
  // no further, and every parameter kept is a line of the file.
  bool Intervals(std::string_view value) {
    MethodFitIntervals intervals;
    int count = 0;
    if (!ReadMethodIntervalsHead(value, kMaxLabelledFlowCell, intervals, count)) return false;
    for (int k = 0; k < count; ++k) {
      const std::size_t at = s_.Position();
      std::string_view line;
      MethodParameterInterval parameter;
      if (!s_.ReadLine(line) || !ReadMethodIntervalLine(line, file_.settings.textEscapes, parameter)) {
        s_.Seek(at);
        break;
      }
      intervals.parameters.push_back(std::move(parameter));
    }
    sections_.intervals.push_back(std::move(intervals));
    return true;
  }

  bool Hidden(std::string_view value) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 0) return false;
    std::vector<int>& hidden = sections_.hidden;
    hidden.clear();
    for (int k = 0; k < n; ++k) {
      int c = 0;
      if (!s_.ReadInt(c)) break;
      s_.Skip(" ");
      hidden.push_back(c);
    }
    return true;
  }

  // "number weight name<TAB>colour"; none for a line without its number.
  std::optional<MethodAnalyte> AnalyteRow(std::string_view line) const {
    MethodScanner s(line);
    int number = 0;
    if (!s.ReadInt(number)) return std::nullopt;
    s.Skip(" ");
    const std::string_view mw = s.ReadUntil(" \t\n");
    s.Skip(" \t\n");
    MethodAnalyte a;
    a.name = Text(s.ReadUntil("\t"));
    a.weight = ParseNumber(mw, 0);
    int word = 0;
    if (s.Get() == '\t' && s.ReadInt(word)) a.colour = word;
    return a;
  }

  bool Analytes(std::string_view value) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 1 || n > kMaxGridSide) return false;
    MethodAnalytes& a = sections_.analytes;
    a = MethodAnalytes{};
    a.count = n;
    for (int r = 1; r <= n; ++r) {
      std::string_view line;
      if (!s_.ReadLine(line)) break;
      a.rows.push_back(AnalyteRow(line));
    }
    // The analyte of every injection.
    a.injections.assign(static_cast<std::size_t>(rows_), {});
    for (std::vector<MethodAnalyteCell>& row : a.injections)
      for (int col = 1; col < cols_ + 1; ++col) {
        const std::string token = Text(Token());
        if (token == "-") row.push_back({"---------", true});
        else row.push_back({version_ >= kTabSeparatedVersion || token.empty() ? token : token.substr(1)});
      }
    return true;
  }

  // The bound table after the Bound line: the curves marked "X" are left
  // out of the fit.
  void BoundExclusions() {
    sections_.boundRows.clear();
    std::string_view line;
    while (s_.ReadLine(line) && line.size() > 1) {
      if (line.back() != 'X') continue;
      MethodScanner s(line);
      MethodBoundRow row;
      row.excluded = true;
      if (s.ReadInt(row.point) && s.ReadInt(row.injection) && s.ReadInt(row.flowCell)) sections_.boundRows.push_back(row);
    }
  }

  std::optional<MethodAffinitySite> AffinitySite(std::string_view line) {
    MethodAffinitySite site;
    site.rmax = ParseNumber(Word(line, 3), 0);
    site.local = Contains(line, "(L");
    site.fitted = Contains(line, "F)");
    return site;
  }

  // The flow cell's line, a blank line and a block per analyte of the
  // analyte table: its name, points, the first site's two lines and the
  // second site's when there is one.
  bool Affinity(std::string_view line, std::string_view value) {
    MethodAffinityFit fit;
    if (!LeadingInt(line.substr(3), fit.flowCell) || fit.flowCell < 0) return false;
    const std::string_view second = Word(value, 1);
    fit.rmaxGiven = !second.empty();
    fit.rmax = fit.rmaxGiven ? ParseNumber(second, kUnread) : 0;
    fit.rmaxFitted = Contains(value, "F") || (Contains(value, "R") && Contains(value, "K"));
    fit.normalized = Contains(value, "N");
    std::string_view skip;
    s_.ReadLine(skip);
    const int analytes = target_.AnalyteCount();
    for (int j = 1; j <= analytes; ++j) {
      std::string_view name, points, site1, next, after;
      if (!s_.ReadLine(name) || !s_.ReadLine(points) || !s_.ReadLine(site1)) break;
      MethodAffinityAnalyte a;
      a.name = Text(name);
      if (Starts(site1, "KD1")) a.site1 = AffinitySite(site1);
      s_.ReadLine(next);
      s_.ReadLine(after);
      if (Contains(after, "KD2")) {
        a.site2 = AffinitySite(after);
        s_.ReadLine(next);
        s_.ReadLine(next);
      }
      fit.analytes.push_back(std::move(a));
    }
    sections_.fits.push_back(std::move(fit));
    return true;
  }

  void Percent() {
    sections_.percents.clear();
    std::string_view line;
    while (s_.ReadLine(line) && line.size() > 1) {
      MethodPercent p;
      if (!LeadingInt(line, p.flowCell) || p.flowCell < 0) continue;
      const std::string_view drug = Word(line, 2), protein = Word(line, 4);
      if (drug.empty() || protein.empty()) continue;
      p.drug = Text(drug);
      p.protein = Text(protein);
      sections_.percents.push_back(std::move(p));
    }
  }

  bool PointLabels(std::string_view value) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 0) return false;
    std::vector<std::pair<int, int>>& labels = sections_.pointLabels;
    labels.clear();
    for (int k = 0; k < n; ++k) {
      int c = 0, bits = 0;
      if (!s_.ReadInt(c) || s_.Get() != ':' || !s_.ReadInt(bits)) break;
      labels.emplace_back(c, bits);
    }
    return target_.DataLoaded();
  }

  bool ResultProps(std::string_view value) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 0) return false;
    target_.ResultProps(n, s_);
    return false;
  }

  MethodScanner s_;
  MethodFile& file_;
  MethodSections& sections_;
  MethodReadTarget& target_;
  int version_ = 0;
  int rows_ = 0;
  int cols_ = 0;
  long long cellsLeft_;
  int starred_ = 0;
  int lastKineticCurve_ = -1;
};

// A target that is the structure alone: its tables take the sizes the
// file gives them.
class StructureOnly : public MethodReadTarget {
 public:
  explicit StructureOnly(bool dataLoaded) : dataLoaded_(dataLoaded) {}
  void Setting(MethodKey, const MethodFile&) override {}
  void Section(MethodKey key, const MethodFile& file) override {
    const MethodSections& s = file.sections;
    if (key == MethodKey::Rows) rows_ = *s.grid.rows + 1;
    if (key == MethodKey::Cols) cols_ = *s.grid.cols + 1;
    if (key == MethodKey::Analytes || key == MethodKey::Compounds) analytes_ = s.analytes.count;
  }
  void ResultProps(int, MethodScanner&) override {}
  bool DataLoaded() const override { return dataLoaded_; }
  int AnalyteCount() const override { return analytes_; }
  int GridRowCount() const override { return rows_; }
  int GridColCount() const override { return cols_; }

 private:
  bool dataLoaded_;
  int analytes_ = 0, rows_ = 1, cols_ = 1;
};

}  // namespace

void ReadMethodTextPart(std::string_view text, MethodFile& file, MethodReadTarget& target) {
  SectionReader(text, file, target).Read();
}

MethodFile ParseMethodTextPart(std::string_view text, bool dataLoaded) {
  MethodFile file;
  StructureOnly target(dataLoaded);
  ReadMethodTextPart(text, file, target);
  return file;
}

}  // namespace kelvaris
