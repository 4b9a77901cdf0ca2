// The method file reader: the text part is read line by line into the
// method's structure, and each setting and section goes into the window
// and the analysis as soon as it is read. A value that indexes something
// is checked against what the window holds; one out of range changes
// nothing.
#include "app/method_reader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/affinity_entries.h"
#include "app/main_form.h"
#include "app/method_settings_form.h"
#include "methodfile/method_sections.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

class MethodFormTarget : public MethodReadTarget {
 public:
  MethodFormTarget(TMainForm& f, const MethodReadRequest& request)
      : f_(f), e_(f.Experiment), request_(request), dataLoaded_(request.dataLoaded) {}

  void Setting(MethodKey key, const MethodFile& file) override {
    if (key == MethodKey::DataFile) DataFile(*file.settings.dataFile);
    else ApplyMethodSetting(key, file.settings, f_, request_.path);
  }

  void Section(MethodKey key, const MethodFile& file) override {
    const MethodSections& s = file.sections;
    if (LayoutSection(key, s)) return;
    switch (key) {
      case MethodKey::TimeZero: TimeZero(s.timeZeros.back()); break;
      case MethodKey::Standards: Standards(s.standards); break;
      case MethodKey::Rejected: FlagCurves(*s.standards.rejectedCurves, cfStandardRejected); break;
      case MethodKey::Exclude:
        if (s.blankExclusions.back() < RawCount()) e_.CurveInfo[s.blankExclusions.back()].BlankRemoved = 1;
        break;
      case MethodKey::Ligand: LigandLine(s.ligandNames.back(), &TLigand::Name); break;
      case MethodKey::LigandWeight: LigandLine(s.ligandSecondNames.back(), &TLigand::SecondName); break;
      case MethodKey::FcColor: LigandColour(s.ligandColours.back()); break;
      case MethodKey::Kinetics: KineticsLine(s.kinetics.back()); break;
      case MethodKey::KineticStatus: KineticStatus(s.kineticStatuses.back()); break;
      case MethodKey::KineticParameter:
      case MethodKey::KinParam: KineticParameter(s.kineticLines.back()); break;
      case MethodKey::Hide: Hidden(s.hidden); break;
      case MethodKey::Intervals: intervals_.push_back(s.intervals.back()); break;
      case MethodKey::Affinity: Affinity(s.fits.back()); break;
      case MethodKey::Percent: Percents(s.percents); break;
      case MethodKey::PointLabels: PointLabels(s.pointLabels); break;
      case MethodKey::Bound: BoundExclusions(s.boundRows); break;
      default: break;
    }
  }

  void ResultProps(int count, MethodScanner& scan) override {
    f_.ResultGraphProps.clear();
    // A graph is known by its type and cell, and its last record is the one
    // it takes: a later block for the same graph replaces the earlier one,
    // so blocks repeated by the million cost one record.
    std::map<std::pair<int, int>, std::size_t> graphs;
    for (int k = 0; k < count && !scan.AtEnd(); ++k) {
      auto props = std::make_unique<TGraphPropData>();
      scan.Seek(props->ReadText(scan.Text(), scan.Position()));
      const auto [at, added] = graphs.try_emplace({props->Type, props->CompFcNum}, f_.ResultGraphProps.size());
      if (added) f_.ResultGraphProps.push_back(std::move(props));
      else f_.ResultGraphProps[at->second] = std::move(props);
    }
    f_.ResultPropsLoaded = true;
  }

  bool DataLoaded() const override { return dataLoaded_; }
  int AnalyteCount() const override { return f_.CompoundGrid.RowCount() - 1; }
  int GridRowCount() const override { return f_.SampleGrid.RowCount(); }
  int GridColCount() const override { return f_.SampleGrid.ColCount(); }

  // What the lines leave to do together once all are read.
  bool Finish(const MethodFile& file) {
    request_.keepKineticStatus(std::move(statuses_));
    if (request_.keepIntervals) request_.keepIntervals(std::move(intervals_));
    ExactCommonTimes();
    if (dataLoaded_) {
      e_.DataLoaded = true;
      f_.DefaultWindows();
    }
    // The sample table shows the injections the file hid.
    if (file.sections.grid.cellsRead && hidOne_) f_.SyncSampleGridFlags();
    f_.RefreshFlowCellSelectors();
    const MethodSettings& s = file.settings;
    const int analyte = s.selectedAnalyte.value_or(0), flowCell = s.selectedFlowCell.value_or(0);
    if (analyte > 0 && analyte < f_.AnalyteListBox.Count()) f_.AnalyteListBox.SetItemIndex(analyte);
    if (flowCell > 0 && flowCell < static_cast<int>(e_.Ligands.size())) f_.SelectFlowCellFilter(flowCell);
    return !dataMissing_;
  }

 private:
  // A method names one data file: a line after the first asks nothing.
  void DataFile(const std::string& written) {
    if (dataLineRead_) return;
    dataLineRead_ = true;
    if (f_.LoadAssociatedData) {
      dataLoaded_ = request_.loadDataFile(written);
      dataMissing_ = !dataLoaded_;
    }
    // The load's reset leaves the handlers live; the settings that follow
    // are the program's own changes.
    e_.Busy = true;
  }

  int RawCount() const {
    return dataLoaded_ ? std::min<int>(e_.Stage(stRaw).CurveCount, static_cast<int>(e_.CurveInfo.size())) : 0;
  }
  bool IsCurve(int c) const { return c >= 0 && c < RawCount(); }

  void FlagCurves(const std::vector<int>& curves, TCurveFlags flag) {
    for (int c : curves)
      if (IsCurve(c)) e_.Stage(stRaw).CurveFlags[c] |= flag;
  }

  // The grids' size and cells and the analyte table; false for a section
  // of another kind.
  bool LayoutSection(MethodKey key, const MethodSections& s) {
    switch (key) {
      case MethodKey::Rows:
        f_.RowUpDown.SetPosition(*s.grid.rows);
        f_.SampleGrid.SetRowCount(*s.grid.rows + 1);
        f_.InjAnalyteGrid.SetRowCount(*s.grid.rows + 1);
        return true;
      case MethodKey::Cols:
        f_.SampleGrid.SetColCount(*s.grid.cols + 1);
        f_.InjAnalyteGrid.SetColCount(*s.grid.cols + 1);
        return true;
      case MethodKey::Grid: SampleGrid(s.grid); return true;
      case MethodKey::Analytes:
      case MethodKey::Compounds: Analytes(s.analytes); return true;
      default: return false;
    }
  }

  // A hidden cell blocks its analyte cell; a shown one gets analyte 1.
  void SampleGrid(const MethodSampleGrid& grid) {
    TKelvarisGrid& g = f_.SampleGrid;
    TKelvarisGrid& a = f_.InjAnalyteGrid;
    for (int row = 1; row <= static_cast<int>(grid.cells.size()); ++row)
      for (int col = 1; col <= static_cast<int>(grid.cells[row - 1].size()); ++col) {
        const MethodGridCell& cell = grid.cells[row - 1][col - 1];
        const bool analyte = a.InGrid(col, row);
        g.SetCell(col, row, cell.text);
        g.SetHidden(col, row, cell.hidden && (cell.bracketed || analyte));
        if (cell.unclosed || !analyte) continue;
        a.SetBlocked(col, row, cell.hidden);
        if (!cell.hidden) a.SetCell(col, row, "1");
      }
  }

  void TimeZero(const MethodTimeZero& z) {
    if (!IsCurve(z.curve)) return;
    TCurveInfo& info = e_.CurveInfo[z.curve];
    if (!std::isnan(z.time)) info.InjectionTime = z.time;
    info.AutoInjection = false;
  }

  void Standards(const MethodStandards& st) {
    e_.ExtendLigands(static_cast<int>(st.flowCells.size()) - 1);
    if (!dataLoaded_) return;
    for (std::size_t i = 0; i < st.flowCells.size(); ++i)
      for (const MethodStandard& v : st.flowCells[i])
        e_.Ligands[i].Standards.push_back({v.response, v.response, -1, v.rejected});
  }

  void LigandLine(const MethodLigandLine& l, std::string TLigand::*field) {
    e_.ExtendLigands(l.entry);
    if (l.text) e_.Ligands[l.entry].*field = *l.text;
  }

  void LigandColour(const MethodLigandLine& l) {
    e_.ExtendLigands(l.entry);
    if (l.colour) e_.Ligands[l.entry].Colour = *l.colour;
  }

  void KineticsLine(const MethodKineticsLine& k) {
    if (k.flowCell >= static_cast<int>(e_.Ligands.size())) return;
    TLigand& l = e_.Ligands[k.flowCell];
    l.Model = k.model;
    if (k.switches) {
      unsigned char* switches[] = {&l.TimesSet, &l.FitDone, &l.FitBegin, &l.FitEnd, &l.BeginCommon, &l.EndCommon};
      for (int i = 0; i < 6; ++i) *switches[i] = (*k.switches >> i) & 1;
      if (!std::isnan(k.end)) l.InjectionEnd = k.end;
      if (!std::isnan(k.begin)) l.InjectionBegin = k.begin;
    }
    if (k.model != 0) f_.Pages.SetPageCaption(pgKinetics, "KINETICS");
  }

  void KineticStatus(const MethodKineticStatus& status) {
    const std::size_t at = static_cast<std::size_t>(status.flowCell);
    if (statuses_.size() <= at) statuses_.resize(at + 1);
    statuses_[at] = status.text;
  }

  void KineticParameter(const MethodKineticLine& line) {
    if (!IsCurve(line.curve)) return;
    TCurveKinetics& record = e_.KineticRecords()[line.curve];
    if (line.slot < 0) {
      ReadKinParamLine(line.value, record);
      return;
    }
    int curve = -1;
    ReadKineticParameterLine(line.value, record.slot[line.slot], curve);
  }

  void Hidden(const std::vector<int>& hidden) {
    if (!f_.LoadAssociatedData || !e_.StageExists(stRaw) || !dataLoaded_) return;
    for (int c : hidden)
      if (IsCurve(c)) {
        e_.Stage(stRaw).CurveFlags[c] |= cfHiddenInjection;
        hidOne_ = true;
      }
  }

  // The analyte table, its colour buttons, then the analyte of every
  // injection that shows.
  void Analytes(const MethodAnalytes& in) {
    TKelvarisGrid& cg = f_.CompoundGrid;
    f_.SetAnalyteCount(in.count);
    f_.KmGrid.SetRowCount(in.count + 1);
    int mode = 0;
    for (int r = 1; r <= static_cast<int>(in.rows.size()); ++r) {
      if (!in.rows[r - 1]) continue;
      const MethodAnalyte& row = *in.rows[r - 1];
      cg.SetCell(0, r, std::to_string(r));
      // The file holds the weight to three decimals, an empty cell as 0:
      // the cell shows it as typed ("33000", "452.5"), and no weight as none.
      cg.SetCell(2, r, row.weight == 0 ? std::string() : FormatFixedPattern(row.weight, 0, 3));
      cg.SetCell(1, r, row.name);
      f_.KmGrid.SetCell(0, r, row.name);
      if (row.colour) mode = *row.colour & 0x30;
      cg.SetCell(3, r, std::to_string(row.colour ? (*row.colour & 0x0f) : 1));
    }
    f_.ShowAnalyteColourModes(mode);
    TKelvarisGrid& a = f_.InjAnalyteGrid;
    const TKelvarisGrid& g = f_.SampleGrid;
    for (int row = 1; row <= static_cast<int>(in.injections.size()); ++row)
      for (int col = 1; col <= static_cast<int>(in.injections[row - 1].size()); ++col) {
        const MethodAnalyteCell& cell = in.injections[row - 1][col - 1];
        if (!a.InGrid(col, row)) continue;
        if (cell.blocked) {
          a.SetCell(col, row, cell.text);
          a.SetBlocked(col, row, true);
        } else if (g.InGrid(col, row) && !g.GetHidden(col, row)) {
          a.SetCell(col, row, cell.text);
        }
      }
  }

  // The bound table's rows marked "X": the curves left out of the fit.
  void BoundExclusions(const std::vector<MethodBoundRow>& rows) {
    for (const MethodBoundRow& row : rows)
      for (int c = 0; c < RawCount(); ++c)
        if (e_.CurveInfo[c].Injection == row.injection && e_.CurveInfo[c].FlowCell == row.flowCell) {
          e_.Stage(stRaw).CurveFlags[c] |= cfExcludedFromFit;
          break;
        }
  }

  static int AffinityFlags(const MethodAffinityAnalyte& a) {
    int flags = afKd1Fitted;
    if (a.site1) flags |= (a.site1->local ? afRmax1Local : 0) | (a.site1->fitted ? afRmax1Fitted : 0);
    if (a.site2) flags |= afTwoSites | (a.site2->local ? afRmax2Local : 0) | (a.site2->fitted ? afRmax2Fitted : 0);
    return flags;
  }

  // A flow cell's fit: its global Rmax (from the line, else from the last
  // analyte fitted globally) and each fitted analyte's sites on its curves.
  void Affinity(const MethodAffinityFit& fit) {
    f_.Pages.SetPageCaption(pgFit, "AFFINITY");
    if (fit.flowCell >= static_cast<int>(e_.Ligands.size())) return;
    TLigand& l = e_.Ligands[fit.flowCell];
    l.FitOn = 1;
    if (fit.rmaxGiven && !std::isnan(fit.rmax)) l.GlobalRmax = fit.rmax;
    l.GlobalRmaxFitted = fit.rmaxFitted;
    if (fit.normalized) f_.NormalizeAffinityCheck.SetChecked(true);
    bool local = false;
    for (int j = 1; j <= static_cast<int>(fit.analytes.size()); ++j) {
      const MethodAffinityAnalyte& a = fit.analytes[j - 1];
      local = local || (a.site1 && a.site1->local) || (a.site2 && a.site2->local);
      if (!a.site1) continue;
      if (!a.site1->local && !fit.rmaxGiven) l.GlobalRmax = a.site1->rmax;
      for (int c = 0; c < RawCount(); ++c) {
        TCurveInfo& info = e_.CurveInfo[c];
        if (info.FlowCell != fit.flowCell || f_.AnalyteOf(info.Injection) != j) continue;
        info.AffinityFlags = AffinityFlags(a);
        info.BoundValue = a.site1->rmax;
        info.BoundValue2 = a.site2 ? a.site2->rmax : 0;
      }
    }
    l.AllowLocal = local;
  }

  void Percents(const std::vector<MethodPercent>& percents) {
    for (const MethodPercent& p : percents) {
      if (p.flowCell >= static_cast<int>(e_.Ligands.size())) continue;
      TLigand& l = e_.Ligands[p.flowCell];
      l.CalcBound = 1;
      l.DrugConcentration = p.drug;
      l.ProteinConcentration = p.protein;
    }
  }

  void PointLabels(const std::vector<std::pair<int, int>>& labels) {
    for (const auto& [c, bits] : labels)
      if (IsCurve(c)) e_.Stage(stRaw).CurveFlags[c] |= (static_cast<TCurveFlags>(bits) << 14) & cfLabelMask;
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

  TMainForm& f_;
  TExperiment& e_;
  const MethodReadRequest& request_;
  bool dataLoaded_;
  bool dataMissing_ = false;
  bool dataLineRead_ = false;
  bool hidOne_ = false;
  std::vector<std::string> statuses_;  // per flow cell
  std::vector<MethodFitIntervals> intervals_;  // in the order read
};

}  // namespace

bool ReadMethodText(TMainForm& form, std::string_view text, const MethodReadRequest& request) {
  MethodFile file;
  MethodFormTarget target(form, request);
  ReadMethodTextPart(text, file, target);
  return target.Finish(file);
}

}  // namespace kelvaris
