// The result insets: the kinetic parameters in a corner of the sensorgram
// graphs and the affinity constants in a corner of the bound-response
// graphs, as the graphs' inset flags ask.
#include <algorithm>

#include "analysis/affinity_texts.h"
#include "analysis/curve_intervals.h"
#include "analysis/kinetic_texts.h"
#include "analysis/display_units.h"
#include "analysis/interval_texts.h"
#include "app/interval_cells.h"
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

// The rate constants and KD an inset can show, in column order, with the
// flag that asks for each and the name of its interval.
struct KineticInsetColumn {
  int flag;
  const char* head;
  const char* intervalHead;
  const char* intervalName;
};
constexpr KineticInsetColumn kKineticInsetColumns[] = {{kInsetKm, "k^m", "k^m^ 95%", "km"},
                                                       {kInsetKa, "k^a", "k^a^ 95%", "ka"},
                                                       {kInsetKd, "k^d", "k^d^ 95%", "kd"},
                                                       {kInsetKD, "K^D", "K^D^ 95%", "KD"}};

// One row of a sensorgram graph's inset: the texts under each column of
// kKineticInsetColumns, and their intervals where some are held.
struct KineticInsetRow {
  std::string name;
  int flowCell = 0;
  std::string values[4];
  std::string intervals[4];
};

KineticInsetRow KineticRowOf(const InsetScope& x, const TCurveInfo& info, int raw) {
  const TCurveKinetics& r = x.form.Experiment.KineticRecords()[At(raw)];
  const bool mass = info.MassConcentration;
  KineticInsetRow row{x.form.AnalyteName(info.Analyte), info.FlowCell, {}, {}};
  row.values[0] = ParameterText(r, ksKm, mass);
  row.values[1] = ParameterText(r, ksKa, mass);
  row.values[2] = r.slot[ksKd].text;
  row.values[3] = r.slot[ksKa].value > 0 ? WithMicroSign(KineticKDText(r, x.form.KineticsNoUnits, mass, x.form.KineticFitControl.rateUpperLimit)) : std::string();
  const FitIntervals* held = x.form.HeldKineticIntervals().Of(info.FlowCell);
  if (!held) return row;
  // A curve that follows another's rates shows that curve's intervals.
  for (const ParameterInterval& p : CurveIntervals(*held, x.form.Experiment.KineticRecords(), raw))
    for (int i = 0; i < 4; ++i)
      if (p.name == kKineticInsetColumns[i].intervalName)
        row.intervals[i] = i == 3 ? WithMicroSign(ConcentrationIntervalText(p, x.form.KineticsNoUnits, mass))
                                  : IntervalText(p);
  return row;
}

// A sensorgram graph's inset: one row per shown fitted curve with the rate
// constants the flags ask for, each followed by its 95 % interval when
// intervals are held for a row's flow cell; the flow cell column only when
// more than one flow cell is shown.
void FillKineticInset(const InsetScope& x, const ResultGraph& graph, TPrintGrid& inset, int flags) {
  const TCurveSet& set = x.set;
  auto& records = x.form.Experiment.KineticRecords();
  const auto shown = [&](int c) { return !(graph.Flags[At(c)] & cfHiddenInGraph); };
  int shownCells = 0;
  std::vector<KineticInsetRow> rows;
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
        rows.push_back(KineticRowOf(x, *info, set.SourceCurve[At(c)]));
      }
  }
  if (rows.empty()) return;
  inset.SetLines(false, true);
  inset.AddCell(0, "Name");
  for (const KineticInsetRow& row : rows) inset.AddCell(0, row.name);
  if (shownCells > 1) {
    inset.AddCell(1, "Fc");
    for (const KineticInsetRow& row : rows) inset.AddCell(1, std::to_string(row.flowCell));
  }
  for (int i = 0; i < 4; ++i) {
    if (!(flags & kKineticInsetColumns[i].flag)) continue;
    const int column = inset.ColumnCount();
    inset.AddCell(column, kKineticInsetColumns[i].head);
    for (const KineticInsetRow& row : rows) inset.AddCell(column, row.values[i]);
    const bool anyInterval =
        std::any_of(rows.begin(), rows.end(), [i](const KineticInsetRow& row) { return !row.intervals[i].empty(); });
    if (!anyInterval) continue;
    inset.AddCell(column + 1, kKineticInsetColumns[i].intervalHead);
    for (const KineticInsetRow& row : rows) inset.AddCell(column + 1, row.intervals[i]);
  }
}

// A single fitted pair's KDs as lines of text, each followed by its
// interval when one is held.
void FillAffinityLines(const InsetScope& x, const ResultGraph& graph, TPrintGrid& inset, int cells) {
  const int f = graph.FlowCell, a = graph.Analyte;
  inset.SetLines(false, false);
  for (int g = 1; g < x.ligands; ++g) {
    if (!((f == 0 || f == g) && x.FitOn(g))) continue;
    const int k = a >= 1 ? a : 1;
    const auto texts = AffinityTexts(x.form.Experiment, k, g, x.form.AffinityNoUnits);
    const std::string where = cells == 1 ? "" : " [" + std::to_string(g) + "]";
    const auto withInterval = [&](const std::string& text, const char* name) {
      const std::string interval = HeldAffinityKDInterval(x.form, k, g, name, x.form.AffinityNoUnits);
      return interval.empty() ? text : text + " " + interval;
    };
    if (texts[0] != kNotComputed) {
      inset.AddCell(0, "K^D^" + where + " = " + withInterval(texts[0], "kd"));
      if (texts[1] != kNotComputed) inset.AddCell(0, "K^D2^" + where + " = " + withInterval(texts[1], "kd2"));
    }
    break;
  }
}

// One row of the affinity inset's table.
struct AffinityInsetRow {
  std::string name, flowCell, kd, kdInterval, kd2, kd2Interval;
};

// Appends one column of the affinity inset's table under its header.
void AddAffinityColumn(TPrintGrid& inset, const char* head, const std::vector<AffinityInsetRow>& rows,
                       std::string AffinityInsetRow::*cell) {
  const int column = inset.ColumnCount();
  inset.AddCell(column, head);
  for (const AffinityInsetRow& row : rows) inset.AddCell(column, row.*cell);
}

// More than one fitted pair: a table of analyte, flow cell and KD, with
// KD2 and the intervals as columns when any row has them.
void FillAffinityTable(const InsetScope& x, const ResultGraph& graph, TPrintGrid& inset) {
  const int f = graph.FlowCell, a = graph.Analyte;
  std::vector<AffinityInsetRow> rows;
  for (int g = 1; g <= 4 && g < x.ligands; ++g) {
    if (!((f == 0 || f == g) && x.FitOn(g))) continue;
    for (int k = a >= 1 ? a : 1; k <= (a >= 1 ? a : x.analytes); ++k) {
      const auto texts = AffinityTexts(x.form.Experiment, k, g, x.form.AffinityNoUnits);
      const bool two = texts[1] != kNotComputed;
      rows.push_back({x.form.AnalyteName(k), std::to_string(g), texts[0], HeldAffinityKDInterval(x.form, k, g, "kd", x.form.AffinityNoUnits),
                      two ? texts[1] : std::string(), two ? HeldAffinityKDInterval(x.form, k, g, "kd2", x.form.AffinityNoUnits) : std::string()});
    }
  }
  const auto any = [&](std::string AffinityInsetRow::*cell) {
    return std::any_of(rows.begin(), rows.end(), [cell](const AffinityInsetRow& row) { return !(row.*cell).empty(); });
  };
  inset.SetLines(false, true);
  AddAffinityColumn(inset, "Name", rows, &AffinityInsetRow::name);
  AddAffinityColumn(inset, "Fc", rows, &AffinityInsetRow::flowCell);
  AddAffinityColumn(inset, "K^D", rows, &AffinityInsetRow::kd);
  if (any(&AffinityInsetRow::kdInterval)) AddAffinityColumn(inset, "K^D^ 95%", rows, &AffinityInsetRow::kdInterval);
  if (any(&AffinityInsetRow::kd2)) AddAffinityColumn(inset, "K^D2", rows, &AffinityInsetRow::kd2);
  if (any(&AffinityInsetRow::kd2Interval))
    AddAffinityColumn(inset, "K^D2^ 95%", rows, &AffinityInsetRow::kd2Interval);
}

// A bound-response graph's inset: a single fitted pair's KD as a line of
// text, more than one as a table of analyte, flow cell and KD.
void FillAffinityInset(const InsetScope& x, const ResultGraph& graph, TPrintGrid& inset, int fcFilter) {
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
  if (pairs == 1)
    FillAffinityLines(x, graph, inset, cells);
  else
    FillAffinityTable(x, graph, inset);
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
