// The method file writer: every setting of the analysis in the order its
// reader expects, then the curves as text or in binary when asked.
#include <ctime>
#include <set>

#include "analysis/affinity_entries.h"
#include "analysis/affinity_stage.h"
#include "app/local_time.h"
#include "app/main_form.h"
#include "app/method_settings_form.h"
#include "app/save_failure.h"
#include "methodfile/method_data.h"
#include "methodfile/method_settings.h"
#include "methodfile/method_text.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

std::string Fixed(double v, int decimals) { return FormatFixedPattern(v, decimals, decimals); }

// Raw curve flags, or 0 past the raw stage.
TCurveFlags RawFlags(const TExperiment& e, int c) {
  const TCurveSet& raw = e.Stage(stRaw);
  return c >= 0 && c < raw.CurveCount ? raw.CurveFlags[c] : 0;
}

}  // namespace

class MethodWriter {
 public:
  MethodWriter(TMainForm& f, std::string& out) : f_(f), e_(f.Experiment), out_(out), w_(out) {}

  void Write(bool saveData, bool dataAsText) {
    withData_ = saveData && e_.StageExists(stRaw);
    settings_ = MethodSettingsFromForm(f_, withData_);
    const std::size_t start = out_.size();
    WriteTextPart();
    // A text with a control character would break the lines: the text part
    // is written again with every text escaped, which the line after the
    // time stamp announces. Without one the file is as it always was.
    if (w_.NeedsEscapes()) {
      out_.resize(start);
      w_.SetEscapes(true);
      settings_.textEscapes = true;
      WriteTextPart();
    }
    if (withData_) Data(dataAsText);
  }

 private:
  // Every key in the table's order: a setting from the structure, a
  // section from the analysis it stands for.
  void WriteTextPart() {
    out_ += std::string(kMethodHeader) + "\n";
    out_ += settings_.stamp + "\n\n";
    std::set<MethodKey> sections;
    for (const MethodKeyEntry& entry : MethodKeys()) {
      if (entry.type != MethodValueType::Section) WriteMethodSetting(w_, entry, settings_);
      else if (sections.insert(entry.id).second) Section(entry.id);
      if (entry.id == MethodKey::Bound && settings_.bound) BoundTable();
    }
  }

  void Section(MethodKey id) {
    switch (id) {
      case MethodKey::Grid: SampleGrid(); break;
      case MethodKey::TimeZero:
        if (settings_.align) TimeZeros();
        break;
      case MethodKey::Standards:
        if (settings_.solvent) Standards();
        break;
      case MethodKey::Exclude:
        if (settings_.blankMode) BlankExclusions();
        break;
      case MethodKey::Ligand: LigandColumn("Ligand: ", 1); break;
      case MethodKey::FcColor: LigandColumn("FcColor: ", 2); break;
      case MethodKey::Analytes: Analytes(); break;
      case MethodKey::ResultProps: ResultProps(); break;
      case MethodKey::PointLabels: PointLabels(); break;
      case MethodKey::Affinity: Affinity(); break;
      case MethodKey::Percent: Percent(); break;
      case MethodKey::Kinetics: Kinetics(); break;
      case MethodKey::KineticParameter: KineticRecords(); break;
      default: break;
    }
  }

  void Line(const std::string& text) { out_ += text; }

  // A text as the file holds it: escaped when the file's texts are.
  std::string Text(const std::string& text) { return w_.Text(text); }

  void SampleGrid() {
    const TKelvarisGrid& g = f_.SampleGrid;
    Line("Rows: " + std::to_string(f_.RowUpDown.Position()) + "\n");
    Line("Cols: " + std::to_string(g.ColCount() - 1) + "\n");
    Line("Grid:\n");
    for (int row = 1; row < g.RowCount(); ++row) {
      for (int col = 1; col < g.ColCount(); ++col) {
        const std::string text = Text(g.Cell(col, row));
        if (g.GetHidden(col, row))
          Line(text.find("---") != std::string::npos ? " -" : "(" + text + ")");
        else
          Line(" " + text);
        Line(col + 1 < g.ColCount() ? "\t" : "\n");
      }
    }
    Line("\n");
  }

  void TimeZeros() {
    if (e_.DataLoaded) {
      for (std::size_t c = 0; c < e_.CurveInfo.size(); ++c) {
        if (e_.CurveInfo[c].AutoInjection) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%03d", static_cast<int>(c + 1));
        Line("Time zero: " + std::string(number) + "\t" + Fixed(e_.CurveInfo[c].InjectionTime, 3) + "\n");
      }
    }
    Line("\n");
  }

  void BlankExclusions() {
    if (e_.DataLoaded)
      for (std::size_t c = 0; c < e_.CurveInfo.size(); ++c)
        if (e_.CurveInfo[c].BlankRemoved == 1) Line("Exclude: " + std::to_string(c) + "\n");
    Line("\n");
  }

  // The raw curve of a data standard (-1 for a file standard or none).
  int StandardCurve(int entry, const TSolventStandard& st) {
    if (st.Injection < 0) return -1;
    for (std::size_t c = 0; c < e_.CurveInfo.size(); ++c) {
      const TCurveInfo& info = e_.CurveInfo[c];
      if (info.FlowCell == entry && info.Injection == st.Injection && info.Concentration == -1)
        return static_cast<int>(c);
    }
    return -1;
  }

  void Standards() {
    const bool fromFile = settings_.solventFile.has_value();
    Line("Standards: ");
    for (std::size_t i = 0; i < e_.Ligands.size(); ++i)
      Line(std::to_string(e_.Ligands[i].Standards.size()) + (i + 1 < e_.Ligands.size() ? "\t" : "\n"));
    std::vector<int> rejected;
    for (std::size_t i = 0; i < e_.Ligands.size(); ++i) {
      const auto& list = e_.Ligands[i].Standards;
      for (std::size_t k = 0; k < list.size(); ++k) {
        const int curve = StandardCurve(static_cast<int>(i), list[k]);
        const bool curveRejected = curve >= 0 && (RawFlags(e_, curve) & cfStandardRejected);
        Line(FormatFixedPattern(list[k].Response, 4, 4));
        if (list[k].Rejected || curveRejected) Line("*");
        if (curveRejected) rejected.push_back(curve);
        Line(k + 1 < list.size() ? "\t" : "\n");
      }
    }
    if (!fromFile && !rejected.empty()) {
      Line("Rejected:\n");
      for (std::size_t k = 0; k < rejected.size(); ++k)
        Line(std::to_string(rejected[k]) + (k + 1 < rejected.size() ? "\t" : "\n"));
    }
    Line("\n");
  }

  void LigandColumn(const char* key, int column) {
    for (std::size_t i = 1; i < e_.Ligands.size(); ++i)
      Line(key + std::to_string(i) + " " + Text(CellOr(f_.LigandGrid, column, static_cast<int>(i))) + "\n");
    Line("\n");
  }

  void Analytes() {
    const TKelvarisGrid& cg = f_.CompoundGrid;
    const int n = cg.RowCount() - 1;
    if (n < 1) return;
    int mode = 0;
    if (f_.AnalyteColour == acByNumber) mode = 16;
    else if (f_.AnalyteColour == acByConcentration) mode = 32;
    else if (f_.LigandColour == lcByFlowCell) mode = 48;
    Line("Analytes: " + std::to_string(n) + "\n");
    for (int r = 1; r <= n; ++r) {
      const double colour = ParseNumber(cg.Cell(3, r), -1);
      const int word = (colour >= 0 && colour < 16 ? static_cast<int>(colour) : 1) | mode;
      Line(std::to_string(r) + " " + FormatFixedPattern(ParseNumber(cg.Cell(2, r), 0), 1, 3) + " " + Text(cg.Cell(1, r)) +
           "\t" + std::to_string(word) + "\n");
    }
    const TKelvarisGrid& a = f_.InjAnalyteGrid;
    for (int row = 1; row < a.RowCount(); ++row)
      for (int col = 1; col < a.ColCount(); ++col)
        Line((a.GetBlocked(col, row) ? std::string("-") : Text(a.Cell(col, row))) + (col + 1 < a.ColCount() ? "\t" : "\n"));
    Line("\n");
  }

  static std::string CellOr(const TKelvarisGrid& g, int col, int row) {
    return g.InGrid(col, row) ? g.Cell(col, row) : std::string();
  }

  void ResultProps() {
    if (!f_.ResultPlots.empty()) {
      // Each graph as it is now, known again by its type and cell.
      Line("ResultProps: " + std::to_string(f_.ResultPlots.size()) + "\n");
      for (const auto& plot : f_.ResultPlots) {
        TGraphPropData props;
        plot->GetProperties(props);
        props.WriteText(out_);
      }
    } else if (!f_.ResultGraphProps.empty()) {
      // No page yet: the records a method brought are kept for the next one.
      Line("ResultProps: " + std::to_string(f_.ResultGraphProps.size()) + "\n");
      for (const auto& props : f_.ResultGraphProps) props->WriteText(out_);
    }
  }

  void PointLabels() {
    const TCurveSet& raw = e_.Stage(stRaw);
    std::vector<int> labelled;
    for (int c = 0; c < raw.CurveCount; ++c)
      if (raw.CurveFlags[c] & cfLabelMask) labelled.push_back(c);
    if (labelled.empty()) return;
    Line("PointLabels: " + std::to_string(labelled.size()) + "\n");
    for (std::size_t k = 0; k < labelled.size(); ++k) {
      const int c = labelled[k];
      Line(std::to_string(c) + ":" + std::to_string((raw.CurveFlags[c] & cfLabelMask) >> 14));
      Line((k + 1) % 20 == 0 ? "\n" : " ");
    }
    Line("\n\n");
  }

  // The bound responses after the Bound line, for the reader to find the
  // curves left out of the fit.
  void BoundTable() {
    const TCurveSet& b = e_.Stage(stBound);
    if (b.Exists()) {
      Line("Point\tInj\tFc\tName\tConc\tResponse\tExclude\n");
      for (int k = 0; k < b.CurveCount; ++k) {
        const int raw = b.SourceCurve[k];
        const TCurveInfo& info = e_.CurveInfo[raw];
        Line(std::to_string(k + 1) + "\t" + std::to_string(info.Injection) + "\t" + std::to_string(info.FlowCell) +
             "\t" + Text(f_.AnalyteNameOf(info.Injection)) + "\t" + FormatExponentPattern(b.TimeOf(k)[0]) + "\t" +
             Fixed(b.ResponseOf(k)[0], 3));
        if (RawFlags(e_, raw) & cfExcludedFromFit) Line("\tX");
        Line("\n");
      }
    }
    Line("\n");
  }

  void Affinity() {
    const TCurveSet& a = e_.Stage(stAffinity);
    const int analytes = f_.CompoundGrid.RowCount() - 1;
    for (std::size_t g = 0; g < e_.Ligands.size(); ++g) {
      const TLigand& l = e_.Ligands[g];
      if (!l.FitOn) continue;
      Line("Fit" + std::to_string(g) + ": Rmax " + Fixed(l.GlobalRmax, 3) + " (" + (l.GlobalRmaxFitted ? "F" : "") +
           (f_.NormalizeAffinityCheck.Checked() ? "N" : "") + ")\n\n");
      for (int j = 1; j <= analytes; ++j) {
        Line(Text(f_.CompoundGrid.Cell(1, j)) + "\n");
        std::string points = "Points ";
        int first = -1;
        for (int q = 0; q < a.CurveCount; ++q) {
          const TPointFlags* pf = a.FlagsOf(q);
          if (static_cast<int>(pf[apFlowCell]) != static_cast<int>(g) || static_cast<int>(pf[apAnalyte]) != j) continue;
          if (RawFlags(e_, a.SourceCurve[q]) & cfExcludedFromFit) continue;
          if (first < 0) first = q;
          points += std::to_string(q + 1) + "\t";
        }
        if (first < 0) {
          Line("Points \n\n\n\n");
          continue;
        }
        points.back() = '\n';
        Line(points);
        const int flags = e_.CurveInfo[a.SourceCurve[first]].AffinityFlags;
        Site(g, a, first, 1, flags);
        if ((flags & afKd1Fitted) && (flags & afTwoSites)) Site(g, a, first, 2, flags);
        Line("\n");
      }
    }
  }

  void Percent() {
    bool anyFit = false, anyPercent = false;
    for (const TLigand& l : e_.Ligands) {
      anyFit = anyFit || l.FitOn;
      anyPercent = anyPercent || l.CalcBound;
    }
    if (!anyFit || !anyPercent) return;
    Line("Percent calc:\n");
    for (std::size_t g = 0; g < e_.Ligands.size(); ++g)
      if (e_.Ligands[g].CalcBound)
        Line(std::to_string(g) + " Drug: " + Text(e_.Ligands[g].DrugConcentration) + " Protein: " +
             Text(e_.Ligands[g].ProteinConcentration) + "\n");
    Line("\n\n");
  }

  void Site(std::size_t g, const TCurveSet& a, int q, int site, int flags) {
    const double* t = a.TimeOf(q);
    const double* r = a.ResponseOf(q);
    const double kd = site == 1 ? t[atKd1] : t[atKd2];
    const double kdError = site == 1 ? t[atKd1Error] : t[atKd2Error];
    const double rmax = site == 1 ? r[arRmax1] : r[arRmax2];
    const double rmaxError = site == 1 ? r[arRmax1Error] : r[arRmax2Error];
    const int local = site == 1 ? afRmax1Local : afRmax2Local;
    const int fitted = site == 1 ? afRmax1Fitted : afRmax2Fitted;
    const bool percent = e_.Ligands[g].CalcBound;
    const int flowCell = static_cast<int>(g);
    std::string line = "KD" + std::to_string(site) + " " + FormatExponentPattern(kd) + " Rmax" + std::to_string(site) +
                       " " + Fixed(rmax, 3) + " (" + ((flags & local) ? "L" : "G") + ((flags & fitted) ? "F" : "") + ")";
    if (percent) line += " %Bound " + Fixed(PercentBound(e_, flowCell, kd), 2);
    Line(line + "\n");
    line = "Error " + FormatExponentPattern(kdError) + " " + Fixed(rmaxError, 3);
    if (percent) line += " " + Fixed(PercentBoundError(e_, flowCell, kd, kdError), site == 1 ? 2 : 3);
    Line(line + "\n");
  }

  void Kinetics() {
    for (std::size_t i = 0; i < e_.Ligands.size(); ++i) {
      const TLigand& l = e_.Ligands[i];
      if (l.Model == 0) continue;
      const int bits = (l.TimesSet ? 1 : 0) | (l.FitDone ? 2 : 0) | (l.FitBegin ? 4 : 0) | (l.FitEnd ? 8 : 0) |
                       (l.BeginCommon ? 16 : 0) | (l.EndCommon ? 32 : 0);
      Line("Kinetics: " + std::to_string(i) + " " + std::to_string(l.Model) + " " + std::to_string(bits) + " " +
           Fixed(l.InjectionEnd, 3) + " " + Fixed(l.InjectionBegin, 3) + "\n\n");
      // The outcome of the flow cell's last fit, so the loaded analysis
      // says what the saved one said.
      const std::string status = f_.KineticStatusText(static_cast<int>(i));
      if (!status.empty()) WriteKineticStatusLine(out_, static_cast<int>(i), status);
    }
  }

  void KineticRecords() {
    const std::vector<TCurveKinetics>& records = e_.KineticRecords();
    for (std::size_t c = 0; c < records.size(); ++c) {
      if (records[c].model == 0) continue;
      for (int s = 0; s < kKineticSlots; ++s)
        WriteKineticParameterLine(out_, kKineticParameterNames[s], static_cast<int>(c), records[c].slot[s]);
      WriteKinParamLine(out_, records[c]);
    }
  }

  void Data(bool asText) {
    const TCurveSet& raw = e_.Stage(stRaw);
    std::vector<int> hidden;
    for (int c = 0; c < raw.CurveCount; ++c)
      if (raw.CurveFlags[c] & cfHiddenInjection) hidden.push_back(c);
    if (!hidden.empty()) {
      Line("Hide: " + std::to_string(hidden.size()) + "\n");
      for (std::size_t k = 0; k < hidden.size(); ++k)
        Line(std::to_string(hidden[k]) + (k + 1 < hidden.size() ? " " : ""));
      Line("\n\n");
    }
    if (asText) {
      Line("Input data:\n");
      AppendTextData(out_, raw, e_.CurveInfo, LocalTimeText("%y%m%d") + "a Fc=");
    } else {
      Line("Input bin 1:\n");
      AppendBinaryData(out_, raw, e_.CurveInfo);
    }
  }

  TMainForm& f_;
  TExperiment& e_;
  std::string& out_;
  MethodTextWriter w_;
  MethodSettings settings_;
  bool withData_ = false;  // the curves go with the method
};

std::string TMainForm::MethodText(bool saveData, bool dataAsText) {
  std::string out;
  MethodWriter(*this, out).Write(saveData, dataAsText);
  return out;
}

// The whole method is made first and replaces the old file in one rename:
// a save that fails halfway keeps the method that was there.
bool TMainForm::WriteMethodFile(const std::string& path, bool saveData, bool dataAsText) {
  return SaveFileOrSay(ws_, path, MethodText(saveData, dataAsText));
}

}  // namespace kelvaris
