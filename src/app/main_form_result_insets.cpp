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

}  // namespace

void TMainForm::FillResultInsets() {
  if (!Experiment.StageExists(stResult)) return;
  const TCurveSet& set = Experiment.Stage(stResult);
  const int ligands = static_cast<int>(Experiment.Ligands.size());
  const int analytes = std::max(CompoundGrid.RowCount() - 1, 0);
  auto& records = Experiment.KineticRecords();
  const auto rawInfo = [&](int c) -> const TCurveInfo* {
    const int r = set.SourceCurve[At(c)];
    return r >= 0 && r < static_cast<int>(Experiment.CurveInfo.size()) ? &Experiment.CurveInfo[At(r)] : nullptr;
  };
  const auto fitOn = [&](int g) { return g >= 1 && g < ligands && Experiment.Ligands[At(g)].FitOn; };
  const int fcFilter = FlowCellFilter();
  for (std::size_t i = 0; i < ResultPlots.size() && i < ResultData.Graphs.size(); ++i) {
    TPlot& plot = *ResultPlots[i];
    const ResultGraph& graph = ResultData.Graphs[i];
    TPrintGrid& inset = plot.InsetTable();
    inset.Clear();
    const int flags = plot.InsetFlags();
    if (flags == 0 || graph.Flags.size() != static_cast<std::size_t>(set.CurveCount)) continue;
    const auto shown = [&](int c) { return !(graph.Flags[At(c)] & cfHiddenInGraph); };
    const int f = graph.FlowCell, a = graph.Analyte;
    if (graph.Kind == rkSensorgram) {
      for (const char* head : {"Name", "Fc", "k^m", "k^a", "k^d", "K^D"}) inset.AddCell(inset.ColumnCount(), head);
      inset.SetLines(false, true);
      int shownCells = 0, rows = 0;
      for (int g = 1; g < ligands; ++g) {
        bool counted = false;
        for (int k = 1; k <= analytes; ++k)
          for (int c = 0; c < set.CurveCount; ++c) {
            const TCurveInfo* info = rawInfo(c);
            if (!shown(c) || !info || info->FlowCell != g) continue;
            if (!counted) {
              counted = true;
              ++shownCells;
            }
            const TCurveKinetics& r = records[At(set.SourceCurve[At(c)])];
            if (info->Analyte != k || r.model == 0) continue;
            const bool kdOwn = !r.slot[ksKd].linked, kaOwn = !r.slot[ksKa].linked, kmOwn = !r.slot[ksKm].linked;
            const bool wanted = ((flags & kInsetKd) && kdOwn) || ((flags & kInsetKa) && kaOwn && r.model != 1) ||
                                ((flags & kInsetKm) && kmOwn && r.model == 3) ||
                                ((flags & kInsetKD) && kaOwn && kdOwn && r.model != 1);
            if (!wanted) continue;
            const int row = inset.AddCell(0, AnalyteName(k));
            inset.SetCell(1, row, std::to_string(g));
            const bool mass = info->MassConcentration;
            inset.SetCell(2, row, ParameterText(r, ksKm, mass));
            inset.SetCell(3, row, ParameterText(r, ksKa, mass));
            inset.SetCell(4, row, r.slot[ksKd].text);
            inset.SetCell(5, row, r.slot[ksKa].value > 0 ? WithMicroSign(KineticKDText(r, KineticsNoUnits, mass, KineticFitControl.rateUpperLimit)) : std::string());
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
      continue;
    }
    if (graph.Kind != rkBound || !(flags & kInsetKD)) continue;
    int pairs = 0;
    for (int g = 1; g < ligands; ++g)
      if ((fcFilter == 0 || fcFilter == g) && (f == 0 || f == g) && fitOn(g)) pairs += a >= 1 ? 1 : analytes;
    std::vector<bool> hasCurve(At(std::max(ligands, 1)), false);
    for (int c = 0; c < set.CurveCount; ++c) {
      const TCurveInfo* info = rawInfo(c);
      if (shown(c) && info && info->FlowCell >= 0 && info->FlowCell < ligands) hasCurve[At(info->FlowCell)] = true;
    }
    const int cells = static_cast<int>(std::count(hasCurve.begin(), hasCurve.end(), true));
    if (cells == 0 || pairs == 0) continue;
    if (pairs == 1) {
      inset.SetLines(false, false);
      for (int g = 1; g < ligands; ++g) {
        if (!((f == 0 || f == g) && fitOn(g))) continue;
        const auto texts = AffinityTexts(Experiment, a >= 1 ? a : 1, g, AffinityNoUnits);
        const std::string where = cells == 1 ? "" : " [" + std::to_string(g) + "]";
        if (texts[0] != kNotComputed) {
          inset.AddCell(0, "K^D^" + where + " = " + texts[0]);
          if (texts[1] != kNotComputed) inset.AddCell(0, "K^D2^" + where + " = " + texts[1]);
        }
        break;
      }
      continue;
    }
    for (const char* head : {"Name", "Fc", "K^D"}) inset.AddCell(inset.ColumnCount(), head);
    inset.SetLines(false, true);
    for (int g = 1; g <= 4 && g < ligands; ++g) {
      if (!((f == 0 || f == g) && fitOn(g))) continue;
      for (int k = a >= 1 ? a : 1; k <= (a >= 1 ? a : analytes); ++k) {
        const auto texts = AffinityTexts(Experiment, k, g, AffinityNoUnits);
        const int row = inset.AddCell(0, AnalyteName(k));
        inset.SetCell(1, row, std::to_string(g));
        inset.SetCell(2, row, texts[0]);
        if (texts[1] != kNotComputed) {
          inset.SetCell(3, row, texts[1]);
          inset.SetCell(3, 0, "K^D2");
        }
      }
    }
  }
}

}  // namespace kelvaris
