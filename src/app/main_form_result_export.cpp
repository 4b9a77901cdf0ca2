// The data of the result graphs as text: the "Save data" files in the
// layout of each graph's kind, and "Copy data" to the clipboard.
#include <algorithm>
#include <functional>

#include "analysis/affinity_texts.h"
#include "analysis/kinetic_texts.h"
#include "app/main_form.h"
#include "app/save_failure.h"
#include "app/save_plot_dialog.h"
#include "import/file_bytes.h"
#include "model/bound_slots.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

std::string Fixed2(double v) { return FormatFixedPattern(v, 2, 2); }       // "0.00"
std::string Fixed24(double v) { return FormatFixedPattern(v, 2, 4); }      // "0.00##"
std::string Exp3(double v) { return FormatExponentPattern(v); }             // "0.000e-0"
std::string Exp24(double v) { return FormatExponentPattern(v, 2, 4); }     // "0.00##e-0"

// A graph in the "Save selected" list: its title and what it shows, since
// titles repeat from kind to kind.
std::string SaveListItem(const std::string& title, int kind) {
  static const char* const shows[] = {"sensorgrams", "sensorgram residuals", "bound vs concentration",
                                      "bound residuals", "trend"};
  if (kind < 0 || kind >= kResultKinds) return title;
  return title + " (" + shows[kind] + ")";
}

// What the export of one graph reads.
struct GraphView {
  const TCurveSet& set;
  const std::vector<TCurveFlags>& flags;
  int k0;
  bool Shown(int c) const { return !(flags[At(c)] & cfHiddenInGraph); }
  bool Excluded(int c) const { return (flags[At(c)] & cfExcludedFromFit) != 0; }
  // A bound record's numbers; 0 for an entry too short to be one.
  int Slot(int c, int k) const { return set.PointCount[At(c)] > k ? static_cast<int>(set.FlagsOf(c)[k]) : 0; }
  int Analyte(int c) const { return Slot(c, bpAnalyte); }
  int FlowCell(int c) const { return Slot(c, bpFlowCell); }
  int Injection(int c) const { return Slot(c, bpInjection); }
};

// What every layout of one graph's export reads: the form, the result
// stage and the graph's own flags.
struct ExportContext {
  TMainForm& form;
  const TCurveSet& set;
  const GraphView& v;
  int ligands;
  int analytes;
  bool clipboard;

  // The shown binding entries of one flow cell and analyte, in stage order.
  std::vector<int> Series(int l, int a) const {
    std::vector<int> entries;
    for (int c = v.k0; c < set.CurveCount; ++c)
      if (v.Shown(c) && v.Analyte(c) == a && v.FlowCell(c) == l) entries.push_back(c);
    return entries;
  }
};

// One block per series of the bound-vs-concentration graph: the points and,
// where the flow cell is fitted, its KD and Rmax.
std::string KdGraphText(const ExportContext& x) {
  const TExperiment& e = x.form.Experiment;
  const TCurveSet& set = x.set;
  const GraphView& v = x.v;
  std::string out;
  for (int l = 1; l < x.ligands; ++l)
    for (int a = 1; a <= x.analytes; ++a) {
      const std::vector<int> entries = x.Series(l, a);
      if (entries.empty()) continue;
      const bool excluded = std::any_of(entries.begin(), entries.end(), [&](int c) { return v.Excluded(c); });
      // Concentrations without an MW are in g/L and the column says so.
      const bool mass = KineticInMass(e, set.SourceCurve[At(entries.front())]);
      out += x.form.AnalyteName(a) + "\n";
      out += mass ? "Conc (g/L)" : "Conc";
      out += excluded ? "\tResponse\tExcluded\n" : "\tResponse\n";
      for (int c : entries) {
        out += Exp3(set.TimeOf(c)[btConcentration]) + "\t" + Fixed2(set.ResponseOf(c)[brMean]);
        if (excluded) out += v.Excluded(c) ? "\tX" : "\t ";
        out += "\n";
      }
      if (e.Ligands[At(l)].FitOn) {
        const auto kd = AffinityTexts(e, a, l, x.form.AffinityNoUnits);
        const auto rmax = RmaxTexts(e, a, l);
        out += "KD\t" + kd[0] + "\tRmax\t" + rmax[0] + "\n";
        if (kd[1].find(kNotComputed) == std::string::npos) out += "KD2\t" + kd[1] + "\tRmax2\t" + rmax[1] + "\n";
      }
      out += "\n";
    }
  return out;
}

// The trend graph: to the clipboard one block per series in entry order; to a
// file one table with the rows of a series grouped by concentration.
std::string TrendGraphText(const ExportContext& x) {
  const TCurveSet& set = x.set;
  const GraphView& v = x.v;
  const bool clipboard = x.clipboard;
  const auto row = [&](int c, int l, int a) {
    if (clipboard)
      return std::to_string(v.Injection(c)) + "\t" + Exp3(set.TimeOf(c)[btConcentration]) + "\t" +
             Fixed2(set.ResponseOf(c)[brMean]) + "\n";
    return std::to_string(v.Injection(c)) + "\t" + std::to_string(l) + "\t" + x.form.AnalyteName(a) + "\t" +
           Exp3(set.TimeOf(c)[btConcentration]) + "\t" + Fixed2(set.ResponseOf(c)[brMean]) + "\n";
  };
  std::string out;
  if (!clipboard) out += "Inj\tFc\tAnalyte\tConc\tResponse\n";
  std::vector<bool> written(At(set.CurveCount), false);
  for (int l = 1; l < x.ligands; ++l)
    for (int a = 1; a <= x.analytes; ++a) {
      const std::vector<int> entries = x.Series(l, a);
      if (entries.empty()) continue;
      if (clipboard) {
        // The clipboard keeps entry order, one block per series.
        out += x.form.AnalyteName(a) + "\nInj\tConc\tResponse\n";
        for (int c : entries) out += row(c, l, a);
        out += "\n";
        continue;
      }
      // Rows grouped by concentration, in the order each first appears.
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (written[At(entries[i])]) continue;
        const double conc = set.TimeOf(entries[i])[btConcentration];
        for (std::size_t j = i; j < entries.size(); ++j)
          if (!written[At(entries[j])] && set.TimeOf(entries[j])[btConcentration] == conc) {
            written[At(entries[j])] = true;
            out += row(entries[j], l, a);
          }
      }
    }
  if (!clipboard) out += "\n";
  return out;
}

// What the sensorgram layouts read besides the context: the exported curves
// and each one's kinetic record and curve information.
struct SensorgramExport {
  const ExportContext& x;
  std::vector<int> curves;
  bool sim = false;

  TCurveKinetics* RecordOf(int c) const {
    auto& records = x.form.Experiment.KineticRecords();
    const int s = x.set.SourceCurve[At(c)];
    return s >= 0 && s < static_cast<int>(records.size()) ? &records[At(s)] : nullptr;
  }
  const TCurveInfo& Info(int c) const { return x.form.Experiment.CurveInfo[At(x.set.SourceCurve[At(c)])]; }
};

// Sensorgrams: the shown entries whose injection is not hidden.
std::vector<int> ExportedSensorgrams(const ExportContext& x) {
  const TExperiment& e = x.form.Experiment;
  const TCurveSet& raw = e.Stage(stRaw);
  std::vector<int> curves;
  for (int c = 0; c < x.set.CurveCount; ++c) {
    const int s = x.set.SourceCurve[At(c)];
    if (!x.v.Shown(c) || s < 0 || s >= static_cast<int>(e.CurveInfo.size())) continue;
    if (s < raw.CurveCount && (raw.CurveFlags[At(s)] & cfHiddenInjection)) continue;
    curves.push_back(c);
  }
  return curves;
}

// The clamp file's key lines: one value per curve after each key.
std::string ClampKeyLines(const SensorgramExport& s) {
  TMainForm& form = s.x.form;
  const TCurveSet& set = s.x.set;
  std::string out = s.sim ? "Vers 3.43 Data Simulation\n" : "Vers 3.41 Data\n";
  const double tEnd = ParseNumber(form.InjEndBox.Text(), 0);
  std::vector<std::pair<std::string, std::function<std::string(int)>>> keys = {
      {"Conc1", [&](int c) { return Exp24(form.ConcentrationOf(set.SourceCurve[At(c)])); }},
      {"Analyte1", [&](int c) { return form.AnalyteNameOf(s.Info(c).Injection); }},
      {"Start1", [&](int c) {
         const TCurveKinetics* r = s.RecordOf(c);
         return std::string(r && r->model != 0 ? Fixed2(0) : "0");
       }},
      {"Stop1", [&](int c) {
         const TCurveKinetics* r = s.RecordOf(c);
         return Fixed24(r && r->model != 0 ? r->slot[ksStop].value - r->slot[ksStart].value : tEnd);
       }},
      {"Channel", [&](int c) { return std::to_string(s.Info(c).FlowCell); }},
      {"Ligand", [&](int c) { return form.FlowCellNameOf(s.Info(c).FlowCell); }},
  };
  if (form.Experiment.FlowRate > 0)
    keys.push_back({"Flowrate", [&](int) { return Fixed24(form.Experiment.FlowRate); }});
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) out += "\n";
    out += keys[k].first;
    for (int c : s.curves) out += "\t" + keys[k].second(c);
  }
  out += "\n";
  return out;
}

// The header lines of the sensorgram layouts, down to the column names.
std::string SensorgramHeader(const SensorgramExport& s, int layout) {
  TMainForm& form = s.x.form;
  std::string out;
  if (layout == TMainForm::rtClamp || s.x.clipboard) {
    if (s.x.clipboard) {
      out += "Conc";
      for (int c : s.curves) out += "\t" + Exp24(form.ConcentrationOf(s.x.set.SourceCurve[At(c)])) + "\t";
      out += "\n";
    } else {
      out += ClampKeyLines(s);
    }
    for (std::size_t i = 0; i < s.curves.size(); ++i) {
      const std::string d = std::to_string(s.curves[i] + 1);
      if (i > 0) out += "\t";
      out += "Time" + d + "\tData" + d;
      if (s.sim) out += "\tSimulation" + d;
    }
    out += "\n";
  } else {
    const std::string p = (form.TodayText ? form.TodayText() : std::string()) + "a Fc=";
    for (std::size_t i = 0; i < s.curves.size(); ++i) {
      const TCurveInfo& ci = s.Info(s.curves[i]);
      const std::string name = p + std::to_string(ci.FlowCell) + " - " + std::to_string(ci.Injection);
      if (i > 0) out += "\t";
      out += name + "_X\t" + name + "_Y";
    }
    out += "\n";
  }
  return out;
}

// The simulated responses of every exported curve, at its own times. The
// model runs from the curve's own start, so the record is shifted to start at
// zero for the evaluation and put back after.
std::vector<std::vector<double>> SimulatedResponses(const SensorgramExport& s) {
  const TCurveSet& set = s.x.set;
  std::vector<std::vector<double>> simulated(s.curves.size());
  if (!s.sim) return simulated;
  for (std::size_t i = 0; i < s.curves.size(); ++i) {
    const int c = s.curves[i];
    const int points = set.PointCount[At(c)];
    simulated[i].assign(At(points), 0.0);
    TCurveKinetics* r = s.RecordOf(c);
    if (!r || r->model == 0 || points < 1) continue;
    const TCurveKinetics saved = *r;
    r->slot[ksJump].value = 0;
    r->slot[ksStop].value -= r->slot[ksStart].value;
    r->slot[ksStart].value = 0;
    const bool ok = EvaluateModel(*r, set.TimeOf(c), simulated[i].data(), points) == 0;
    *r = saved;
    const double rmax = BindingCapacity(saved);
    const double scale = s.x.form.FitOptions.displayPercentRmax && rmax > 0 ? 100 / rmax : 1;
    for (double& value : simulated[i]) value = ok ? value * scale : 0;
  }
  return simulated;
}

// The sensorgram layouts: the header, then one row per point index with the
// columns of every curve; a curve shorter than the longest leaves its
// columns empty.
std::string SensorgramGraphText(const ExportContext& x, const TPlot& plot, int layout, int n) {
  const TCurveSet& set = x.set;
  SensorgramExport s{x, ExportedSensorgrams(x)};
  s.sim = layout == TMainForm::rtClamp && plot.ShowModels() && plot.HasSim();
  std::string out = SensorgramHeader(s, layout);
  const std::vector<std::vector<double>> simulated = SimulatedResponses(s);
  const int columns = s.sim ? 3 : 2;
  for (int k = 0; k < n; ++k) {
    for (std::size_t i = 0; i < s.curves.size(); ++i) {
      const int c = s.curves[i];
      if (i > 0) out += "\t";
      if (k < set.PointCount[At(c)]) {
        out += Fixed24(set.TimeOf(c)[k]) + "\t" + Fixed24(set.ResponseOf(c)[k]);
        if (s.sim) out += "\t" + Fixed24(simulated[i][At(k)]);
      } else {
        out.append(At(columns - 1), '\t');
      }
    }
    out += "\n";
  }
  return out;
}

}  // namespace

std::string TMainForm::ResultGraphText(int graph, int layout) {
  if (!Experiment.StageExists(stResult) || graph < 0 || graph >= static_cast<int>(ResultPlots.size()) ||
      graph >= static_cast<int>(ResultData.Graphs.size()))
    return {};
  const TCurveSet& set = Experiment.Stage(stResult);
  const ResultGraph& g = ResultData.Graphs[At(graph)];
  if (g.Flags.size() != static_cast<std::size_t>(set.CurveCount)) return {};
  TPlot& plot = *ResultPlots[At(graph)];
  const GraphView v{set, g.Flags, std::clamp(ResultData.SensorgramEnd, 0, set.CurveCount)};
  int n = 0;
  for (int c = 0; c < set.CurveCount; ++c)
    if (v.Shown(c)) n = std::max(n, set.PointCount[At(c)]);
  if (n < 1) return {};
  const ExportContext x{*this, set, v, static_cast<int>(Experiment.Ligands.size()), CompoundGrid.RowCount() - 1,
                        layout == rtClipboard};
  if (plot.IsKdPlot()) return KdGraphText(x);
  if (plot.IsTrendPlot()) return TrendGraphText(x);
  return SensorgramGraphText(x, plot, layout, n);
}

void TMainForm::SaveResultGraph(int graph) {
  if (graph < 0 || graph >= static_cast<int>(ResultPlots.size())) return;
  TPlot& plot = *ResultPlots[At(graph)];
  const bool binding = plot.IsKdPlot() || plot.IsTrendPlot();
  const std::string currentFolder = ws_.CurrentFolder();
  SaveDialogRequest request;
  request.title = "Save " + plot.PlotTitle() + " data";
  request.defaultExtension = "txt";
  request.startFolder = DataFolder;
  if (binding) {
    request.filters = {{"Binding data files", "*.txt"}};
  } else {
    request.filters = {{"Clamp data files", "*.txt"}, {"Biosensor data files", "*.txt"}};
    request.filterIndex = SensorgramFilterIndex;
  }
  const SaveDialogResult chosen = ws_.SaveFileDialog(request);
  ws_.SetCurrentFolder(currentFolder);
  if (chosen.outcome != DialogOutcome::Accepted || chosen.path.empty()) return;
  DataFolder = FolderOf(chosen.path);
  int layout = rtClamp;
  if (!binding) {
    SensorgramFilterIndex = chosen.filterIndex == 2 ? 2 : 1;
    layout = SensorgramFilterIndex;
  }
  SaveFileOrSay(ws_, chosen.path, ResultGraphText(graph, layout));
}

void TMainForm::SaveDataButtonClick() {
  if (!Experiment.StageExists(stResult) || ResultPlots.empty()) return;
  if (ResultPlots.size() == 1) {
    SaveResultGraph(0);
    return;
  }
  if (!savePlotDialog_) return;
  std::vector<std::string> titles;
  std::vector<bool> ticked;
  for (std::size_t i = 0; i < ResultPlots.size(); ++i) {
    const int kind = i < ResultData.Graphs.size() ? ResultData.Graphs[i].Kind : -1;
    titles.push_back(SaveListItem(ResultPlots[i]->PlotTitle(), kind));
    ticked.push_back(ResultPlots[i]->IsSelected());
  }
  savePlotDialog_->Fill(titles, ticked);
  if (ws_.ShowModal(savePlotDialog_->Form) != ModalResult::Ok) return;
  for (int i = 0; i < static_cast<int>(ResultPlots.size()); ++i)
    if (savePlotDialog_->Ticked(i)) SaveResultGraph(i);
}

}  // namespace kelvaris
