/*
 * Gathers a method's sections from the main window's grids, the experiment's ligands and its curve
 * stages into one MethodSections value. MethodSectionsFromForm runs one helper per section in a
 * fixed order; each either returns its part or appends to the shared MethodSections.
 * MethodFileFromForm builds the settings first, because the standards section reads from them
 * whether the solvent window is on and whether the standards come from a file. Grid loops start at
 * row and column 1, so row and column 0 are never saved.
 */
#include "app/method_sections_form.h"

#include "analysis/affinity_entries.h"
#include "analysis/affinity_stage.h"
#include "app/main_form.h"
#include "app/method_intervals_form.h"
#include "app/method_settings_form.h"
#include "model/bound_slots.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

// Raw curve flags, or 0 past the raw stage.
TCurveFlags RawFlags(const TExperiment& e, int c) {
  const TCurveSet& raw = e.Stage(stRaw);
  // Any index outside the raw stage, including -1 from StandardCurve, gives 0, so callers can test
  // flag bits without checking bounds.
  return c >= 0 && c < raw.CurveCount ? raw.CurveFlags[c] : 0;
}

std::string CellOr(const TKelvarisGrid& g, int col, int row) {
  // Cells outside the grid read as an empty string, so a ligand with no grid row still gets an
  // entry.
  return g.InGrid(col, row) ? g.Cell(col, row) : std::string();
}

MethodSampleGrid GridFromForm(const TMainForm& f) {
  const TKelvarisGrid& g = f.SampleGrid;
  MethodSampleGrid grid;
  // The row count comes from the up-down control, while the column count and the cells come from
  // the grid itself.
  grid.rows = f.RowUpDown.Position();
  grid.cols = g.ColCount() - 1;
  for (int row = 1; row < g.RowCount(); ++row) {
    std::vector<MethodGridCell>& cells = grid.cells.emplace_back();
    for (int col = 1; col < g.ColCount(); ++col) cells.push_back({g.Cell(col, row), g.GetHidden(col, row)});
  }
  return grid;
}

void CurvesFromForm(const TExperiment& e, MethodSections& s) {
  // Time zeros and blank exclusions are taken only with loaded data; the label and hidden flags
  // below are always read from the raw stage.
  if (e.DataLoaded)
    for (std::size_t c = 0; c < e.CurveInfo.size(); ++c) {
      const TCurveInfo& info = e.CurveInfo[c];
      // Only curves not marked AutoInjection keep their injection time, paired with the curve
      // index.
      if (!info.AutoInjection) s.timeZeros.push_back({static_cast<int>(c), info.InjectionTime});
      // Only a BlankRemoved of exactly 1 lists the curve; other nonzero values do not.
      if (info.BlankRemoved == 1) s.blankExclusions.push_back(static_cast<int>(c));
    }
  const TCurveSet& raw = e.Stage(stRaw);
  for (int c = 0; c < raw.CurveCount; ++c) {
    // Curves with no label bits are skipped; otherwise the masked bits are shifted down by 14, so
    // a masked value of 0xC000 is saved as 3.
    if (raw.CurveFlags[c] & cfLabelMask) s.pointLabels.emplace_back(c, (raw.CurveFlags[c] & cfLabelMask) >> 14);
    if (raw.CurveFlags[c] & cfHiddenInjection) s.hidden.push_back(c);
  }
}

// The raw curve of a data standard (-1 for a file standard or none).
int StandardCurve(const TExperiment& e, int entry, const TSolventStandard& st) {
  // A negative Injection means the standard has no data curve.
  if (st.Injection < 0) return -1;
  for (std::size_t c = 0; c < e.CurveInfo.size(); ++c) {
    const TCurveInfo& info = e.CurveInfo[c];
    // The first curve on this ligand's flow cell with the same injection and a concentration of -1
    // wins.
    if (info.FlowCell == entry && info.Injection == st.Injection && info.Concentration == -1) return static_cast<int>(c);
  }
  return -1;
}

// A standard whose curve is rejected is starred and its curve listed; the
// list stays out when the standards come from a file.
MethodStandards StandardsFromForm(const TExperiment& e, const MethodSettings& settings) {
  MethodStandards st;
  // The section is marked present exactly when the settings carry a solvent window, which
  // StagesFromForm sets only with the Solvent switch on.
  st.present = settings.solvent.has_value();
  std::vector<int> rejected;
  for (std::size_t i = 0; i < e.Ligands.size(); ++i) {
    // Each ligand gets a list, even an empty one, so list positions match ligand indices.
    std::vector<MethodStandard>& values = st.flowCells.emplace_back();
    for (const TSolventStandard& standard : e.Ligands[i].Standards) {
      const int curve = StandardCurve(e, static_cast<int>(i), standard);
      const bool curveRejected = curve >= 0 && (RawFlags(e, curve) & cfStandardRejected);
      // A standard is saved as rejected when it is rejected itself or when its curve carries
      // cfStandardRejected.
      values.push_back({standard.Response, standard.Rejected || curveRejected});
      if (curveRejected) rejected.push_back(curve);
    }
  }
  // rejectedCurves stays unset when no curve was rejected or when a solvent file is named.
  if (!settings.solventFile && !rejected.empty()) st.rejectedCurves = rejected;
  return st;
}

void LigandLinesFromForm(const TMainForm& f, MethodSections& s) {
  // Ligand 0 is never written; each other ligand uses its own index as its grid row, with the name
  // from column 1 and the colour from column 2.
  for (std::size_t i = 1; i < f.Experiment.Ligands.size(); ++i) {
    const int row = static_cast<int>(i);
    s.ligandNames.push_back({row, CellOr(f.LigandGrid, 1, row), std::nullopt});
    s.ligandColours.push_back({row, CellOr(f.LigandGrid, 2, row), std::nullopt});
  }
}

MethodAnalytes AnalytesFromForm(const TMainForm& f) {
  MethodAnalytes a;
  const TKelvarisGrid& cg = f.CompoundGrid;
  // A compound grid with no analyte rows returns the default MethodAnalytes.
  if (cg.RowCount() - 1 < 1) return a;
  a.count = cg.RowCount() - 1;
  // The mode bits take the first match: 16 for analyte colour by number, 32 for analyte colour by
  // concentration, 48 for ligand colour by flow cell, otherwise 0.
  int mode = 0;
  if (f.AnalyteColour == acByNumber) mode = 16;
  else if (f.AnalyteColour == acByConcentration) mode = 32;
  else if (f.LigandColour == lcByFlowCell) mode = 48;
  for (int r = 1; r <= a.count; ++r) {
    const double colour = ParseNumber(cg.Cell(3, r), -1);
    // A colour cell that does not parse (-1) or lies outside 0 to 15 becomes 1. For example, "20"
    // with colour by concentration is saved as 1 | 32 = 33.
    const int index = colour >= 0 && colour < 16 ? static_cast<int>(colour) : 1;
    a.rows.push_back(MethodAnalyte{ParseNumber(cg.Cell(2, r), 0), cg.Cell(1, r), index | mode});
  }
  const TKelvarisGrid& g = f.InjAnalyteGrid;
  for (int row = 1; row < g.RowCount(); ++row) {
    std::vector<MethodAnalyteCell>& cells = a.injections.emplace_back();
    for (int col = 1; col < g.ColCount(); ++col) cells.push_back({g.Cell(col, row), g.GetBlocked(col, row)});
  }
  return a;
}

// Each graph as it is now, known again by its type and cell; without a
// page yet, the records a method brought are kept for the next one.
std::vector<std::string> ResultPropsFromForm(const TMainForm& f) {
  std::vector<std::string> records;
  // Live plots are read through GetProperties; stored records are written as they are only when
  // there are no plots.
  if (!f.ResultPlots.empty()) {
    for (const auto& plot : f.ResultPlots) {
      TGraphPropData props;
      plot->GetProperties(props);
      props.WriteText(records.emplace_back());
    }
  } else {
    for (const auto& props : f.ResultGraphProps) props->WriteText(records.emplace_back());
  }
  return records;
}

void BoundTableFromForm(const TMainForm& f, MethodSections& s) {
  const TExperiment& e = f.Experiment;
  const TCurveSet& b = e.Stage(stBound);
  // The bound table is written only when the bound stage exists. Rows are numbered from 1, and
  // each bound curve reaches its injection, flow cell and exclusion flag through its raw source
  // curve.
  s.boundTable = b.Exists();
  if (!s.boundTable) return;
  for (int k = 0; k < b.CurveCount; ++k) {
    const int raw = b.SourceCurve[k];
    const TCurveInfo& info = e.CurveInfo[raw];
    s.boundRows.push_back({k + 1, info.Injection, info.FlowCell, f.AnalyteNameOf(info.Injection),
                           b.TimeOf(k)[btConcentration], b.ResponseOf(k)[brMean],
                           (RawFlags(e, raw) & cfExcludedFromFit) != 0});
  }
}

MethodAffinitySite AffinitySite(const TExperiment& e, int flowCell, const TCurveSet& a, int q, int site, int flags) {
  const double* t = a.TimeOf(q);
  const double* r = a.ResponseOf(q);
  MethodAffinitySite s;
  // Any site other than 1 reads the site-2 columns.
  s.kd = site == 1 ? t[atKd1] : t[atKd2];
  s.kdError = site == 1 ? t[atKd1Error] : t[atKd2Error];
  s.rmax = site == 1 ? r[arRmax1] : r[arRmax2];
  s.rmaxError = site == 1 ? r[arRmax1Error] : r[arRmax2Error];
  s.local = flags & (site == 1 ? afRmax1Local : afRmax2Local);
  s.fitted = flags & (site == 1 ? afRmax1Fitted : afRmax2Fitted);
  // Percent bound and its error are filled only for a ligand with CalcBound set.
  if (e.Ligands[flowCell].CalcBound) {
    s.percent = PercentBound(e, flowCell, s.kd);
    s.percentError = PercentBoundError(e, flowCell, s.kd, s.kdError);
  }
  return s;
}

// The fitted points of an analyte on a flow cell, the curves left out of
// the fit not among them, with the sites of the first.
MethodAffinityAnalyte AffinityAnalyte(const TMainForm& f, int g, int j) {
  const TExperiment& e = f.Experiment;
  const TCurveSet& a = e.Stage(stAffinity);
  MethodAffinityAnalyte out;
  out.name = f.CompoundGrid.Cell(1, j);
  int first = -1;
  for (int q = 0; q < a.CurveCount; ++q) {
    const TPointFlags* pf = a.FlagsOf(q);
    // Points are matched on the flow cell and the 1-based analyte stored in the point flags.
    if (static_cast<int>(pf[apFlowCell]) != g || static_cast<int>(pf[apAnalyte]) != j) continue;
    if (RawFlags(e, a.SourceCurve[q]) & cfExcludedFromFit) continue;
    if (first < 0) first = q;
    // Point numbers are saved 1-based.
    out.points.push_back(q + 1);
  }
  if (first < 0) return out;
  // Both sites and their flags come only from the first point kept.
  const int flags = e.CurveInfo[a.SourceCurve[first]].AffinityFlags;
  out.site1 = AffinitySite(e, g, a, first, 1, flags);
  // A second site is written only when Kd1 was fitted and the two-site flag is set.
  if ((flags & afKd1Fitted) && (flags & afTwoSites)) out.site2 = AffinitySite(e, g, a, first, 2, flags);
  return out;
}

void AffinityFromForm(const TMainForm& f, MethodSections& s) {
  const TExperiment& e = f.Experiment;
  // Analytes are numbered 1 to this count, as the rows of the compound grid.
  const int analytes = f.CompoundGrid.RowCount() - 1;
  bool anyFit = false, anyPercent = false;
  for (std::size_t g = 0; g < e.Ligands.size(); ++g) {
    const TLigand& l = e.Ligands[g];
    anyFit = anyFit || l.FitOn;
    anyPercent = anyPercent || l.CalcBound;
    if (!l.FitOn) continue;
    MethodAffinityFit& fit = s.fits.emplace_back();
    fit.flowCell = static_cast<int>(g);
    // rmaxGiven is always true here, whether or not the Rmax was fitted.
    fit.rmaxGiven = true;
    fit.rmax = l.GlobalRmax;
    fit.rmaxFitted = l.GlobalRmaxFitted;
    fit.normalized = f.NormalizeAffinityCheck.Checked();
    for (int j = 1; j <= analytes; ++j) fit.analytes.push_back(AffinityAnalyte(f, fit.flowCell, j));
  }
  // Percent lines need some ligand that fits and some ligand that calculates bound, not
  // necessarily the same one.
  if (!anyFit || !anyPercent) return;
  for (std::size_t g = 0; g < e.Ligands.size(); ++g)
    if (e.Ligands[g].CalcBound)
      s.percents.push_back({static_cast<int>(g), e.Ligands[g].DrugConcentration, e.Ligands[g].ProteinConcentration});
}

void KineticsFromForm(TMainForm& f, MethodSections& s) {
  TExperiment& e = f.Experiment;
  for (std::size_t i = 0; i < e.Ligands.size(); ++i) {
    const TLigand& l = e.Ligands[i];
    // Ligands whose Model is 0 are left out of the kinetics.
    if (l.Model == 0) continue;
    // Each flag sets one bit; for example, TimesSet with FitEnd gives 1 | 8 = 9.
    const int bits = (l.TimesSet ? 1 : 0) | (l.FitDone ? 2 : 0) | (l.FitBegin ? 4 : 0) | (l.FitEnd ? 8 : 0) |
                     (l.BeginCommon ? 16 : 0) | (l.EndCommon ? 32 : 0);
    const int flowCell = static_cast<int>(i);
    s.kinetics.push_back({flowCell, l.Model, bits, l.InjectionEnd, l.InjectionBegin});
    const std::string status = f.KineticStatusText(flowCell);
    // An empty status text is not saved.
    if (!status.empty()) s.kineticStatuses.push_back({flowCell, status});
  }
  const std::vector<TCurveKinetics>& records = e.KineticRecords();
  for (std::size_t c = 0; c < records.size(); ++c)
    if (records[c].model != 0) s.kineticRecords.push_back({static_cast<int>(c), records[c]});
}

}  // namespace

MethodSections MethodSectionsFromForm(TMainForm& form, const MethodSettings& settings) {
  const TExperiment& e = form.Experiment;
  MethodSections s;
  // StandardsFromForm needs `settings`, so the caller must build them first.
  s.grid = GridFromForm(form);
  CurvesFromForm(e, s);
  s.standards = StandardsFromForm(e, settings);
  LigandLinesFromForm(form, s);
  s.analytes = AnalytesFromForm(form);
  s.resultProps = ResultPropsFromForm(form);
  BoundTableFromForm(form, s);
  AffinityFromForm(form, s);
  KineticsFromForm(form, s);
  s.intervals = MethodIntervalsFromForm(form);
  return s;
}

MethodFile MethodFileFromForm(TMainForm& form, bool withData) {
  MethodFile file;
  file.settings = MethodSettingsFromForm(form, withData);
  file.sections = MethodSectionsFromForm(form, file.settings);
  return file;
}

}  // namespace kelvaris
