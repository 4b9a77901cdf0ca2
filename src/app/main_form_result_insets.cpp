// The result insets: the kinetic parameters in a corner of the sensorgram
// graphs and the affinity constants in a corner of the bound-response
// graphs, as the graphs' inset flags ask.
#include <algorithm>

#include "analysis/affinity_texts.h"
#include "analysis/kinetic_texts.h"
#include "analysis/display_units.h"
#include "app/main_form.h"
#include "graph/graph_props.h"

namespace kelvaris {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// What the insets of every result graph read.
struct InsetScope {
  TMainForm& form;
  const TCurveSet& set;
  int ligands;
  int analytes;

  const TCurveInfo* RawInfo(int c) const {
    const auto& info = form.Experiment.CurveInfo;
    const int r = set.SourceCurve[At(c)];
    return r >= 0 && r < static_cast<int>(info.size()) ? &info[At(r)] : nullptr;
  }
  bool FitOn(int g) const { return g >= 1 && g < ligands && form.Experiment.Ligands[At(g)].FitOn; }
};

// Whether a curve's record has a parameter the inset flags ask for that is
// its own (not linked to another curve's).
bool WantedInKineticInset(const TCurveKinetics& r, int flags) {
  const bool kdOwn = !r.slot[ksKd].linked, kaOwn = !r.slot[ksKa].linked, kmOwn = !r.slot[ksKm].linked;
  return ((flags & kInsetKd) && kdOwn) || ((flags & kInsetKa) && kaOwn && r.model != 1) ||
         ((flags & kInsetKm) && kmOwn && r.model == 3) || ((flags & kInsetKD) && kaOwn && kdOwn && r.model != 1);
}

// A sensorgram graph's inset: one row per shown fitted curve with the rate
// constants the flags ask for; the flow cell column only when more than one
// flow cell is shown.
void FillKineticInset(const InsetScope& x, const ResultGraph& graph, TPrintGrid& inset, int flags) {
  const TCurveSet& set = x.set;
  auto& records = x.form.Experiment.KineticRecords();
  const auto shown = [&](int c) { return !(graph.Flags[At(c)] & cfHiddenInGraph); };
  for (const char* head : {"Name", "Fc", "k^m", "k^a", "k^d", "K^D"}) inset.AddCell(inset.ColumnCount(), head);
  inset.SetLines(false, true);
  int shownCells = 0, rows = 0;
  for (int g = 1; g < x.ligands; ++g) {
    bool counted = false;
    for (int k = 1; k <= x.analytes; ++k)
      for (int c = 0; c < set.CurveCount; ++c) {
        const TCurveInfo* info = x.RawInfo(c);
        if (!shown(c) || !info || info->FlowCell != g) continue;
        if (!counted) {
          counted = true;
          ++shownCells;
        }
        const TCurveKinetics& r = records[At(set.SourceCurve[At(c)])];
        if (info->Analyte != k || r.model == 0 || !WantedInKineticInset(r, flags)) continue;
        const int row = inset.AddCell(0, x.form.AnalyteName(k));
        inset.SetCell(1, row, std::to_string(g));
        const bool mass = info->MassConcentration;
        inset.SetCell(2, row, ParameterText(r, ksKm, mass));
        inset.SetCell(3, row, ParameterText(r, ksKa, mass));
        inset.SetCell(4, row, r.slot[ksKd].text);
        inset.SetCell(5, row, r.slot[ksKa].value > 0 ? WithMicroSign(KineticKDText(r, x.form.KineticsNoUnits, mass, x.form.KineticFitControl.rateUpperLimit)) : std::string());
        ++rows;
      }
  }
  if (!(flags & kInsetKD)) inset.DeleteColumn(5);
  if (!(flags & kInsetKd)) inset.DeleteColumn(4);
  if (!(flags & kInsetKa)) inset.DeleteColumn(3);
  if (!(flags & kInsetKm)) inset.DeleteColumn(2);
  if (rows == 0)
    inset.Clear();
  else if (shownCells == 1)
    inset.DeleteColumn(1);
}

// A bound-response graph's inset: a single fitted pair's KD as a line of
// text, more than one as a table of analyte, flow cell and KD.
void FillAffinityInset(const InsetScope& x, const ResultGraph& graph, TPrintGrid& inset, int fcFilter) {
  const TExperiment& e = x.form.Experiment;
  const int f = graph.FlowCell, a = graph.Analyte;
  int pairs = 0;
  for (int g = 1; g < x.ligands; ++g)
    if ((fcFilter == 0 || fcFilter == g) && (f == 0 || f == g) && x.FitOn(g)) pairs += a >= 1 ? 1 : x.analytes;
  std::vector<bool> hasCurve(At(std::max(x.ligands, 1)), false);
  for (int c = 0; c < x.set.CurveCount; ++c) {
    const TCurveInfo* info = x.RawInfo(c);
    if (!(graph.Flags[At(c)] & cfHiddenInGraph) && info && info->FlowCell >= 0 && info->FlowCell < x.ligands)
      hasCurve[At(info->FlowCell)] = true;
  }
  const int cells = static_cast<int>(std::count(hasCurve.begin(), hasCurve.end(), true));
  if (cells == 0 || pairs == 0) return;
  if (pairs == 1) {
    inset.SetLines(false, false);
    for (int g = 1; g < x.ligands; ++g) {
      if (!((f == 0 || f == g) && x.FitOn(g))) continue;
      const auto texts = AffinityTexts(e, a >= 1 ? a : 1, g, x.form.AffinityNoUnits);
      const std::string where = cells == 1 ? "" : " [" + std::to_string(g) + "]";
      if (texts[0] != kNotComputed) {
        inset.AddCell(0, "K^D^" + where + " = " + texts[0]);
        if (texts[1] != kNotComputed) inset.AddCell(0, "K^D2^" + where + " = " + texts[1]);
      }
      break;
    }
    return;
  }
  for (const char* head : {"Name", "Fc", "K^D"}) inset.AddCell(inset.ColumnCount(), head);
  inset.SetLines(false, true);
  for (int g = 1; g <= 4 && g < x.ligands; ++g) {
    if (!((f == 0 || f == g) && x.FitOn(g))) continue;
    for (int k = a >= 1 ? a : 1; k <= (a >= 1 ? a : x.analytes); ++k) {
      const auto texts = AffinityTexts(e, k, g, x.form.AffinityNoUnits);
      const int row = inset.AddCell(0, x.form.AnalyteName(k));
      inset.SetCell(1, row, std::to_string(g));
      inset.SetCell(2, row, texts[0]);
      if (texts[1] != kNotComputed) {
        inset.SetCell(3, row, texts[1]);
        inset.SetCell(3, 0, "K^D2");
      }
    }
  }
}

}  // namespace

void TMainForm::FillResultInsets() {
  if (!Experiment.StageExists(stResult)) return;
  const TCurveSet& set = Experiment.Stage(stResult);
  const InsetScope x{*this, set, static_cast<int>(Experiment.Ligands.size()),
                     std::max(CompoundGrid.RowCount() - 1, 0)};
  const int fcFilter = FlowCellFilter();
  for (std::size_t i = 0; i < ResultPlots.size() && i < ResultData.Graphs.size(); ++i) {
    TPlot& plot = *ResultPlots[i];
    const ResultGraph& graph = ResultData.Graphs[i];
    TPrintGrid& inset = plot.InsetTable();
    inset.Clear();
    const int flags = plot.InsetFlags();
    if (flags == 0 || graph.Flags.size() != static_cast<std::size_t>(set.CurveCount)) continue;
    if (graph.Kind == rkSensorgram)
      FillKineticInset(x, graph, inset, flags);
    else if (graph.Kind == rkBound && (flags & kInsetKD))
      FillAffinityInset(x, graph, inset, fcFilter);
  }
}

}  // namespace kelvaris
