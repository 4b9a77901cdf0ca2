// The method file reader: the text part's lines, each acting by its key,
// and the sections that read their own lines. Every number that sizes or
// indexes something is checked first; a value that cannot be read leaves
// its target as it was.
#include <algorithm>
#include <cstring>
#include <map>

#include "analysis/affinity_entries.h"
#include "app/busy_scope.h"
#include "app/main_form.h"
#include "app/method_settings_form.h"
#include "import/flow_cell_labelled_text.h"
#include "import/raw_run.h"
#include "methodfile/method_settings.h"
#include "methodfile/method_text.h"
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

bool Starts(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A leading whole number ("%d"); false without one.
bool LeadingInt(std::string_view text, int& n) {
  MethodScanner s(text);
  return s.ReadInt(n);
}

}  // namespace

class MethodReader {
 public:
  MethodReader(TMainForm& f, std::string_view text, bool dataLoaded)
      : f_(f),
        e_(f.Experiment),
        s_(text),
        dataLoaded_(dataLoaded),
        cellsLeft_(kCellsForAnyMethod + static_cast<long long>(text.size()) / kTextBytesPerCell) {}

  // Reads every line (a method is never refused for its content); false
  // when the data file it names could not be loaded.
  bool Read() {
    std::string_view line;
    if (!s_.ReadLine(line)) return true;
    version_ = MethodFileVersion(line);
    s_.ReadLine(line);  // the time stamp
    while (s_.ReadLine(line)) {
      if (line.find(':') == std::string_view::npos) continue;
      Act(line, MethodValue(line));
    }
    Finish();
    return !dataMissing_;
  }

  bool DataLoaded() const { return dataLoaded_; }

 private:
  // A setting goes into the structure and from there into the window; a
  // section reads its own lines.
  void Act(std::string_view line, std::string_view value) {
    const MethodKeyEntry* entry = FindMethodKey(line);
    if (!entry) return;
    if (entry->type == MethodValueType::Section) {
      Section(entry->id, line, value);
      return;
    }
    if (!ReadMethodSetting(*entry, line, value, version_, settings_)) return;
    if (entry->id == MethodKey::DataFile) {
      DataFile();
      return;
    }
    ApplyMethodSetting(entry->id, settings_, f_, methodPath_);
    if (entry->id == MethodKey::Bound && dataLoaded_) BoundExclusions();
  }

  void Section(MethodKey id, std::string_view line, std::string_view value) {
    switch (id) {
      case MethodKey::Rows: Rows(value); break;
      case MethodKey::Cols: Cols(value); break;
      case MethodKey::Grid: SampleGrid(); break;
      case MethodKey::TimeZero: TimeZero(value); break;
      case MethodKey::Standards: Standards(value); break;
      case MethodKey::Rejected:
        if (dataLoaded_) Rejected();
        break;
      case MethodKey::Exclude: Exclude(value); break;
      case MethodKey::Ligand: LigandName(value, false); break;
      case MethodKey::LigandWeight: LigandName(value, true); break;
      case MethodKey::FcColor: LigandColour(value); break;
      case MethodKey::Kinetics: KineticsLine(value); break;
      case MethodKey::KineticStatus: KineticStatus(value); break;
      case MethodKey::KineticParameter:
      case MethodKey::KinParam: KineticParameter(line, value); break;
      case MethodKey::Hide: Hidden(value); break;
      case MethodKey::Analytes:
      case MethodKey::Compounds: Analytes(value); break;
      case MethodKey::Affinity: Affinity(line, value); break;
      case MethodKey::Percent: Percent(); break;
      case MethodKey::PointLabels: PointLabels(value); break;
      case MethodKey::ResultProps: ResultProps(value); break;
      default: break;
    }
  }

  // A method names one data file: a line after the first asks nothing.
  void DataFile() {
    if (dataLineRead_) return;
    dataLineRead_ = true;
    if (f_.LoadAssociatedData) {
      dataLoaded_ = f_.LoadMethodDataFile(*settings_.dataFile, methodPath_);
      dataMissing_ = !dataLoaded_;
    }
    // The load's reset leaves the handlers live; the settings that follow
    // are the program's own changes.
    e_.Busy = true;
  }

  void Exclude(std::string_view value) {
    int n = 0;
    if (dataLoaded_ && LeadingInt(value, n) && n >= 0 && n < RawCount()) e_.CurveInfo[n].BlankRemoved = 1;
  }

  int RawCount() const {
    return dataLoaded_ ? std::min<int>(e_.Stage(stRaw).CurveCount, static_cast<int>(e_.CurveInfo.size())) : 0;
  }

  // A text of the file as it was written.
  std::string Text(std::string_view value) const {
    return settings_.textEscapes ? UnescapeLineText(value) : std::string(value);
  }

  // Takes `cells` from what the method's counts may still make; false,
  // taking nothing, when that is not enough.
  bool SpendCells(long long cells) {
    if (cells > cellsLeft_) return false;
    cellsLeft_ -= cells;
    return true;
  }

  void Rows(std::string_view value) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 1 || n > kMaxGridSide || static_cast<long long>(n + 1) * (cols_ + 1) > kMaxGridCells ||
        !SpendCells(static_cast<long long>(n + 1) * f_.SampleGrid.ColCount()))
      return;
    rows_ = n;
    f_.RowUpDown.SetPosition(n);
    f_.SampleGrid.SetRowCount(n + 1);
    f_.InjAnalyteGrid.SetRowCount(n + 1);
  }

  void Cols(std::string_view value) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 1 || n > kMaxGridSide || static_cast<long long>(rows_ + 1) * (n + 1) > kMaxGridCells ||
        !SpendCells(static_cast<long long>(f_.SampleGrid.RowCount()) * (n + 1)))
      return;
    cols_ = n;
    f_.SampleGrid.SetColCount(n + 1);
    f_.InjAnalyteGrid.SetColCount(n + 1);
  }

  // One grid cell's token: up to a separator, then the run of separators.
  std::string_view Token() {
    const std::string_view stops = version_ >= kTabSeparatedVersion ? "\t\n" : ",\n";
    const std::string_view token = s_.ReadUntil(stops);
    s_.Skip(stops);
    return token;
  }

  void SampleGrid() {
    TKelvarisGrid& g = f_.SampleGrid;
    TKelvarisGrid& a = f_.InjAnalyteGrid;
    for (int row = 1; row < rows_ + 1; ++row)
      for (int col = 1; col < cols_ + 1; ++col) {
        if (!g.InGrid(col, row)) continue;
        g.SetCell(col, row, "");
        g.SetHidden(col, row, false);
        std::string token = Text(Token());
        if (token == "-" || token == " -" || Contains(token, "x")) token = " ---";
        const std::size_t open = token.find('(');
        if (open != std::string::npos) {
          const std::size_t close = token.find(')', open);
          if (close == std::string::npos) continue;
          g.SetCell(col, row, token.substr(open + 1, close - open - 1));
          g.SetHidden(col, row, true);
          if (a.InGrid(col, row)) a.SetBlocked(col, row, true);
          continue;
        }
        const std::string text = token.empty() ? token : token.substr(1);
        g.SetCell(col, row, text);
        if (!a.InGrid(col, row)) continue;
        if (!Contains(text, "---")) {
          a.SetBlocked(col, row, false);
          a.SetCell(col, row, "1");
        } else {
          g.SetHidden(col, row, true);
          a.SetBlocked(col, row, true);
        }
      }
    gridRead_ = true;
  }

  void TimeZero(std::string_view value) {
    int n = 0;
    if (!dataLoaded_ || !LeadingInt(value, n) || n < 1 || n > RawCount()) return;
    const std::size_t at = value.find_first_of("\t ", value.find_first_of("0123456789"));
    if (at == std::string_view::npos) return;
    TCurveInfo& info = e_.CurveInfo[n - 1];
    info.InjectionTime = ParseNumber(value.substr(at + 1), info.InjectionTime);
    info.AutoInjection = false;
  }

  void Standards(std::string_view value) {
    // Each value takes at least two characters of what follows.
    const std::size_t room = (s_.Text().size() - s_.Position()) / 2 + 1;
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < value.size();) {
      if (value[i] < '0' || value[i] > '9') {
        ++i;
        continue;
      }
      std::size_t n = 0;
      for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) n = std::min(n * 10 + (value[i] - '0'), room + 1);
      if (n > room || counts.size() > static_cast<std::size_t>(kMaxLabelledFlowCell)) return;
      counts.push_back(n);
    }
    if (counts.empty()) return;
    e_.ExtendLigands(static_cast<int>(counts.size()) - 1);
    for (std::size_t i = 0; i < counts.size(); ++i)
      for (std::size_t k = 0; k < counts[i]; ++k) {
        s_.Skip(" \t\n");
        const std::string_view token = s_.ReadUntil(" \t\n");
        if (token.empty()) return;
        bool rejected = false;
        std::string_view number = token;
        if (number.back() == '*') {
          rejected = true;
          number.remove_suffix(1);
          ++starred_;
        }
        s_.Get();  // the separator after the value
        const double v = ParseNumber(number, 0);
        if (dataLoaded_) e_.Ligands[i].Standards.push_back({v, v, -1, rejected});
      }
  }

  void Rejected() {
    for (int k = 0; k < starred_; ++k) {
      int n = 0;
      if (!s_.ReadInt(n)) return;
      s_.Skip("\n ");
      if (n >= 0 && n < RawCount()) e_.Stage(stRaw).CurveFlags[n] |= cfStandardRejected;
    }
  }

  void LigandName(std::string_view value, bool second) {
    int i = 0;
    if (!LeadingInt(value, i) || i < 0 || i > kMaxLabelledFlowCell) return;
    e_.ExtendLigands(i);
    const std::size_t digits = value.find_first_of("0123456789");
    std::size_t at = value.find_first_not_of("0123456789", digits);
    if (at == std::string_view::npos || at + 1 >= value.size()) return;
    const std::string name = Text(value.substr(at + 1));
    (second ? e_.Ligands[i].SecondName : e_.Ligands[i].Name) = name;
  }

  void LigandColour(std::string_view value) {
    MethodScanner s(value);
    int i = 0, colour = 0;
    if (!s.ReadInt(i) || i < 0 || i > kMaxLabelledFlowCell) return;
    e_.ExtendLigands(i);
    if (s.ReadInt(colour)) e_.Ligands[i].Colour = colour;
  }

  void KineticsLine(std::string_view value) {
    MethodScanner s(value);
    int index = 0, selector = 0, bits = 0;
    if (!s.ReadInt(index) || index < 0 || index >= static_cast<int>(e_.Ligands.size())) return;
    if (!s.ReadInt(selector) || selector < 0 || selector > 3) return;
    TLigand& l = e_.Ligands[index];
    l.Model = selector;
    if (s.ReadInt(bits)) {
      unsigned char* switches[] = {&l.TimesSet, &l.FitDone, &l.FitBegin, &l.FitEnd, &l.BeginCommon, &l.EndCommon};
      for (int i = 0; i < 6; ++i) *switches[i] = (bits >> i) & 1;
      s.Skip(" \t");
      l.InjectionEnd = ParseNumber(s.ReadUntil(" \t\n"), l.InjectionEnd);
      s.Skip(" \t");
      l.InjectionBegin = ParseNumber(s.ReadUntil(" \t\n"), l.InjectionBegin);
    }
    if (selector != 0) f_.Pages.SetPageCaption(pgKinetics, "KINETICS");
  }

  void KineticStatus(std::string_view value) {
    int flowCell = -1;
    std::string status;
    if (!ReadKineticStatusLine(value, flowCell, status) || flowCell < 0 || flowCell > kMaxLabelledFlowCell) return;
    if (static_cast<int>(statuses_.size()) <= flowCell) statuses_.resize(static_cast<std::size_t>(flowCell) + 1);
    statuses_[static_cast<std::size_t>(flowCell)] = std::move(status);
  }

  // "KinConc" ... "KinA0" and "KinParam"; false for any other line.
  bool KineticParameter(std::string_view line, std::string_view value) {
    if (Starts(line, "KinParam")) {
      if (lastKineticCurve_ >= 0) ReadKinParamLine(value, e_.KineticRecords()[lastKineticCurve_]);
      return true;
    }
    for (int slot = 0; slot < kKineticSlots; ++slot) {
      const char* name = kKineticParameterNames[slot];
      if (!Starts(line, name)) continue;
      int curve = -1;
      if (!LeadingInt(value, curve) || curve < 0 || curve >= RawCount()) {
        lastKineticCurve_ = -1;  // a curve that is not loaded takes nothing
        return true;
      }
      KineticParameter(e_.KineticRecords()[curve].slot[slot], value, curve);
      lastKineticCurve_ = curve;
      return true;
    }
    return false;
  }

  static void KineticParameter(kelvaris::KineticParameter& p, std::string_view value, int& curve) {
    ReadKineticParameterLine(value, p, curve);
  }

  void Hidden(std::string_view value) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 0) return;
    const bool apply = f_.LoadAssociatedData && e_.StageExists(stRaw) && dataLoaded_;
    for (int k = 0; k < n; ++k) {
      int c = 0;
      if (!s_.ReadInt(c)) return;
      s_.Skip(" ");
      if (apply && c >= 0 && c < RawCount()) {
        e_.Stage(stRaw).CurveFlags[c] |= cfHiddenInjection;
        hidOne_ = true;
      }
    }
  }

  void Analytes(std::string_view value) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 1 || n > kMaxGridSide) return;
    TKelvarisGrid& cg = f_.CompoundGrid;
    f_.SetAnalyteCount(n);
    f_.KmGrid.SetRowCount(n + 1);
    int mode = 0;
    for (int r = 1; r <= n; ++r) {
      std::string_view line;
      if (!s_.ReadLine(line)) break;
      MethodScanner s(line);
      int number = 0;
      if (!s.ReadInt(number)) continue;
      s.Skip(" ");
      const std::string_view mw = s.ReadUntil(" \t\n");
      s.Skip(" \t\n");
      const std::string_view name = s.ReadUntil("\t");
      cg.SetCell(0, r, std::to_string(r));
      // The file holds the weight to three decimals, an empty cell as 0:
      // the cell shows it as typed ("33000", "452.5"), and no weight as none.
      const double weight = ParseNumber(mw, 0);
      cg.SetCell(2, r, weight == 0 ? std::string() : FormatFixedPattern(weight, 0, 3));
      cg.SetCell(1, r, Text(name));
      f_.KmGrid.SetCell(0, r, Text(name));
      // The number after the TAB: colour index and colour mode.
      int word = 1;
      const bool tab = s.Get() == '\t';
      if (tab && s.ReadInt(word)) mode = word & 0x30;
      cg.SetCell(3, r, std::to_string(tab ? (word & 0x0f) : 1));
    }
    ColourMode(mode);
    f_.RebuildAnalyteList();
    // The analyte of every injection.
    TKelvarisGrid& a = f_.InjAnalyteGrid;
    const TKelvarisGrid& g = f_.SampleGrid;
    for (int row = 1; row < rows_ + 1; ++row)
      for (int col = 1; col < cols_ + 1; ++col) {
        const std::string token = Text(Token());
        if (!a.InGrid(col, row)) continue;
        if (token == "-") {
          a.SetCell(col, row, "---------");
          a.SetBlocked(col, row, true);
          continue;
        }
        if (!g.InGrid(col, row) || g.GetHidden(col, row)) continue;
        a.SetCell(col, row, std::string(version_ >= kTabSeparatedVersion || token.empty() ? token : token.substr(1)));
      }
  }

  // The colour buttons' states as the analyte table recorded them.
  void ColourMode(int mode) {
    f_.AnalyteColour = mode == 16 ? acByNumber : mode == 32 ? acByConcentration : acBlack;
    f_.LigandColour = mode == 48 ? lcByFlowCell : lcBlack;
    static const char* const captions[3] = {"Analytes black", "Analytes by number", "Analytes by concentration"};
    f_.AnalyteColorButton.SetCaption(captions[f_.AnalyteColour]);
    f_.LigandColorButton.SetCaption(f_.LigandColour == lcBlack ? "Flowcells black" : "Flowcells by colour");
    f_.LigandColorButton.SetEnabled(f_.AnalyteColour == acBlack);
    f_.WriteAnalyteColourCodes();
  }

  // The bound table after the Bound line: the curves marked "X" are left
  // out of the fit.
  void BoundExclusions() {
    std::string_view line;
    while (s_.ReadLine(line) && line.size() > 1) {
      if (line.back() != 'X') continue;
      MethodScanner s(line);
      int point = 0, injection = 0, flowCell = 0;
      if (!s.ReadInt(point) || !s.ReadInt(injection) || !s.ReadInt(flowCell)) continue;
      for (int c = 0; c < RawCount(); ++c)
        if (e_.CurveInfo[c].Injection == injection && e_.CurveInfo[c].FlowCell == flowCell) {
          e_.Stage(stRaw).CurveFlags[c] |= cfExcludedFromFit;
          break;
        }
    }
  }

  static std::string_view Word(std::string_view text, int k) {
    MethodScanner s(text);
    std::string_view w;
    for (int i = 0; i <= k; ++i) {
      s.Skip(" \t");
      w = s.ReadUntil(" \t");
    }
    return w;
  }

  void Affinity(std::string_view line, std::string_view value) {
    int g = -1;
    if (!LeadingInt(line.substr(3), g) || g < 0) return;
    const bool inList = g < static_cast<int>(e_.Ligands.size());
    bool local = false;
    bool blockRmax = false;
    if (inList) {
      TLigand& l = e_.Ligands[g];
      l.FitOn = 1;
      const std::string_view second = Word(value, 1);
      if (!second.empty()) {
        l.GlobalRmax = ParseNumber(second, l.GlobalRmax);
        blockRmax = true;
      }
      l.GlobalRmaxFitted = Contains(value, "F") || (Contains(value, "R") && Contains(value, "K"));
      if (Contains(value, "N")) f_.NormalizeAffinityCheck.SetChecked(true);
    }
    std::string_view skip;
    s_.ReadLine(skip);
    const int analytes = f_.CompoundGrid.RowCount() - 1;
    for (int j = 1; j <= analytes; ++j) {
      std::string_view name, points, site1, next, after;
      if (!s_.ReadLine(name) || !s_.ReadLine(points) || !s_.ReadLine(site1)) break;
      int flags = 4;
      double rmax1 = 0, rmax2 = 0;
      const bool result = Starts(site1, "KD1");
      if (result) {
        rmax1 = ParseNumber(Word(site1, 3), 0);
        if (Contains(site1, "(L")) {
          flags |= afRmax1Local;
          local = true;
        } else if (!blockRmax && inList) {
          e_.Ligands[g].GlobalRmax = rmax1;
        }
        if (Contains(site1, "F)")) flags |= afRmax1Fitted;
      }
      s_.ReadLine(next);
      s_.ReadLine(after);
      if (Contains(after, "KD2")) {
        rmax2 = ParseNumber(Word(after, 3), 0);
        flags |= afTwoSites;
        if (Contains(after, "(L")) {
          flags |= afRmax2Local;
          local = true;
        }
        if (Contains(after, "F)")) flags |= afRmax2Fitted;
        s_.ReadLine(next);
        s_.ReadLine(next);
      }
      if (!inList || !result) continue;
      for (int c = 0; c < RawCount(); ++c) {
        TCurveInfo& info = e_.CurveInfo[c];
        if (info.FlowCell != g || f_.AnalyteOf(info.Injection) != j) continue;
        info.AffinityFlags = flags;
        info.BoundValue = rmax1;
        info.BoundValue2 = rmax2;
      }
    }
    if (inList) e_.Ligands[g].AllowLocal = local;
    f_.Pages.SetPageCaption(pgFit, "AFFINITY");
  }

  void Percent() {
    std::string_view line;
    while (s_.ReadLine(line) && line.size() > 1) {
      int i = -1;
      if (!LeadingInt(line, i) || i < 0 || i >= static_cast<int>(e_.Ligands.size())) continue;
      const std::string_view drug = Word(line, 2), protein = Word(line, 4);
      if (drug.empty() || protein.empty()) continue;
      TLigand& l = e_.Ligands[i];
      l.CalcBound = 1;
      l.DrugConcentration = Text(drug);
      l.ProteinConcentration = Text(protein);
    }
  }

  void PointLabels(std::string_view value) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 0) return;
    for (int k = 0; k < n; ++k) {
      int c = 0, bits = 0;
      if (!s_.ReadInt(c) || s_.Get() != ':' || !s_.ReadInt(bits)) return;
      if (dataLoaded_ && c >= 0 && c < RawCount())
        e_.Stage(stRaw).CurveFlags[c] |= (static_cast<TCurveFlags>(bits) << 14) & cfLabelMask;
    }
  }

  void ResultProps(std::string_view value) {
    int n = 0;
    if (!LeadingInt(value, n) || n < 0) return;
    f_.ResultGraphProps.clear();
    // A graph is known by its type and cell, and its last record is the one
    // it takes: a later block for the same graph replaces the earlier one,
    // so blocks repeated by the million cost one record.
    std::map<std::pair<int, int>, std::size_t> graphs;
    for (int k = 0; k < n && !s_.AtEnd(); ++k) {
      auto props = std::make_unique<TGraphPropData>();
      s_.Seek(props->ReadText(s_.Text(), s_.Position()));
      const auto [at, added] = graphs.try_emplace({props->Type, props->CompFcNum}, f_.ResultGraphProps.size());
      if (added) f_.ResultGraphProps.push_back(std::move(props));
      else f_.ResultGraphProps[at->second] = std::move(props);
    }
    f_.ResultPropsLoaded = true;
  }

  // The Kinetics line keeps a flow cell's injection times to three
  // decimals, its curves' records every digit: a common time the records
  // hold, and which the line wrote, comes back exactly, so the restored
  // model is the one that was fitted.
  void ExactCommonTimes() {
    const std::vector<TCurveKinetics>& records = e_.KineticRecords();
    auto exact = [&](int flowCell, int slot, double& time) {
      const std::string written = FormatFixedPattern(time, 3, 3);
      for (int c = 0; c < RawCount() && static_cast<std::size_t>(c) < records.size(); ++c) {
        const double value = records[static_cast<std::size_t>(c)].slot[slot].value;
        if (e_.CurveInfo[c].FlowCell != flowCell || records[static_cast<std::size_t>(c)].model == 0) continue;
        if (FormatFixedPattern(value, 3, 3) == written) time = value;
        return;
      }
    };
    for (std::size_t g = 0; g < e_.Ligands.size(); ++g) {
      TLigand& l = e_.Ligands[g];
      if (l.Model == 0) continue;
      if (l.BeginCommon) exact(static_cast<int>(g), ksStart, l.InjectionBegin);
      if (l.EndCommon) exact(static_cast<int>(g), ksStop, l.InjectionEnd);
    }
  }

  void Finish() {
    f_.methodFits_.status = std::move(statuses_);
    ExactCommonTimes();
    if (dataLoaded_) {
      e_.DataLoaded = true;
      f_.DefaultWindows();
    }
    // The sample table shows the injections the file hid.
    if (gridRead_ && hidOne_) f_.SyncSampleGridFlags();
    f_.RefreshFlowCellSelectors();
    const int analyte = settings_.selectedAnalyte.value_or(0), flowCell = settings_.selectedFlowCell.value_or(0);
    if (analyte > 0 && analyte < f_.AnalyteListBox.Count()) f_.AnalyteListBox.SetItemIndex(analyte);
    if (flowCell > 0 && flowCell < static_cast<int>(e_.Ligands.size())) f_.SelectFlowCellFilter(flowCell);
  }

 public:
  std::string methodPath_;

 private:
  TMainForm& f_;
  TExperiment& e_;
  MethodScanner s_;
  bool dataLoaded_;
  bool dataMissing_ = false;
  MethodSettings settings_;  // the settings read so far
  int version_ = 0;
  int rows_ = 0;
  int cols_ = 0;
  long long cellsLeft_;
  bool dataLineRead_ = false;
  bool gridRead_ = false;
  bool hidOne_ = false;
  int starred_ = 0;
  int lastKineticCurve_ = -1;
  std::vector<std::string> statuses_;  // per flow cell
};

bool ReadMethodText(TMainForm& form, std::string_view text, const std::string& path, bool dataLoaded) {
  MethodReader reader(form, text, dataLoaded);
  reader.methodPath_ = path;
  return reader.Read();
}

}  // namespace kelvaris
